/*
 * Sends each message either to an installed hook or to an asynchronous native box. The hook is one
 * function-local static, which both public functions reach through currentHook.
 */
#include "QMMessageBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvani
{
namespace
{
MessageBoxHook& currentHook()
{
    static MessageBoxHook hook;
    return hook;
}
} // namespace

void showMessageBox(const juce::String& title, const juce::String& message)
{
    if (auto& hook = currentHook())
    {
        hook(title, message);
        return;
    }

    const auto options = juce::MessageBoxOptions()
                             .withIconType(juce::MessageBoxIconType::InfoIcon)
                             .withTitle(title)
                             .withMessage(message)
                             .withButton("OK");
    juce::NativeMessageBox::showAsync(options, [](int) {});
}

MessageBoxHook setMessageBoxHook(MessageBoxHook hook)
{
    // The old hook is moved out before its slot is overwritten, so a caller can restore it later.
    auto previous = std::move(currentHook());
    currentHook() = std::move(hook);
    return previous;
}
} // namespace orvani

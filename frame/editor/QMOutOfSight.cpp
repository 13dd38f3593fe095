// The X headers and JUCE's own X11 access, as JUCE's plug-in wrappers include them.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "QMOutOfSight.h"

namespace orvani
{
namespace
{
#if JUCE_LINUX || JUCE_BSD
// Whether the window and every window it lies in are mapped (IsViewable), asked of the X server.
bool isViewable(juce::ComponentPeer& peer)
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    const auto window =
        static_cast<::Window>(reinterpret_cast<juce::pointer_sized_uint>(peer.getNativeHandle()));
    if (display == nullptr || window == 0)
        return true;
    XWindowAttributes attributes{};
    juce::XWindowSystemUtilities::ScopedXLock lock;
    if (juce::X11Symbols::getInstance()->xGetWindowAttributes(display, window, &attributes) == 0)
        return true;
    return attributes.map_state == IsViewable;
}
#endif

// The top-level component, or nullptr when the component or a parent is hidden.
const juce::Component* shownTop(const juce::Component& component)
{
    const juce::Component* top = &component;
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
    {
        if (!c->isVisible())
            return nullptr;
        top = c;
    }
    return top;
}

// Whether the window system shows the window: not minimised, and mapped with every window it lies in.
bool windowIsOutOfSight(juce::ComponentPeer& peer)
{
#if JUCE_LINUX || JUCE_BSD
    if (!isViewable(peer))
        return true;
#endif
    return peer.isMinimised();
}
} // namespace

bool isOutOfSight(const juce::Component& component)
{
    const auto* top = shownTop(component);
    if (top == nullptr)
        return true;
    auto* peer = top->getPeer();
    return peer != nullptr && windowIsOutOfSight(*peer);
}

bool SightCheck::isOutOfSight(const juce::Component& component)
{
    const auto* top = shownTop(component);
    if (top == nullptr)
        return true;
    auto* peer = top->getPeer();
    if (peer == nullptr)
        return false;
    const auto now = juce::Time::getMillisecondCounter();
    if (peer != peerAsked || now - askedAt >= interval)
    {
        windowOutOfSight = windowIsOutOfSight(*peer);
        peerAsked = peer;
        askedAt = now;
    }
    return windowOutOfSight;
}
} // namespace orvani

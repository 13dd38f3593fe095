#pragma once

// The one way the frame shows a message box, so every box can be observed in tests.

#include <juce_core/juce_core.h>

#include <functional>

namespace orvani
{
// Shows an asynchronous native information box with the given title and message and a single
// "OK" button; returns at once, and the box's result is ignored. Message thread only.
void showMessageBox(const juce::String& title, const juce::String& message);

// While a hook is set, boxes are handed to it instead of being shown (tests run without a
// display). Returns the hook that was set before; pass an empty function to show boxes again.
using MessageBoxHook = std::function<void(const juce::String& title, const juce::String& message)>;
MessageBoxHook setMessageBoxHook(MessageBoxHook hook);
} // namespace orvani

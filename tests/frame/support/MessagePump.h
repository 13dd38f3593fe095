#pragma once

// Runs the message loop of the calling (message) thread until a condition holds. The build has
// modal loops disabled, so MessageManager::runDispatchLoopUntil is not available.

#include <juce_events/juce_events.h>

namespace juce
{
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace orvani::test
{
// Returns whether the condition came true within the time-out.
template <typename Condition> bool pumpMessagesUntil(Condition&& condition, int timeoutMs = 5000)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
    }
    return true;
}

// Delivers whatever arrives during the given time.
inline void pumpMessagesFor(int ms)
{
    pumpMessagesUntil([] { return false; }, ms);
}
} // namespace orvani::test

#pragma once

// The test_plugin program replaces the global allocation functions with counting ones
// (AudioThreadAllocationTest.cpp): while an AudioThreadScope exists on a thread, every heap
// allocation that thread makes is counted.

#include <atomic>

namespace orvani::test
{
extern thread_local bool onAudioThread;
extern std::atomic<long> audioThreadAllocations;

struct AudioThreadScope
{
    AudioThreadScope() noexcept { onAudioThread = true; }
    ~AudioThreadScope() { onAudioThread = false; }
    AudioThreadScope(const AudioThreadScope&) = delete;
    AudioThreadScope& operator=(const AudioThreadScope&) = delete;
};
} // namespace orvani::test

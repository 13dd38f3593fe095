// Nothing on the audio thread may allocate: every heap allocation made while a test marks the
// calling thread as the audio thread is counted. This test program replaces the global
// allocation functions with counting ones that forward to malloc.

#include "PluginProcessor.h"
#include "frame/support/MessagePump.h"
#include "plugin/support/AllocationCounting.h"

#include <gtest/gtest.h>

// ThreadSanitizer's runtime brings its own global allocation functions, which cannot be replaced
// a second time: its build counts nothing and leaves these tests out.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ORVANI_OWN_ALLOCATION_FUNCTIONS 0
#endif
#endif
#ifndef ORVANI_OWN_ALLOCATION_FUNCTIONS
#define ORVANI_OWN_ALLOCATION_FUNCTIONS 1
#endif

#include <atomic>
#include <cstdlib>
#include <new>

namespace orvani::test
{
thread_local bool onAudioThread = false;
std::atomic<long> audioThreadAllocations{0};
} // namespace orvani::test

#if ORVANI_OWN_ALLOCATION_FUNCTIONS

namespace
{
using orvani::test::audioThreadAllocations;
using orvani::test::onAudioThread;

void* allocate(std::size_t size)
{
    if (onAudioThread)
        audioThreadAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t alignment)
{
    if (onAudioThread)
        audioThreadAllocations.fetch_add(1, std::memory_order_relaxed);
    const auto a = static_cast<std::size_t>(alignment);
    if (void* p = std::aligned_alloc(a, ((size + a - 1) / a) * a))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t size)
{
    return allocate(size);
}
void* operator new[](std::size_t size)
{
    return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate(size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate(size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return allocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return allocateAligned(size, alignment);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}

namespace
{
using orvani::test::AudioThreadScope;

// Runs every card, from its first block on (the control lookups of a newly selected card
// included), with the controls moving, in the effect path and in the host's bypass; the message
// thread gets its turn between blocks. Returns the allocations made inside the blocks.
long allocationsWhileProcessing(PluginProcessor& p, bool pumpMessages)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(juce::AudioChannelSet::stereo());
    layout.outputBuses.add(juce::AudioChannelSet::stereo());
    EXPECT_TRUE(p.setBusesLayout(layout));
    p.setRateAndBufferSizeDetails(48000.0, 256);
    p.prepareToPlay(48000.0, 256);

    juce::AudioBuffer<float> io(2, 256);
    juce::MidiBuffer midi;
    juce::Random random(3);
    auto fill = [&]
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < io.getNumSamples(); ++i)
                io.setSample(c, i, random.nextFloat() - 0.5f);
    };

    audioThreadAllocations = 0;
    for (int card : {1, 2, 3, 4, 5, 0, 3})
    {
        p.setDspSelection(card);
        p.resetParametersToDefaults(card);
        for (int block = 0; block < 40; ++block)
        {
            auto* knob = p.getParameters()[3 + block % 4];
            knob->setValueNotifyingHost(static_cast<float>(block % 10) / 10.0f);
            p.getParameters()[1]->setValueNotifyingHost(block % 20 < 10 ? 0.0f : 1.0f);
            if (pumpMessages)
                orvani::test::pumpMessagesFor(2);
            fill();
            const AudioThreadScope audio;
            if (block % 16 == 15)
                p.processBlockBypassed(io, midi);
            else
                p.processBlock(io, midi);
        }
    }
    return audioThreadAllocations.load();
}

TEST(AudioThread, ProcessingNeverAllocates)
{
    PluginProcessor p;
    EXPECT_EQ(allocationsWhileProcessing(p, false), 0);
}

// The open editor (its visualisers animating, its controls following) changes nothing for the
// audio path.
TEST(AudioThread, ProcessingNeverAllocatesWithTheEditorOpen)
{
    PluginProcessor p;
    std::unique_ptr<juce::AudioProcessorEditor> editor(p.createEditorIfNeeded());
    ASSERT_NE(editor, nullptr);
    editor->addToDesktop(0);
    editor->setVisible(true);
    EXPECT_EQ(allocationsWhileProcessing(p, true), 0);
    editor.reset();
}

// The counter itself works: an allocation in the scope is seen.
TEST(AudioThread, AllocationsInTheScopeAreCounted)
{
    audioThreadAllocations = 0;
    {
        const AudioThreadScope audio;
        auto p = std::make_unique<int>(7);
        EXPECT_EQ(*p, 7);
    }
    EXPECT_EQ(audioThreadAllocations.load(), 1);
}
} // namespace
#endif

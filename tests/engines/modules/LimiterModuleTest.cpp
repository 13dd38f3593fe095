#include "modules/LimiterModule.h"

#include "engines/ModuleTestSupport.h"

#include <gtest/gtest.h>

using orvani::testing::run;

// Two independent channels, in place, whatever the bypass flag: each comes out as its own
// limiter graph gives it, delayed by the look-ahead.
TEST(LimiterModule, LimitsEachChannelOnItsOwnWhateverTheBypassFlag)
{
    LimiterModule<float> limiter;
    limiter.prepare({44100.0, 512, 2});
    limiterDSP referenceLeft, referenceRight;
    referenceLeft.init(44100);
    referenceRight.init(44100);

    juce::Random random(3);
    for (int k = 0; k < 8; ++k)
    {
        juce::AudioBuffer<float> buffer(2, 512);
        for (int i = 0; i < 512; ++i)
        {
            buffer.setSample(0, i, (random.nextFloat() - 0.5f) * 6.0f);
            buffer.setSample(1, i, 0.5f);
        }
        juce::AudioBuffer<float> expected(buffer);
        float* l = expected.getWritePointer(0);
        float* r = expected.getWritePointer(1);
        referenceLeft.compute(512, &l, &l);
        referenceRight.compute(512, &r, &r);
        run(limiter, buffer, k % 2 == 0);
        for (int i = 0; i < 512; ++i)
        {
            ASSERT_EQ(buffer.getSample(0, i), expected.getSample(0, i));
            ASSERT_EQ(buffer.getSample(1, i), expected.getSample(1, i));
            ASSERT_EQ(buffer.getSample(1, i), (k == 0 && i < 88) ? 0.0f : 0.5f)
                << "right is not linked to left";
        }
    }
}

// Only the first prepare clears; a later prepare and reset recompute the rate constants and keep
// the delay contents, so a sample in flight still comes out.
TEST(LimiterModule, LaterPrepareAndResetKeepTheDelayContents)
{
    LimiterModule<float> limiter;
    limiter.prepare({44100.0, 64, 2});
    juce::AudioBuffer<float> buffer(2, 64);
    buffer.clear();
    buffer.setSample(0, 63, 0.5f);
    buffer.setSample(1, 63, -0.25f);
    run(limiter, buffer, false);
    limiter.prepare({48000.0, 64, 2});
    EXPECT_EQ(limiter.channel(0).getSampleRate(), 48000);
    EXPECT_EQ(limiter.channel(1).lookAhead(), 96);
    limiter.reset();
    EXPECT_EQ(limiter.getSpec().sampleRate, 48000.0);

    juce::AudioBuffer<float> silence(2, 128);
    silence.clear();
    run(limiter, silence, false);
    // Written at index 63, read 96 samples later (index 159, the 96th sample of this block).
    EXPECT_EQ(silence.getSample(0, 159 - 64), 0.5f);
    EXPECT_EQ(silence.getSample(1, 159 - 64), -0.25f);
}

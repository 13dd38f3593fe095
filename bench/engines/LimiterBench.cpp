// The output limiter alone: the module's two channels in one pass, the same as two separate
// graph calls, and the cost while silent after a peak (the followers decay into subnormal values
// when the thread does not flush them).

#include "EngineBench.h"

#include "modules/LimiterModule.h"

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace
{
using namespace enginebench;

void run(LimiterModule<float>& limiter, juce::AudioBuffer<float>& buffer)
{
    juce::dsp::AudioBlock<float> block(buffer);
    juce::dsp::ProcessContextReplacing<float> context(block);
    limiter.process(context);
}

// Loud noise, so the gain is working; the block is refilled each time (about 0.2 ns per frame).
void BM_LimiterModule(benchmark::State& state)
{
    LimiterModule<float> limiter;
    limiter.prepare({kRate, kBlock, 2});
    const auto source = noise(kBlock, 1.5f, 1);
    juce::AudioBuffer<float> buffer(2, kBlock);
    measureBlocks(state,
                  [&]
                  {
                      buffer.makeCopyOf(source, true);
                      run(limiter, buffer);
                      benchmark::DoNotOptimize(buffer.getReadPointer(0)[kBlock - 1]);
                  });
}
BENCHMARK(BM_LimiterModule);

void BM_LimiterTwoGraphCalls(benchmark::State& state)
{
    limiterDSP left, right;
    left.init(48000);
    right.init(48000);
    const auto source = noise(kBlock, 1.5f, 1);
    juce::AudioBuffer<float> buffer(2, kBlock);
    measureBlocks(state,
                  [&]
                  {
                      buffer.makeCopyOf(source, true);
                      float* l = buffer.getWritePointer(0);
                      float* r = buffer.getWritePointer(1);
                      left.compute(kBlock, &l, &l);
                      right.compute(kBlock, &r, &r);
                      benchmark::DoNotOptimize(buffer.getReadPointer(0)[kBlock - 1]);
                  });
}
BENCHMARK(BM_LimiterTwoGraphCalls);

// Digital silence long after a peak: the attack and release followers sit on subnormal values.
void BM_LimiterSilenceAfterPeak(benchmark::State& state)
{
    LimiterModule<float> limiter;
    limiter.prepare({kRate, kBlock, 2});
    auto buffer = noise(kBlock, 1.0f, 2);
    run(limiter, buffer);
    for (int k = 0; k < 48000 * 30 / kBlock; ++k) // 30 s of silence
    {
        buffer.clear();
        run(limiter, buffer);
    }
    measureBlocks(state,
                  [&]
                  {
                      buffer.clear();
                      run(limiter, buffer);
                      benchmark::DoNotOptimize(buffer.getReadPointer(0)[kBlock - 1]);
                  });
}
BENCHMARK(BM_LimiterSilenceAfterPeak);

#if defined(__SSE__)
// The same silence with the thread flushing subnormal values, for scale.
void BM_LimiterSilenceAfterPeakFlushToZero(benchmark::State& state)
{
    const unsigned int saved = _mm_getcsr();
    _mm_setcsr(saved | 0x8040); // flush to zero, denormals are zero
    BM_LimiterSilenceAfterPeak(state);
    _mm_setcsr(saved);
}
BENCHMARK(BM_LimiterSilenceAfterPeakFlushToZero);
#endif

} // namespace

namespace
{
void BM_LimiterTwoGraphCallsSilenceAfterPeak(benchmark::State& state)
{
    limiterDSP left, right;
    left.init(48000);
    right.init(48000);
    auto buffer = enginebench::noise(enginebench::kBlock, 1.0f, 2);
    auto runBoth = [&]
    {
        float* l = buffer.getWritePointer(0);
        float* r = buffer.getWritePointer(1);
        left.compute(enginebench::kBlock, &l, &l);
        right.compute(enginebench::kBlock, &r, &r);
    };
    runBoth();
    for (int k = 0; k < 48000 * 30 / enginebench::kBlock; ++k)
    {
        buffer.clear();
        runBoth();
    }
    enginebench::measureBlocks(state,
                               [&]
                               {
                                   buffer.clear();
                                   runBoth();
                                   benchmark::DoNotOptimize(
                                       buffer.getReadPointer(0)[enginebench::kBlock - 1]);
                               });
}
BENCHMARK(BM_LimiterTwoGraphCallsSilenceAfterPeak);
} // namespace

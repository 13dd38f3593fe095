// The editor's use of the machine: one paint of the whole window at the default and the largest
// size per card, the time to open it, the memory an open editor holds, and the message thread's
// share of one core while the editor sits on the screen, untouched, for 10 s per card.
// Needs a display: tools/bench.sh gives it a virtual one when there is none.

#include "EditorImages.h"
#include "PluginProcessor.h"
#include "QMAudioProcessorEditor.h"

#include "../../tests/frame/support/MessagePump.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <malloc.h>
#include <time.h>

#include <memory>

namespace
{
std::unique_ptr<PluginProcessor> makeProcessor(int card)
{
    auto p = std::make_unique<PluginProcessor>();
    p->setDspSelection(card);
    p->resetParametersToDefaults(card);
    return p;
}

std::unique_ptr<juce::AudioProcessorEditor> openEditor(PluginProcessor& p, int width)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor(p.createEditor());
    editor->setSize(width, static_cast<int>(std::lround(width * 1990.0 / 1800.0)));
    return editor;
}

double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double heapMegabytes()
{
    const auto info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// One paint of the whole window, as the host's window would get it.
void BM_EditorPaint(benchmark::State& state)
{
    auto p = makeProcessor(static_cast<int>(state.range(0)));
    auto editor = openEditor(*p, static_cast<int>(state.range(1)));
    juce::Image image(juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
    orvani::test::pumpMessagesFor(100);
    for (auto _ : state)
    {
        juce::Graphics g(image);
        editor->paintEntireComponent(g, true);
        benchmark::DoNotOptimize(image.getPixelData());
    }
}
BENCHMARK(BM_EditorPaint)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {720, 1199}})
    ->ArgNames({"card", "width"})
    ->Unit(benchmark::kMillisecond);

// Building the editor and its first paint at the default size, as opening the window does:
// cold, with every picture decoded again (the picture keeper and JUCE's image cache emptied
// first, as they are a minute after the last editor closed), and warm, with the pictures kept.
void BM_EditorOpen(benchmark::State& state)
{
    const bool cold = state.range(0) != 0;
    auto p = makeProcessor(1);
    for (auto _ : state)
    {
        if (cold)
        {
            state.PauseTiming();
            orvani::PictureKeeper::get().release();
            juce::ImageCache::releaseUnusedImages();
            state.ResumeTiming();
        }
        auto editor = openEditor(*p, 720);
        juce::Image image(juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
        {
            juce::Graphics g(image);
            editor->paintEntireComponent(g, true);
        }
        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EditorOpen)->Arg(1)->Arg(0)->ArgName("cold")->Iterations(5)->Unit(benchmark::kMillisecond);

// The heap an open editor holds (its pictures, the screen's overlay and glow layers), what stays
// once it has closed (the pictures kept for the next opening) and what stays once the keeper and
// the image cache have let go of them.
void BM_EditorMemory(benchmark::State& state)
{
    auto p = makeProcessor(1);
    for (auto _ : state)
    {
        orvani::PictureKeeper::get().release();
        juce::ImageCache::releaseUnusedImages();
        const auto before = heapMegabytes();
        auto editor = openEditor(*p, 720);
        juce::Image image(juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
        {
            juce::Graphics g(image);
            editor->paintEntireComponent(g, true);
        }
        const auto open = heapMegabytes();
        // Pictures decoded ahead that no part of the editor keeps go after 5 s; what stays is
        // what the open editor holds.
        juce::ImageCache::releaseUnusedImages();
        const auto held = heapMegabytes();
        editor.reset();
        orvani::test::pumpMessagesFor(100);
        juce::ImageCache::releaseUnusedImages();
        const auto closed = heapMegabytes();
        orvani::PictureKeeper::get().release();
        juce::ImageCache::releaseUnusedImages();
        state.counters["open_MB"] = open - before;
        state.counters["held_MB"] = held - before;
        state.counters["closed_kept_MB"] = closed - before;
        state.counters["after_release_MB"] = heapMegabytes() - before;
    }
}
BENCHMARK(BM_EditorMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// The editor on the screen for 10 s with nothing touched: what its timers and repaints cost the
// message thread, as a share of one core. Card -1 opens no editor: what the message loop itself
// costs while it waits (it looks for messages every millisecond), to subtract from the others.
void BM_EditorIdle(benchmark::State& state)
{
    const auto card = static_cast<int>(state.range(0));
    auto p = makeProcessor(juce::jmax(0, card));
    for (auto _ : state)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor;
        if (card >= 0)
        {
            editor = openEditor(*p, static_cast<int>(state.range(1)));
            editor->addToDesktop(0);
            editor->setVisible(true);
        }
        orvani::test::pumpMessagesFor(500); // opening and its first paints
        const auto start = threadSeconds();
        const auto wall = juce::Time::getMillisecondCounterHiRes();
        orvani::test::pumpMessagesFor(10000);
        const auto seconds = (juce::Time::getMillisecondCounterHiRes() - wall) / 1000.0;
        state.counters["core_percent"] = 100.0 * (threadSeconds() - start) / seconds;
        editor.reset();
    }
}
BENCHMARK(BM_EditorIdle)
    ->Args({-1, 720})
    ->ArgNames({"card", "width"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_EditorIdle)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {720, 1199}})
    ->ArgNames({"card", "width"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
} // namespace

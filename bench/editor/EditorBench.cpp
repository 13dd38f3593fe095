// The editor's use of the machine: one paint of the whole window at the default and the largest
// size per card, the time to open it, the memory an open editor holds, and the message thread's
// share of one core while the editor sits on the screen, untouched, for 10 s per card, and while
// nobody can see it (its window minimised, or the host's window it lies in hidden).
// Needs a display: tools/bench.sh gives it a virtual one when there is none.

#include "EditorImages.h"
#include "PluginProcessor.h"
#include "QMAudioProcessorEditor.h"

#include "../../tests/frame/support/MessagePump.h"
#include "../../tests/support/X11Windows.h"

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

// Runs the message loop for the given time: the calling (message) thread's share of one core.
double messageThreadPercentOver(int ms)
{
    const auto start = threadSeconds();
    const auto wall = juce::Time::getMillisecondCounterHiRes();
    orvani::test::pumpMessagesFor(ms);
    const auto seconds = (juce::Time::getMillisecondCounterHiRes() - wall) / 1000.0;
    return 100.0 * (threadSeconds() - start) / seconds;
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
        state.counters["core_percent"] = messageThreadPercentOver(10000);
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

// The editor that nobody can see for 10 s: its window minimised (1), or the host's window it is
// embedded in hidden by the host (2). Nothing on the screen changes, so this should cost next to
// nothing beyond the message loop's own waiting, measured for 5 s just before the editor opens
// (on a busy machine that varies by a core percent or so from one run to the next):
// editor_percent is the difference.
void BM_EditorIdleHidden(benchmark::State& state)
{
    const auto card = static_cast<int>(state.range(0));
    const bool minimised = state.range(1) == 1;
    auto p = makeProcessor(card);
    orvani::test::X11Windows windows;
    if (!windows.isOpen())
    {
        state.SkipWithError("no X display of its own");
        return;
    }
    for (auto _ : state)
    {
        const auto loop = messageThreadPercentOver(5000);
        auto editor = openEditor(*p, 720);
        void* host = minimised ? nullptr : windows.makeHostWindow(editor->getWidth(), editor->getHeight());
        editor->addToDesktop(0, host);
        editor->setVisible(true);
        orvani::test::pumpMessagesFor(500); // opening and its first paints
        if (minimised)
            windows.minimise(editor->getWindowHandle());
        else
            windows.hide(host);
        orvani::test::pumpMessagesFor(200);
        const auto hidden = messageThreadPercentOver(10000);
        state.counters["core_percent"] = hidden;
        state.counters["editor_percent"] = hidden - loop;
        editor.reset();
    }
}
BENCHMARK(BM_EditorIdleHidden)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {1, 2}})
    ->ArgNames({"card", "minimised1_hostHid2"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
} // namespace

// The editor as a host opens it, through JUCE's own hosting of the built VST3 and LV2 bundles:
// the time an opening takes, from asking for the editor until its face is on the screen (the
// plug-in paints into a window of its own, so the screen is looked at), first in the process
// and then reopened after the window was closed long enough for JUCE's image cache to let its
// pictures go (6 s); and the heap a closed editor leaves held. Needs a display: tools/bench.sh
// gives it a virtual one.

#include "frame/support/MessagePump.h"
#include "hosted/HostedSupport.h"
#include "hosted/ScreenCapture.h"

#include <benchmark/benchmark.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <malloc.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
double heapMegabytes()
{
    const auto info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

const juce::Point<int> windowPlace{100, 100};
// A still part of the face in the default 720 x 796 window: the device's name, lower left.
const juce::Rectangle<int> stillArea = juce::Rectangle<int>(30, 700, 100, 30) + windowPlace;

bool near(juce::Colour a, juce::Colour b)
{
    return orvani::hosted::colourDistance(a, b) <= 6;
}

// Opens the editor in a window of its own, as a host shows it; returns the milliseconds until
// the screen shows the face as it looks once opened (the first time: until it stops changing).
double openEditor(juce::AudioPluginInstance& p, orvani::hosted::HostedEditorPtr& editor, juce::Colour& face)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    editor.reset(p.createEditorIfNeeded());
    if (editor == nullptr)
        return 0.0;
    editor->setTopLeftPosition(windowPlace);
    editor->addToDesktop(juce::ComponentPeer::windowIsResizable);
    editor->setVisible(true);
    const bool learning = face == juce::Colour();
    auto shown = start;
    juce::Colour last;
    while (juce::Time::getMillisecondCounterHiRes() - start < 10000.0)
    {
        while (juce::dispatchNextMessageOnSystemQueue(true))
            ;
        const auto now = orvani::hosted::averageOnScreen(stillArea);
        if (!learning && near(now, face))
            return juce::Time::getMillisecondCounterHiRes() - start;
        if (learning)
        {
            if (now != last)
            {
                last = now;
                shown = juce::Time::getMillisecondCounterHiRes();
            }
            else if (juce::Time::getMillisecondCounterHiRes() - shown > 1000.0)
            {
                face = now;
                return shown - start;
            }
        }
        juce::Thread::sleep(1);
    }
    return juce::Time::getMillisecondCounterHiRes() - start;
}

void BM_HostedEditorReopen(benchmark::State& state, const char* formatName, const char* bundlePath)
{
    auto format = orvani::hosted::makeFormat(formatName);
    juce::PluginDescription description;
    juce::String error;
    if (!orvani::hosted::findBuiltPlugin(*format, juce::File(bundlePath), description, error))
    {
        state.SkipWithError(error.toRawUTF8());
        return;
    }
    auto p = format->createInstanceFromDescription(description, 48000.0, 512, error);
    if (p == nullptr)
    {
        state.SkipWithError(error.toRawUTF8());
        return;
    }
    p->prepareToPlay(48000.0, 512);
    const auto reopenings = static_cast<int>(state.range(0));

    for (auto _ : state)
    {
        const auto before = heapMegabytes();
        orvani::hosted::HostedEditorPtr editor;
        juce::Colour face;
        const auto first = openEditor(*p, editor, face);
        const auto open = heapMegabytes();
        std::vector<double> times;
        double held = 0.0;
        for (int i = 0; i < reopenings; ++i)
        {
            editor.reset();
            // Longer than JUCE's image cache keeps a picture nobody holds (5 s).
            orvani::test::pumpMessagesFor(6000);
            held = heapMegabytes() - before;
            times.push_back(openEditor(*p, editor, face));
        }
        editor.reset();
        orvani::test::pumpMessagesFor(200);
        std::sort(times.begin(), times.end());
        state.SetIterationTime(times.empty() ? first / 1000.0 : times[times.size() / 2] / 1000.0);
        state.counters["first_ms"] = first;
        if (!times.empty())
        {
            state.counters["reopen_median_ms"] = times[times.size() / 2];
            state.counters["reopen_min_ms"] = times.front();
            state.counters["reopen_max_ms"] = times.back();
        }
        state.counters["open_MB"] = open - before;
        state.counters["closed_held_MB"] = held;
    }
    p->releaseResources();
}
BENCHMARK_CAPTURE(BM_HostedEditorReopen, VST3, "VST3", ORVANI_VST3_BUNDLE)
    ->Arg(10)
    ->ArgName("reopenings")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HostedEditorReopen, LV2, "LV2", ORVANI_LV2_BUNDLE)
    ->Arg(10)
    ->ArgName("reopenings")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
} // namespace

// The main of the benchmark programs that use JUCE. JUCE is set up before the first benchmark
// and shut down in order after the last, once the objects the benchmarks kept are released. A
// function-static initialiser would shut JUCE down at exit, after JUCE's own list of objects to
// delete at shutdown had already gone.

#include "KeptObjects.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#if ORVANI_BENCH_WINDOWS
#include "../../tests/support/VirtualDisplay.h"
#endif

std::vector<std::unique_ptr<orvani::bench::KeptObject>>& orvani::bench::keptObjects()
{
    static std::vector<std::unique_ptr<KeptObject>> objects;
    return objects;
}

int main(int argc, char** argv)
{
#if ORVANI_BENCH_WINDOWS
    const orvani::test::WindowManagerAtoms atoms; // before JUCE opens the display
#endif
    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    auto& objects = orvani::bench::keptObjects();
    while (!objects.empty())
        objects.pop_back();
    return 0;
}

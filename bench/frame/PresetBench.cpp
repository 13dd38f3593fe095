// The preset model on the message thread with a large user folder: one heart click at growing
// numbers of favourites, the scan behind each opening of the preset menu and each save (10,000
// presets in 2,000 folders), and the modified test the preset label runs after every parameter
// change a host sends.

#include "../../tests/support/NullProcessor.h"
#include "QMMessageBox.h"
#include "QMPresetManager.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <ctime>
#include <memory>

#if !JUCE_WINDOWS
#include <fcntl.h>
#include <sys/stat.h>
#endif

namespace
{
// JUCE itself is set up by the benchmarks' main.
void silenceMessageBoxes()
{
    static const auto quiet = []
    {
        orvani::setMessageBoxHook([](const juce::String&, const juce::String&) {});
        return true;
    }();
    juce::ignoreUnused(quiet);
}

// A processor whose state looks like the product's: seven parameters on 0..1.
class BenchProcessor : public orvani::test::NullProcessor
{
public:
    BenchProcessor() : NullProcessor(BusesProperties()), apvts(*this, nullptr, "Parameters", layout())
    {
        apvts.state.setProperty("presetName", "", nullptr);
        apvts.state.setProperty("companyName", "Quillmarch", nullptr);
        apvts.state.setProperty("pluginName", "QMOrvani", nullptr);
        apvts.state.setProperty("version", "1.0.1", nullptr);
    }

    juce::AudioProcessorValueTreeState apvts;
    juce::Value presetPath;

private:
    static juce::AudioProcessorValueTreeState::ParameterLayout layout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout result;
        for (const auto* id : {"BYPASS", "SWITCH", "WHEEL", "KNOB1", "KNOB2", "KNOB3", "KNOB4"})
            result.add(std::make_unique<juce::AudioParameterFloat>(
                juce::ParameterID{id, 1}, id, juce::NormalisableRange<float>(0.0f, 1.0f), 0.5f));
        return result;
    }
};

// Sets everything below folder, and folder, an hour back: a user folder nobody touched lately.
void ageTree(const juce::File& folder)
{
#if !JUCE_WINDOWS
    const timespec old[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
    for (const auto& entry : folder.findChildFiles(juce::File::findFilesAndDirectories, true, "*"))
        ::utimensat(AT_FDCWD, entry.getFullPathName().toRawUTF8(), old, 0);
    ::utimensat(AT_FDCWD, folder.getFullPathName().toRawUTF8(), old, 0);
#else
    juce::ignoreUnused(folder);
#endif
}

struct Setup
{
    explicit Setup(int folders, int presetsPerFolder)
    {
        silenceMessageBoxes();
        data = juce::File::createTempFile("orvani-bench");
        const auto user = data.getChildFile("Presets").getChildFile("User");
        (void)user.createDirectory();
        BenchProcessor text;
        for (int f = 0; f < folders; ++f)
        {
            const auto folder = user.getChildFile("Folder " + juce::String(f));
            (void)folder.createDirectory();
            for (int p = 0; p < presetsPerFolder; ++p)
            {
                const auto name = "Preset " + juce::String(f) + "-" + juce::String(p);
                text.apvts.state.setProperty("presetName", name, nullptr);
                if (const auto xml = text.apvts.copyState().createXml())
                    (void)xml->writeTo(folder.getChildFile(name + ".preset"));
            }
        }
        ageTree(data);
        manager = std::make_unique<QMPresetManager>(processor.apvts, processor.presetPath, data);
    }
    ~Setup()
    {
        manager.reset();
        (void)data.deleteRecursively();
    }
    Setup(const Setup&) = delete;
    Setup& operator=(const Setup&) = delete;

    juce::File data;
    BenchProcessor processor;
    std::unique_ptr<QMPresetManager> manager;
};

// One heart click (an add, which writes the favourites file) with n favourites of 100-byte paths.
void BM_HeartClick(benchmark::State& state)
{
    Setup setup(1, 1);
    auto& m = *setup.manager;
    const auto padding = juce::String::repeatedString("p", 60);
    for (int i = 0; i < state.range(0); ++i)
        m.favourites.add("/home/someone/Presets/User/" + padding + juce::String(i) + ".preset");
    m.saveFavourites();
    m.loadPreset(m.userPresetFiles[0]);
    for (auto _ : state)
    {
        m.addCurrentToFavourites();
        state.PauseTiming();
        m.removeCurrentFromFavourites();
        state.ResumeTiming();
    }
    state.SetLabel(juce::String(m.favourites.size()).toStdString() + " favourites");
}
BENCHMARK(BM_HeartClick)->Arg(500)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The scan each opening of the preset menu runs, nothing changed since the last.
void BM_MenuOpeningScan(benchmark::State& state)
{
    Setup setup(2000, 5);
    auto& m = *setup.manager;
    for (auto _ : state)
        benchmark::DoNotOptimize(m.scanPresetFolder(m.userPresetFolder, m.userPresetMenu, 0));
    state.SetLabel(juce::String(m.userPresetFiles.size()).toStdString() + " presets");
}
BENCHMARK(BM_MenuOpeningScan)->Unit(benchmark::kMillisecond);

#if !JUCE_WINDOWS
// The scan after one folder changed (as a save changes the folder of the saved file): that folder
// is read again.
void BM_ScanAfterOneFolderChanged(benchmark::State& state)
{
    Setup setup(2000, 5);
    auto& m = *setup.manager;
    const auto changed = m.userPresetFolder.getChildFile("Folder 0").getFullPathName();
    auto seconds = std::time(nullptr) - 7200;
    for (auto _ : state)
    {
        state.PauseTiming();
        const timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ::utimensat(AT_FDCWD, changed.toRawUTF8(), times, 0);
        ++seconds;
        state.ResumeTiming();
        benchmark::DoNotOptimize(m.scanPresetFolder(m.userPresetFolder, m.userPresetMenu, 0));
    }
}
BENCHMARK(BM_ScanAfterOneFolderChanged)->Unit(benchmark::kMillisecond);
#endif

// A save of one user preset: the file is rewritten and the scan runs again.
void BM_SaveWithRescan(benchmark::State& state)
{
    Setup setup(2000, 5);
    auto& m = *setup.manager;
    m.loadPreset(m.userPresetFiles[0]);
    for (auto _ : state)
        m.savePreset();
}
BENCHMARK(BM_SaveWithRescan)->Unit(benchmark::kMillisecond);

// The modified test on a user preset, as the label runs it after each parameter flush.
void BM_ModifiedTestUserPreset(benchmark::State& state)
{
    Setup setup(1, 1);
    auto& m = *setup.manager;
    m.loadPreset(m.userPresetFiles[0]);
    ageTree(setup.data);
    for (auto _ : state)
        benchmark::DoNotOptimize(m.isCurrentPresetUnchanged());
}
BENCHMARK(BM_ModifiedTestUserPreset)->Unit(benchmark::kMicrosecond);
} // namespace

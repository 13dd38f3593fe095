#pragma once

// A fresh folder for one test, removed afterwards; under ORVANI_TEST_TMP when the test runner
// sets it, else under the system's temporary folder.

#include <juce_core/juce_core.h>

namespace orvani::test
{
class TemporaryFolder
{
public:
    TemporaryFolder()
    {
        const auto base = juce::SystemStats::getEnvironmentVariable("ORVANI_TEST_TMP", {});
        const auto root =
            base.isNotEmpty() ? juce::File(base) : juce::File::getSpecialLocation(juce::File::tempDirectory);
        folder = root.getChildFile("orvani-test-" + juce::Uuid().toString());
        folder.createDirectory();
    }
    ~TemporaryFolder() { folder.deleteRecursively(); }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const juce::File& get() const noexcept { return folder; }

private:
    juce::File folder;
};
} // namespace orvani::test

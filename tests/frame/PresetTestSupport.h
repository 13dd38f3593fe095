#pragma once

// Shared pieces of the preset tests: a minimal processor with the product's seven parameters, a
// recorder for message boxes and a fixture with a data folder of its own.

#include "QMMessageBox.h"
#include "QMPresetManager.h"
#include "QMUserData.h"
#include "support/NullProcessor.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <ostream>
#include <utility>
#include <vector>

namespace juce
{
// Readable failure messages for the texts and lists the tests compare.
inline void PrintTo(const String& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const StringArray& texts, std::ostream* os)
{
    *os << "{ " << texts.joinIntoString(" | ").toStdString() << " }";
}
} // namespace juce

namespace presettest
{
inline const juce::StringArray parameterIds{"BYPASS", "SWITCH", "WHEEL", "KNOB1", "KNOB2", "KNOB3", "KNOB4"};

// An AudioProcessor whose parameter state looks like the product's: type "Parameters", seven
// parameters on 0..1, and the state properties in the order the processor base sets them.
class TestProcessor : public orvani::test::NullProcessor
{
public:
    TestProcessor() : NullProcessor(BusesProperties()), apvts(*this, nullptr, "Parameters", makeLayout())
    {
        apvts.state.setProperty("presetName", "", nullptr);
        apvts.state.setProperty("companyName", "Quillmarch", nullptr);
        apvts.state.setProperty("pluginName", "QMOrvani", nullptr);
        apvts.state.setProperty("version", "1.0.1", nullptr);
        apvts.state.setProperty("dspSelection", 1, nullptr);
    }

    void set(const juce::String& id, float value) { apvts.getParameter(id)->setValueNotifyingHost(value); }
    float get(const juce::String& id) const { return apvts.getRawParameterValue(id)->load(); }

    juce::AudioProcessorValueTreeState apvts;
    juce::Value presetPath;

private:
    static juce::AudioProcessorValueTreeState::ParameterLayout makeLayout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        for (const auto& id : parameterIds)
            layout.add(std::make_unique<juce::AudioParameterFloat>(juce::ParameterID{id, 65537}, id,
                                                                   juce::NormalisableRange<float>(0.0f, 1.0f),
                                                                   id == "BYPASS" ? 0.0f : 0.5f));
        return layout;
    }
};

struct MessageBox
{
    juce::String title, message;
};

// Records every box the frame would show while it lives.
class MessageBoxRecorder
{
public:
    MessageBoxRecorder()
        : previous(orvani::setMessageBoxHook(
              [this](const juce::String& title, const juce::String& message) {
                  boxes.push_back({title, message});
              }))
    {
    }
    ~MessageBoxRecorder() { orvani::setMessageBoxHook(std::move(previous)); }
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    std::vector<MessageBox> boxes;

private:
    orvani::MessageBoxHook previous;
};

// A factory preset text as the product's files look: the five root attributes and seven PARAM
// children in the framework's order, written in the default XML text format.
inline juce::String factoryText(const juce::String& name, float knob1 = 0.5f, float bypass = 0.0f)
{
    juce::XmlElement root("Parameters");
    root.setAttribute("presetName", name);
    root.setAttribute("companyName", "Quillmarch");
    root.setAttribute("pluginName", "QMOrvani");
    root.setAttribute("version", "0.0.4");
    root.setAttribute("dspSelection", "1");
    for (const auto& id : juce::StringArray{"BYPASS", "KNOB1", "KNOB2", "KNOB3", "KNOB4", "SWITCH", "WHEEL"})
    {
        auto* child = root.createNewChildElement("PARAM");
        child->setAttribute("id", id);
        const auto value = id == "BYPASS" ? bypass : id == "KNOB1" ? knob1 : 0.5f;
        child->setAttribute("value", juce::var(static_cast<double>(value)).toString());
    }
    return root.toString();
}

inline juce::StringArray factoryTexts(const juce::StringArray& names)
{
    juce::StringArray texts;
    for (const auto& name : names)
        texts.add(factoryText(name));
    return texts;
}

inline juce::StringArray numberedNames(int count)
{
    juce::StringArray names;
    for (int i = 1; i <= count; ++i)
        names.add("Factory " + juce::String(i));
    return names;
}

inline juce::String fileText(const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData(block);
    return block.toString();
}

// Each test gets a data folder of its own, a temporary folder: never the user's, even when the
// executable is run by hand outside the test runner's HOME.
class PresetFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dataFolder = temporary.get().getChildFile("Quillmarch").getChildFile("Orvani");
        ASSERT_TRUE(dataFolder.createDirectory().wasOk());
        userFolder = dataFolder.getChildFile("Presets").getChildFile("User");
    }

    void TearDown() override { manager.reset(); }

    // Builds the manager as the processor base does: construction, then the factory texts.
    QMPresetManager& makeManager(const juce::StringArray& factory = {})
    {
        manager = std::make_unique<QMPresetManager>(processor.apvts, processor.presetPath, dataFolder);
        manager->factoryPresets.setPresets(factory);
        return *manager;
    }

    // Writes a user preset file holding the given name and KNOB1 value.
    juce::File writeUserPreset(const juce::String& relativePath, const juce::String& storedName,
                               float knob1 = 0.5f) const
    {
        auto file = userFolder.getChildFile(relativePath);
        EXPECT_TRUE(file.getParentDirectory().createDirectory().wasOk());
        EXPECT_TRUE(file.replaceWithText(factoryText(storedName, knob1)));
        return file;
    }

    juce::String identity() const { return processor.presetPath.toString(); }

    juce::ScopedJuceInitialiser_GUI juce;
    orvani::test::TemporaryFolder temporary;
    MessageBoxRecorder recorder;
    TestProcessor processor;
    juce::File dataFolder, userFolder;
    std::unique_ptr<QMPresetManager> manager;
};
} // namespace presettest

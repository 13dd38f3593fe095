#pragma once

// Shared pieces of the preset panel tests: a manager with three factory presets in a menu shaped
// like the product's, real preset files in the test's own data folder, a chooser stand-in and
// message pumping. Each test builds its JUCE GUI set-up through the preset fixture, so the other
// frame tests are not touched.

#include "../PresetTestSupport.h"
#include "QMPresetPanel.h"
#include "frame/support/MessagePump.h"
#include "support/VirtualDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>
#include <vector>

namespace paneltest
{
inline const juce::StringArray factoryNames{"Default", "Lead", "Pad"};

// Delivers every message already queued, and those they queue in turn.
inline void deliverPending()
{
    while (juce::dispatchNextMessageOnSystemQueue(true))
    {
    }
}

inline juce::MouseEvent mouseEventFor(juce::Component& component)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f,
                            0.0f, &component, &component, now, {}, now, 1, false);
}

// Stands in for the platform's file dialog: records each request and holds its result callback
// until the test answers.
class ChooserStandIn
{
public:
    void attach(PresetLabel& label)
    {
        label.launchChooser =
            [this](const PresetLabel::ChooserRequest& request, PresetLabel::ChooserResult onResult)
        {
            requests.push_back(request);
            pending = std::move(onResult);
        };
    }

    // Answers the open dialog (an empty File is a cancel).
    void answer(const juce::File& result)
    {
        ASSERT_TRUE(pending) << "no dialog is open";
        auto callback = std::move(pending);
        pending = nullptr;
        callback(result);
    }

    std::vector<PresetLabel::ChooserRequest> requests;
    PresetLabel::ChooserResult pending;
};

class PanelFixture : public presettest::PresetFixture
{
protected:
    // Windows (the popup menu) on a virtual display need the window-manager atoms, made before
    // the fixture starts JUCE's GUI.
    static void SetUpTestSuite() { static const orvani::test::WindowManagerAtoms atoms; }

    void TearDown() override
    {
        panel.reset();
        PresetFixture::TearDown();
    }

    // The factory menu as the product builds it: "Default" on its own, the others in a bank.
    QMPresetManager& makeFactoryManager()
    {
        auto& m = makeManager(presettest::factoryTexts(factoryNames));
        m.factoryPresets.presetMenu.addItem(1, "Default", true, false);
        juce::PopupMenu bank;
        bank.addItem(2, "Lead", true, false);
        bank.addItem(3, "Pad", true, false);
        m.factoryPresets.presetMenu.addSubMenu("Factory", bank, true);
        return m;
    }

    // The panel at the header's base size.
    QMPresetPanel& makePanel()
    {
        if (manager == nullptr)
            makeFactoryManager();
        panel = std::make_unique<QMPresetPanel>(*manager);
        panel->setBounds(0, 0, 709, 70);
        chooser.attach(panel->presetLabel);
        deliverPending();
        return *panel;
    }

    PresetLabel& label() { return panel->presetLabel; }

    juce::File favouritesFile() const { return dataFolder.getChildFile("FavouritePresets.qm"); }

    void writeFavourites(const juce::StringArray& entries) const
    {
        juce::Array<juce::var> list;
        for (const auto& entry : entries)
            list.add(entry);
        ASSERT_TRUE(favouritesFile().replaceWithText(juce::JSON::toString(juce::var(list))));
    }

    std::unique_ptr<QMPresetPanel> panel;
    ChooserStandIn chooser;
};
} // namespace paneltest

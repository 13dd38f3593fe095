/*
 * Checks what the preset label shows while presets are loaded and parameters move: its text, the
 * marker for unsaved changes, the slant and the fonts. The tests change the manager or the
 * processor and then run the message queue before they read the label, because a change reaches it
 * by message and not inside the call that made it. The last two tests count refreshes through
 * onRefresh, for a burst of changes and for a state restored on another thread.
 */
#include "PresetPanelTestSupport.h"

#include "QMFonts.h"

#include <atomic>
#include <thread>

using paneltest::deliverPending;

namespace
{
class PresetLabelTest : public paneltest::PanelFixture
{
};

struct Shown
{
    juce::String text;
    juce::String marker;
    bool slanted;
};

Shown shown(const PresetLabel& label)
{
    // A slant of exactly zero counts as upright, anything else as slanted.
    return {label.getText(), label.modifiedMarker, label.getTextSlant() != 0.0f};
}
} // namespace

TEST_F(PresetLabelTest, TextFollowsTheCurrentPresetAndItsChanges)
{
    auto& m = makeFactoryManager();
    const auto warm = writeUserPreset("Warm.preset", "Warm", 0.25f);
    makePanel();

    struct Step
    {
        const char* what;
        std::function<void()> act;
        const char* text;
        const char* marker;
        bool slanted;
    };
    // The steps share one manager and run in order, each from the state the last one left. "moved
    // back" returns WHEEL to 0.5 and expects a plain "Warm", so the marker comes from comparing
    // values and not from remembering that a knob was touched.
    const std::vector<Step> steps{
        {"fresh state", [] {}, "No Preset Loaded", "", true},
        {"factory preset", [&] { m.loadFactoryPreset(1); }, "Lead", "", false},
        {"knob moved", [&] { processor.set("KNOB1", 0.9f); }, "*Lead", "*", true},
        {"bypass moved only",
         [&]
         {
             // The reload drops the marker left by the knob step, so BYPASS is the one parameter
             // that differs from the preset.
             m.loadFactoryPreset(1);
             processor.set("BYPASS", 1.0f);
         },
         "Lead", "", false},
        {"user preset", [&] { m.loadPreset(warm); }, "Warm", "", false},
        {"user preset moved", [&] { processor.set("WHEEL", 0.1f); }, "*Warm", "*", true},
        {"moved back", [&] { processor.set("WHEEL", 0.5f); }, "Warm", "", false},
        {"moved again", [&] { processor.set("KNOB2", 0.0f); }, "*Warm", "*", true},
        // The name gone: the marker keeps what it was.
        {"name cleared", [&] { m.presetName = ""; }, "No Preset Loaded", "*", true},
    };
    for (const auto& step : steps)
    {
        step.act();
        ASSERT_TRUE(orvani::test::pumpMessagesUntil([&] { return label().getText() == step.text; }))
            << step.what << ": shows " << label().getText();
        // The wait above ends as soon as the text matches. Running what is still queued lets a
        // late refresh show itself, such as one that put a star on "Lead" after the bypass change.
        deliverPending();
        const auto now = shown(label());
        EXPECT_EQ(now.text, step.text) << step.what;
        EXPECT_EQ(now.marker, step.marker) << step.what;
        EXPECT_EQ(now.slanted, step.slanted) << step.what;
    }
}

TEST_F(PresetLabelTest, FontsAreTheEmbeddedFaceAtFiveEighthsOfTheHeight)
{
    makePanel();
    const auto embedded = orvani::interLightTypeface();
    ASSERT_NE(embedded, nullptr);
    EXPECT_EQ(embedded->getName(), "Inter");
    EXPECT_EQ(embedded->getStyle(), "Light");

    // No preset: the slanted font; after a load the upright one. Both on the embedded face.
    EXPECT_EQ(label().getFont().getTypefacePtr(), embedded);
    // Five eighths of a 70-unit label: 70 * 0.625 = 43.75.
    EXPECT_FLOAT_EQ(label().getFont().getHeight(), 43.75f);
    manager->loadFactoryPreset(0);
    ASSERT_TRUE(orvani::test::pumpMessagesUntil([&] { return label().getText() == "Default"; }));
    EXPECT_EQ(label().getFont().getTypefacePtr(), embedded);
    EXPECT_FLOAT_EQ(label().getFont().getHeight(), 43.75f);
    EXPECT_FLOAT_EQ(label().getFont().getExtraKerningFactor(), 0.15f);

    // 40 * 0.625 = 25. No messages run between the resize and the check, so the font has to follow
    // within setSize().
    label().setSize(400, 40);
    EXPECT_FLOAT_EQ(label().getFont().getHeight(), 25.0f);

    EXPECT_EQ(label().getJustificationType(), juce::Justification::centredLeft);
    EXPECT_EQ(label().findColour(juce::Label::textColourId), juce::Colour(0xffbcbcbc));
}

TEST_F(PresetLabelTest, ManyChangesAtOnceGiveOneRefresh)
{
    auto& m = makeFactoryManager();
    const auto file = writeUserPreset("Warm.preset", "Warm");
    m.loadPreset(file);
    makePanel();
    ASSERT_EQ(label().getText(), "Warm");

    int refreshes = 0;
    // Set after the panel is built, so refreshes during construction are not counted.
    label().onRefresh = [&] { ++refreshes; };
    // A knob drag as the parameter state delivers it: many value changes before the next message.
    auto knob = processor.apvts.state.getChildWithProperty("id", "KNOB1");
    for (int i = 1; i <= 200; ++i)
        knob.setProperty("value", i / 1000.0, nullptr);
    // No messages have run yet, so a refresh made inside setProperty() would show up here.
    EXPECT_EQ(refreshes, 0);
    EXPECT_EQ(label().getText(), "Warm");

    deliverPending();
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(label().getText(), "*Warm");
}

TEST_F(PresetLabelTest, StateRestoredOnAnotherThreadReachesTheLabelOnTheMessageThreadOnly)
{
    auto& m = makeFactoryManager();
    m.loadFactoryPreset(0);
    makePanel();
    ASSERT_EQ(label().getText(), "Default");

    // Atomic because it is meant to be raised from a thread other than the one that reads it.
    std::atomic<int> offThreadRefreshes{0};
    int refreshes = 0;
    label().onRefresh = [&]
    {
        if (!juce::MessageManager::existsAndIsCurrentThread())
            ++offThreadRefreshes;
        ++refreshes;
    };

    const auto restored = writeUserPreset("Restored.preset", "Restored", 0.125f);
    auto tree = juce::ValueTree::fromXml(presettest::fileText(restored));
    ASSERT_TRUE(tree.isValid());
    std::thread host(
        [&]
        {
            // What a host's state restore does on its own thread.
            processor.presetPath = restored.getFullPathName();
            processor.apvts.replaceState(tree);
            // Has to follow replaceState(), which makes the state refer to another tree; set
            // earlier, the property would land on the tree being replaced.
            processor.apvts.state.setProperty("dspSelection", 3, nullptr);
        });
    // The message thread is blocked here until all three changes are made. Nothing queued can have
    // been handled by then, so the label must still show the old preset.
    host.join();

    EXPECT_EQ(refreshes, 0);
    EXPECT_EQ(label().getText(), "Default");
    ASSERT_TRUE(orvani::test::pumpMessagesUntil([&] { return label().getText() == "Restored"; }));
    EXPECT_EQ(offThreadRefreshes.load(), 0);
    // The three changes may arrive as one refresh or several, so just a lower bound is checked.
    EXPECT_GE(refreshes, 1);
}

// Pictures of the preset panel at the header's base size, on the product's own presets.

#include "Snapshot.h"

#include "PluginProcessor.h"
#include "QMFonts.h"
#include "QMPresetManager.h"
#include "QMPresetPanel.h"

namespace orvani::snapshot
{
namespace
{
// The panel on a dark strip like the header's, so its transparent parts show.
class Backdrop : public juce::Component
{
public:
    explicit Backdrop(juce::Component& content)
    {
        addAndMakeVisible(content);
        setSize(content.getWidth() + 20, content.getHeight() + 20);
        content.setTopLeftPosition(10, 10);
    }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xff161616)); }
};

// The label's scroll at its end, as the mouse resting on a long name leaves it.
class RestingPointerLabel : public QMScrollableLabel
{
protected:
    bool isPointerOver() const override { return true; }
};

// Waits for the label to follow the last change.
void settle(QMPresetPanel& panel, const juce::String& text)
{
    for (int i = 0; i < 100 && panel.presetLabel.getText() != text; ++i)
        pump(10);
    pump(20);
}
} // namespace

void presetPanel(Context& context)
{
    PluginProcessor processor;
    auto& manager = *processor.presetManager;

    QMPresetPanel panel(manager);
    panel.setSize(709, 70);
    Backdrop backdrop(panel);

    const auto picture = [&](const juce::String& name, const juce::String& text)
    {
        settle(panel, text);
        write(context, backdrop, name);
    };

    picture("preset_panel_no_preset", "No Preset Loaded");

    manager.loadFactoryPreset(0);
    const auto factoryName = manager.presetName.toString();
    picture("preset_panel_factory", factoryName);

    manager.addCurrentToFavourites();
    panel.presetLabel.refreshText();
    picture("preset_panel_factory_favourite", factoryName);
    manager.removeCurrentFromFavourites();

    processor.apvts->getParameter("KNOB1")->setValueNotifyingHost(0.93f);
    picture("preset_panel_modified", "*" + factoryName);

    const auto longFile = manager.userPresetFolder.getChildFile(
        "A very long preset name that does not fit into the panel at all.preset");
    longFile.deleteFile();
    manager.savePresetAs(longFile);
    manager.loadPreset(longFile);
    picture("preset_panel_long_name", longFile.getFileNameWithoutExtension());
    write(context, backdrop, "preset_panel_long_name_2x", 2.0f);

    // The same name scrolled to its end in a label of the panel label's size and look.
    RestingPointerLabel scrolled;
    scrolled.setSize(panel.presetLabel.getWidth(), panel.presetLabel.getHeight());
    scrolled.setFont(orvani::fontOf(orvani::interLightTypeface(),
                                    0.625f * static_cast<float>(scrolled.getHeight()), 0.15f));
    scrolled.setColour(juce::Label::textColourId, juce::Colour(0xffbcbcbc));
    scrolled.setJustificationType(juce::Justification::centredLeft);
    scrolled.setText(panel.presetLabel.getText(), juce::dontSendNotification);
    Backdrop scrolledBackdrop(scrolled);
    (void)scrolledBackdrop.createComponentSnapshot(scrolledBackdrop.getLocalBounds()); // finds the overflow
    for (int i = 0; i < 60; ++i)
        scrolled.timerCallback();
    write(context, scrolledBackdrop, "preset_panel_long_name_scrolled");

    // The menu as a press on the label opens it, with two favourites, drawn inside a parent
    // component rather than in a window of its own.
    manager.loadFactoryPreset(0);
    manager.addCurrentToFavourites();
    manager.loadPreset(longFile);
    manager.addCurrentToFavourites();
    juce::Component menuArea;
    menuArea.setSize(backdrop.getWidth(), 300);
    menuArea.addAndMakeVisible(backdrop);
    backdrop.setTopLeftPosition(0, 0);
    const auto panelArea = panel.getBounds() + backdrop.getPosition();
    panel.presetLabel.buildMenu().showMenuAsync(
        juce::PopupMenu::Options()
            .withParentComponent(&menuArea)
            .withTargetScreenArea(panelArea)
            .withMinimumWidth(panelArea.getWidth())
            .withPreferredPopupDirection(juce::PopupMenu::Options::PopupDirection::downwards));
    // Taken at once: a menu in a parent that is not on the screen closes at its first check.
    write(context, menuArea, "preset_panel_menu");
    juce::PopupMenu::dismissAllActiveMenus();
    pump(50);
    manager.removeCurrentFromFavourites();
    manager.loadFactoryPreset(0);
    manager.removeCurrentFromFavourites();

    longFile.deleteFile();
}
} // namespace orvani::snapshot

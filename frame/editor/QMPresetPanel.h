#pragma once

// The strip in the middle of the header through which the user sees and changes the current
// preset: a heart that marks it as a favourite, its name (a press opens the preset menu) and two
// arrows that step to the previous and next preset, or favourite after a pick from "Favourites".
// It owns no preset data: everything acts on the plug-in instance's one preset manager.

#include "QMHoverFade.h"
#include "QMPresetLabel.h"

#include <juce_gui_basics/juce_gui_basics.h>

class QMPresetManager;

class ArrowUp : public QMFadingImageButton
{
public:
    ArrowUp();
    ~ArrowUp() override;

    const juce::Image image;
};

class ArrowDown : public QMFadingImageButton
{
public:
    ArrowDown();
    ~ArrowDown() override;

    const juce::Image image;
};

// Toggles on a click; shows the filled heart while on, the outline otherwise.
class FavouriteButton : public QMFadingImageButton
{
public:
    FavouriteButton();
    ~FavouriteButton() override;

    const juce::Image heartSolid;
    const juce::Image heartOutline;
};

class QMPresetPanel : public juce::Component
{
public:
    // The manager belongs to the processor, which outlives every editor.
    explicit QMPresetPanel(QMPresetManager& manager);
    ~QMPresetPanel() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    const juce::Image background;
    ArrowUp arrowUp;
    ArrowDown arrowDown;
    FavouriteButton favouriteButton;
    PresetLabel presetLabel;

private:
    void showFavouriteState();
    bool isPresetLoaded() const;

    QMPresetManager& presetManager;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QMPresetPanel)
};

#pragma once

// The device face: a fixed 1800 x 1830 picture of the device with the retro screen, four knobs,
// the wheel and two switches, and the card slot at the bottom, into which the inserted card is
// drawn. Clicking the slot opens the card chooser over the whole face. The editor frame hosts,
// scales and frames it.

#include "CRTComponent.h"
#include "EditorImages.h"
#include "HardwareControls.h"
#include "OverlayComponent.h"
#include "QMKeptPicture.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

class PluginProcessor;

class PluginEditor : public juce::AudioProcessorEditor,
                     private juce::ChangeListener,
                     private juce::ComponentListener,
                     private juce::AsyncUpdater
{
public:
    explicit PluginEditor(PluginProcessor& processor);
    ~PluginEditor() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    /** Double-click values and help texts of the hardware controls, and the screen's own update,
        for the selected card. Message thread only (asserted). */
    void updateControlsForEffect();
    /** The wheel moves in the fourteen steps of the tempo divisions while Notches or Death Flange
        is synced, and continuously otherwise. */
    void updateWheelMode();

    /** The help texts for a card, in the order WHEEL, KNOB1 to KNOB4, BYPASS, SWITCH; no card (and
        any unknown card) has empty texts. */
    static std::array<juce::String, 7> helpTextsFor(int card);
    /** The slot picture of a card, or an invalid image for no card. */
    const juce::Image& slotPictureFor(int card) const noexcept;

    PluginProcessor& pluginProcessor;
    // First: the pictures the members below load stay decoded while this editor is open.
    const orvani::PictureKeeper::Hold keepPictures;
    const juce::Image background;
    // Notches, Singularity, Death Flange, Canyon, Micro Pitch Shift: indexed by card number - 1.
    const std::array<juce::Image, 5> slotPictures;
    const juce::Image slotMask;
    KnobController knob1, knob2, knob3, knob4;
    WheelController wheel;
    SwitchController1 bypassSwitch;
    SwitchController2 modeSwitch;
    SwitchControllerEject ejectArea;
    CRTComponent screen;
    OverlayComponent chooser;
    const juce::Image ejectPicture;
    const juce::Image ejectMask;

    /** Decodes every embedded picture of the product and the frame that the picture keeper does
        not hold, on several threads at once, and gives them to the keeper, so that the editor's
        components, which load theirs one after another while the window opens, find them
        decoded. Message thread; returns when all are done. */
    static void decodePicturesAhead();

    static constexpr int faceWidth = 1800;
    static constexpr int faceHeight = 1830;

private:
    // The background as the window shows it: the picture resampled once for the context's pixel
    // scale. Every repaint of a visualiser repaints the face under it (25 times a second), and
    // resampling the picture there each time cost more than the visualiser itself.
    void drawBackground(juce::Graphics& g);
    QMKeptPicture keptBackground;

    // Everything the face shows for the card: run on the message thread (asserted) when the card
    // changes and when the chooser shows or hides, never from paint (a visualiser repaints the
    // face 25 times a second).
    void refreshForSelectedEffect();
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    void componentVisibilityChanged(juce::Component& component) override;
    // SWITCH decides the synced wheel's default too; the processor learns of a change after the
    // switch does (JUCE tells a parameter's listeners newest first), so that part runs next.
    void handleAsyncUpdate() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PluginEditor)
};

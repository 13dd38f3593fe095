#pragma once

// The retro screen of the device face: the inserted card's picture in a frame, the strip of
// on-screen controls with their captions, all inside the tube's shape, tinted dark green and
// under a faint blurred scanline pattern. The face places it, shows it while the chooser is
// hidden and calls updateControlsForEffect when it refreshes for the selected card.

#include "PaintUnder.h"
#include "QMKeptPicture.h"
#include "ScreenControls.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class PluginProcessor;

class CRTComponent : public juce::Component
{
public:
    explicit CRTComponent(PluginProcessor& processor);
    ~CRTComponent() override;

    /** Double-click values, captions, help texts and the visible visualiser for the processor's
        selected card. Message thread only (asserted; a host thread holding the message manager's
        lock counts, as when a VST3 host builds the editor); calling it again without a card
        change changes nothing. */
    void updateControlsForEffect();

    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;

    /** Every rectangle of the screen's layout. */
    struct Layout
    {
        juce::Rectangle<int> strip, bypass, switchArea;
        std::array<juce::Rectangle<int>, 5> columns, captions, sliders; // WHEEL, KNOB1 to KNOB4
        juce::Rectangle<int> visualiser;
    };
    /** The layout of a screen of the given size (the normal size is 1470 x 1125). */
    static Layout layoutFor(int width, int height);
    /** Recomputes the layout from the current size; resized calls it. */
    void updateLayout();
    const Layout& getLayout() const noexcept { return layout; }

    /** The captions under the five bars, WHEEL first; empty until the first update. */
    const std::array<juce::String, 5>& getCaptions() const noexcept { return captions; }

    CRTWheelWidget& getWheelBar() noexcept { return wheelBar; }
    CRTKnob1Widget& getKnob1Bar() noexcept { return knob1Bar; }
    CRTKnob2Widget& getKnob2Bar() noexcept { return knob2Bar; }
    CRTKnob2Widget& getKnob3Bar() noexcept { return knob3Bar; }
    CRTKnob2Widget& getKnob4Bar() noexcept { return knob4Bar; }
    CRTSwitchWidget& getBypassIndicator() noexcept { return bypassIndicator; }
    CRTSwitchWidget& getSwitchIndicator() noexcept { return switchIndicator; }
    /** The five value bars, WHEEL first. */
    std::array<CRTValueBar*, 5> getValueBars() noexcept;

    /** The visualiser of card 1 to 5, or nullptr for any other index. */
    juce::Component* getVisualiser(int card) const noexcept;

    /** The mask of the tube's shape and the prepared scanline overlay (what paintOverChildren
        draws, built once). */
    const juce::Image& getMask() const noexcept { return maskImage; }
    const juce::Image& getScanlineOverlay() const noexcept { return scanlineOverlay; }

    /** The scanline picture stretched to twice its width and three times its height, faded to a
        tenth and blurred, as it lies centred on a screen of the given size; only the part over the
        screen is kept. */
    static juce::Image makeScanlineOverlay(const juce::Image& scanlines, int width, int height);
    static constexpr float scanlineBlurRadius = 2.0f;

    /** The screen's own drawing, under and over the children, as paint and paintOverChildren
        draw it (they keep it as pictures at the context's physical scale between paints). */
    void paintScreen(juce::Graphics& g);
    void paintScanlines(juce::Graphics& g);

    /** Paints what lies under one of the screen's children, in the child's coordinates: what lies
        under the screen (paintUnder) and the screen's own drawing. The screen gives each
        visualiser this as its own paintUnder; they keep it in their still pictures and so are
        opaque: a tick then repaints the visualiser alone, not the face and the screen under it.
        Returns whether every pixel is covered: when what lies under the screen covers it. */
    bool paintBehind(juce::Graphics& g, const juce::Component& child);
    /** What lies under the screen, in the screen's coordinates, given by its owner. */
    orvani::PaintUnder paintUnder;

private:
    PluginProcessor& processor;
    juce::Image maskImage;
    juce::Image scanlineImage;
    juce::Image scanlineOverlay;
    Layout layout;
    std::array<juce::String, 5> captions;

    CRTWheelWidget wheelBar;
    CRTKnob1Widget knob1Bar;
    CRTKnob2Widget knob2Bar, knob3Bar, knob4Bar;
    CRTSwitchWidget bypassIndicator, switchIndicator;

    juce::Image frameImage;
    // Notches, Singularity, Death Flange, Canyon, Micro Pitch Shift.
    std::array<std::unique_ptr<juce::Component>, 5> visualisers;

    const orvani::screen::GlowSettings settings;
    QMDropShadow captionGlow{settings.glow()};
    QMDropShadow captionEdge{settings.edge()};

    // paintScreen and paintScanlines as pictures: repainting the area of a moving picture then
    // only copies pixels.
    QMKeptPicture under, over;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CRTComponent)
};

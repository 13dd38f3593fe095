#pragma once

// What a card changes on a set of the device's controls. The face's hardware controls and the
// screen's controls drive the same seven parameters and show the same help texts, so both sets
// are refreshed by this one walk over the parameter and help-text tables.

#include "Card.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace orvani
{
/** The five sliders of a set, in the order WHEEL, KNOB1 to KNOB4. */
using CardSliders = std::array<juce::Slider*, 5>;

/** Gives each slider its parameter's current default as the value an alt-click or double-click
    returns to, and the sliders, `bypass` and `modeSwitch` the card's help texts. */
void showCardOnControls(juce::AudioProcessorValueTreeState& state, Card card, const CardSliders& sliders,
                        juce::Component& bypass, juce::Component& modeSwitch);
} // namespace orvani

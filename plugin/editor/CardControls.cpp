/*
 * Walks the five sliders by index, so their order must match both the parameter positions from
 * wheelPosition on and the first five help texts.
 */
#include "CardControls.h"

#include "HelpTexts.h"
#include "ParameterTables.h"

namespace orvani
{
void showCardOnControls(juce::AudioProcessorValueTreeState& state, Card card, const CardSliders& sliders,
                        juce::Component& bypass, juce::Component& modeSwitch)
{
    // A position without a parameter leaves that slider's return value as it was.
    for (size_t i = 0; i < sliders.size(); ++i)
        if (auto* parameter = state.getParameter(
                parameterId(static_cast<ParameterPosition>(wheelPosition + static_cast<int>(i)))))
            sliders[i]->setDoubleClickReturnValue(true, static_cast<double>(parameter->getDefaultValue()),
                                                  juce::ModifierKeys::altModifier);

    const auto& texts = helpTexts[cardNumber(card)];
    for (size_t i = 0; i < sliders.size(); ++i)
        sliders[i]->setHelpText(texts[i]);
    // Entries 5 and 6 follow the sliders' 0 to 4.
    bypass.setHelpText(texts[5]);
    modeSwitch.setHelpText(texts[6]);
}
} // namespace orvani

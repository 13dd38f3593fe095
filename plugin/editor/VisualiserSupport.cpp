/*
 * Small helpers for the visualisers. wheelOf looks the parameter up once, and valueOf reads a null
 * pointer as 0, so callers can store the result of the lookup without checking it.
 */
#include "VisualiserSupport.h"

#include "ParameterTables.h"
#include "PluginProcessor.h"

namespace orvani::visualiser
{
juce::RangedAudioParameter* wheelOf(PluginProcessor& processor)
{
    return processor.apvts->getParameter(parameterId(wheelPosition));
}

float valueOf(const juce::RangedAudioParameter* parameter) noexcept
{
    return parameter != nullptr ? parameter->getValue() : 0.0f;
}

void drawStretched(juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> bounds)
{
    g.drawImage(image, bounds.toFloat(), juce::RectanglePlacement::stretchToFit);
}
} // namespace orvani::visualiser

#pragma once

// Helpers of the product editor tests: painting a component offscreen, comparing pictures and
// reading the processor's parameters.

#include "PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvani::test
{
/** The component painted at its own size, on a transparent background. */
inline juce::Image paintedPixels(juce::Component& component)
{
    return component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f);
}

/** The largest difference of any channel of any pixel; images of different sizes differ by 256. */
inline int largestDifference(const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return 256;
    const juce::Image::BitmapData da(a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db(b, juce::Image::BitmapData::readOnly);
    int largest = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = da.getPixelColour(x, y), q = db.getPixelColour(x, y);
            for (auto d : {p.getAlpha() - q.getAlpha(), p.getRed() - q.getRed(), p.getGreen() - q.getGreen(),
                           p.getBlue() - q.getBlue()})
                largest = juce::jmax(largest, std::abs(d));
        }
    return largest;
}

/** The highest alpha of any pixel. */
inline int highestAlpha(const juce::Image& image)
{
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
    int highest = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            highest = juce::jmax(highest, static_cast<int>(data.getPixelColour(x, y).getAlpha()));
    return highest;
}

/** Decodes an embedded picture afresh, past the image cache. */
inline juce::Image decoded(const void* data, int size)
{
    return juce::PNGImageFormat::loadFrom(data, static_cast<size_t>(size));
}

inline juce::AudioProcessorParameter& parameter(PluginProcessor& processor, int position)
{
    return *processor.getParameters()[position];
}

inline std::array<float, 7> parameterValues(PluginProcessor& processor)
{
    std::array<float, 7> values{};
    for (int i = 0; i < 7; ++i)
        values[static_cast<size_t>(i)] = processor.getParameters()[i]->getValue();
    return values;
}
} // namespace orvani::test

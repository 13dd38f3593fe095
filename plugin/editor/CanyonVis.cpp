/*
 * Shows a part of the canyon picture that shrinks and grows with one parameter. The listener
 * callback only stores the zoom in an atomic. The timer compares it with the zoom last asked for
 * and requests a repaint, and paint rebuilds the kept picture when the zoom differs from the one
 * it shows.
 */
#include "CanyonVis.h"

#include "EditorImages.h"
#include "ParameterTables.h"
#include "PluginProcessor.h"

#include <BinaryData.h>

using orvani::visualiser::drawStretched;

CanyonVis::CanyonVis(PluginProcessor& p)
    : processor(p), picture(orvani::softwareImage(BinaryData::Canyon_crt_png, BinaryData::Canyon_crt_pngSize))
{
    processor.getParameters()[orvani::wheelPosition]->addListener(this);
    startTimer(orvani::visualiserTimerMs);
}

CanyonVis::~CanyonVis()
{
    processor.getParameters()[orvani::wheelPosition]->removeListener(this);
    stopTimer();
}

// A normalised value of 0 gives zoom 0.5, and 1 gives 1.0.
void CanyonVis::parameterValueChanged(int parameterIndex, float newValue)
{
    // Any thread: store only.
    if (parameterIndex == orvani::wheelPosition)
        zoom.store(static_cast<double>((newValue + 1.0f) * 0.5f), std::memory_order_relaxed);
}

void CanyonVis::parameterGestureChanged(int, bool) {}

void CanyonVis::timerCallback()
{
    const auto z = zoom.load(std::memory_order_relaxed);
    // A change made while out of sight stays pending, since zoomAskedFor moves only together with
    // a repaint.
    if (z != zoomAskedFor && !sight.isOutOfSight(*this))
    {
        zoomAskedFor = z;
        repaint();
    }
}

// The part is anchored at the bottom right: 1000 x 600 at zoom 0.5 starts at (500, 300) and, less
// 2 pixels on each side, becomes (502, 302, 496, 296).
juce::Rectangle<int> CanyonVis::window(int width, int height, double z) noexcept
{
    const auto w = static_cast<double>(width), h = static_cast<double>(height);
    const auto x = static_cast<int>(w - w * z), y = static_cast<int>(h - h * z);
    const auto ww = static_cast<int>(w * z), hh = static_cast<int>(h * z);
    return {x + 2, y + 2, juce::jmax(0, ww - 4), juce::jmax(0, hh - 4)};
}

void CanyonVis::paint(juce::Graphics& g)
{
    const auto z = zoom.load(std::memory_order_relaxed);
    if (z != keptZoom)
    {
        keptZoom = z;
        kept.forget();
    }
    kept.draw(g, getWidth(), getHeight(),
              [this, z](juce::Graphics& pg)
              {
                  const auto part = picture.getClippedImage(window(getWidth(), getHeight(), z));
                  orvani::paintUnder(paintUnder, pg);
                  drawStretched(pg, part, getLocalBounds());
              });
}

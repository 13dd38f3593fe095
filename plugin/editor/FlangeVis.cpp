#include "FlangeVis.h"

#include "EditorImages.h"

#include <BinaryData.h>

#include <algorithm>
#include <cmath>

using orvani::visualiser::drawStretched;
using orvani::visualiser::valueOf;

FlangeVis::FlangeVis(PluginProcessor& p)
    : processor(p), wheel(orvani::visualiser::wheelOf(p)),
      staticPart(orvani::softwareImage(BinaryData::Death_flange_crt_static_part_png,
                                       BinaryData::Death_flange_crt_static_part_pngSize)),
      movingPart(orvani::softwareImage(BinaryData::Death_flange_crt_moving_part_png,
                                       BinaryData::Death_flange_crt_moving_part_pngSize)),
      reach(reachOf(movingPart))
{
    startTimer(orvani::visualiserTimerMs);
}

float FlangeVis::reachOf(const juce::Image& part)
{
    // The farthest visible pixel corner from the picture's centre, the point it turns about.
    const juce::Image::BitmapData pixels(part, juce::Image::BitmapData::readOnly);
    const auto cx = static_cast<float>(part.getWidth()) / 2.0f,
               cy = static_cast<float>(part.getHeight()) / 2.0f;
    float farthest = 0.0f;
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            if (pixels.getPixelColour(x, y).getAlpha() != 0)
            {
                const auto dx =
                    std::max(std::abs(static_cast<float>(x) - cx), std::abs(static_cast<float>(x + 1) - cx));
                const auto dy =
                    std::max(std::abs(static_cast<float>(y) - cy), std::abs(static_cast<float>(y + 1) - cy));
                farthest = std::max(farthest, dx * dx + dy * dy);
            }
    return std::sqrt(farthest);
}

juce::Rectangle<int> FlangeVis::turningBounds() const noexcept
{
    // Whatever the angle, the turning part stays within its reach of the point it turns about;
    // a pixel more for the blend of its edges.
    return juce::Rectangle<float>(2.0f * reach, 2.0f * reach)
        .withCentre(turningCentre)
        .getSmallestIntegerContainer()
        .expanded(1)
        .getIntersection(getLocalBounds());
}

FlangeVis::~FlangeVis()
{
    stopTimer();
}

void FlangeVis::timerCallback()
{
    angle += valueOf(wheel) * 0.0065f + 0.001f;
    if (angle > orvani::twoPi)
        angle -= orvani::twoPi;
    if (!sight.isOutOfSight(*this))
        repaint(turningBounds());
}

void FlangeVis::paint(juce::Graphics& g)
{
    keptStaticPart.draw(g, getWidth(), getHeight(),
                        [this](juce::Graphics& pg)
                        {
                            orvani::paintUnder(paintUnder, pg);
                            drawStretched(pg, staticPart, getLocalBounds());
                        });
    // Fixed coordinates of the turning part: they do not follow the component's size.
    const juce::Rectangle<float> area(365.0f, 0.0f, 596.0f, 590.0f);
    const auto placed = juce::RectanglePlacement(juce::RectanglePlacement::centred)
                            .getTransformToFit(movingPart.getBounds().toFloat(), area);
    const auto turned =
        placed.followedBy(juce::AffineTransform::rotation(angle, turningCentre.x, turningCentre.y));
    const auto& part = movingPartAt(g.getInternalContext().getPhysicalPixelScaleFactor());
    // Turned from a copy already at about the window's scale, each pixel mixes near neighbours of
    // a picture that fits the cache, rather than ones far apart in the full-size picture.
    g.drawImageTransformed(
        part, juce::AffineTransform::scale(
                  static_cast<float>(movingPart.getWidth()) / static_cast<float>(part.getWidth()),
                  static_cast<float>(movingPart.getHeight()) / static_cast<float>(part.getHeight()))
                  .followedBy(turned));
}

const juce::Image& FlangeVis::movingPartAt(float scale)
{
    if (!(scale > 0.0f && scale < 1.0f))
        return movingPart;
    const auto w = juce::jmax(1, juce::roundToInt(static_cast<float>(movingPart.getWidth()) * scale));
    const auto h = juce::jmax(1, juce::roundToInt(static_cast<float>(movingPart.getHeight()) * scale));
    return keptMovingPart.atScale(scale, w, h,
                                  [&](juce::Graphics& pg)
                                  {
                                      pg.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
                                      drawStretched(pg, movingPart, {w, h});
                                  });
}

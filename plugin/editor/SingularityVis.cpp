/*
 * Animates a sheared grid over a still background. The timer steps `shear` and asks for a repaint,
 * and paint reads it. Paint keeps two unsheared pictures, the base and the grid, and joins them
 * anew at each call through composeSheared; if either cannot be kept, it draws both straight into
 * the context with a shear transform.
 */
#include "SingularityVis.h"

#include "EditorImages.h"
#include "ShearedGrid.h"

#include <BinaryData.h>

using orvani::visualiser::drawStretched;
using orvani::visualiser::valueOf;

SingularityVis::SingularityVis(PluginProcessor& p)
    : processor(p), wheel(orvani::visualiser::wheelOf(p)),
      starField(
          orvani::softwareImage(BinaryData::milky_way_crt_opt_png, BinaryData::milky_way_crt_opt_pngSize)),
      frameImage(orvani::softwareImage(BinaryData::Frame_png, BinaryData::Frame_pngSize)),
      grid(orvani::softwareImage(BinaryData::Singularity_crt_png, BinaryData::Singularity_crt_pngSize))
{
    startTimer(orvani::visualiserTimerMs);
}

SingularityVis::~SingularityVis()
{
    stopTimer();
}

void SingularityVis::timerCallback()
{
    // A tick moves the shear by 0.001 with WHEEL at 0 and by 0.0028 at 1. This runs before the
    // sight check, so the animation advances unseen.
    shear += (valueOf(wheel) * 0.0018f + 0.001f) * direction;
    if (shear > 0.5f || !(shear >= -0.5f))
        direction = -direction;
    if (!sight.isOutOfSight(*this))
        repaint();
}

void SingularityVis::paint(juce::Graphics& g)
{
    if (g.isClipEmpty())
        return;
    auto paintBase = [this](juce::Graphics& pg)
    {
        // Held in a member because a paint that reuses the kept base does not run this lambda
        // again.
        baseCoversAll = orvani::paintUnder(paintUnder, pg);
        drawStretched(pg, starField, getLocalBounds());
        drawStretched(pg, frameImage, getLocalBounds());
    };
    auto paintGrid = [this](juce::Graphics& pg) { drawStretched(pg, grid, getLocalBounds()); };
    const auto halfHeight = static_cast<float>(getHeight() / 2.0);
    if (keptBase.make(g, getWidth(), getHeight(), paintBase) &&
        keptGrid.make(g, getWidth(), getHeight(), paintGrid))
    {
        orvani::composeSheared(composed, keptBase, keptGrid.getImage(), shear, halfHeight, baseCoversAll);
        keptBase.drawAsPicture(g, composed);
        return;
    }
    paintBase(g);
    g.addTransform(juce::AffineTransform::translation(0.0f, -halfHeight)
                       .sheared(shear, 0.0f)
                       .translated(0.0f, halfHeight));
    paintGrid(g);
}

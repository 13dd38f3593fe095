/*
 * Animates a turning figure by advancing a phase on each timer tick and drawing the sprite cell
 * that the phase points to. The tick and paint() both go through spriteIndex(), so the tick can
 * tell whether the picture would differ and repaints just the cell's area if so. The background is
 * drawn through a kept picture, apart from the moving cell.
 */
#include "OrvaniVis.h"

#include "EditorImages.h"

#include <BinaryData.h>

using orvani::visualiser::drawStretched;
using orvani::visualiser::valueOf;

OrvaniVis::OrvaniVis(PluginProcessor& p)
    : processor(p), wheel(orvani::visualiser::wheelOf(p)),
      background(orvani::softwareImage(BinaryData::Notches_crt_new_png, BinaryData::Notches_crt_new_pngSize)),
      spriteSheet(orvani::softwareImage(BinaryData::rotating_silouette_opt70_png,
                                        BinaryData::rotating_silouette_opt70_pngSize))
{
    startTimer(orvani::visualiserTimerMs);
}

OrvaniVis::~OrvaniVis()
{
    stopTimer();
}

int OrvaniVis::spriteIndex(float phase) noexcept
{
    // The factor is 100 / (2 pi), so a full turn covers the 100 cells. A phase of 1.0 gives 15
    // after truncation, hence cell 84.
    const auto k = 99 - static_cast<int>(phase * 15.915494f);
    return juce::jlimit(0, 99, k);
}

void OrvaniVis::timerCallback()
{
    const auto shown = spriteIndex(phase);
    // A wheel value of 0 steps by 0.02, about 315 ticks a turn; a value of 1 steps by 0.08, about
    // 79. A cell spans about 0.063 of phase, so at slow speeds several ticks show the same one.
    phase += valueOf(wheel) * 0.06f + 0.02f;
    if (phase > orvani::twoPi)
        phase -= orvani::twoPi;
    // Only the cell moves, and only when another one is shown to somebody.
    if (spriteIndex(phase) != shown && !sight.isOutOfSight(*this))
        repaint(cellBounds());
}

juce::Rectangle<int> OrvaniVis::cellBounds() const noexcept
{
    // The cell centred at its own size, with a pixel more for its edges' blend.
    return juce::Rectangle<float>(static_cast<float>(cellWidth), static_cast<float>(cellHeight))
        .withCentre(getLocalBounds().toFloat().getCentre())
        .getSmallestIntegerContainer()
        .expanded(1);
}

void OrvaniVis::paint(juce::Graphics& g)
{
    keptBackground.draw(g, getWidth(), getHeight(),
                        [this](juce::Graphics& pg)
                        {
                            orvani::paintUnder(paintUnder, pg);
                            drawStretched(pg, background, getLocalBounds());
                        });
    const auto k = spriteIndex(phase);
    // Column is the remainder and row the quotient: cell 84 starts at x 784, y 3320.
    const auto cell =
        spriteSheet.getClippedImage({cellWidth * (k % 10), cellHeight * (k / 10), cellWidth, cellHeight});
    // Placed unscaled and centred, which must stay in step with cellBounds() or a tick would
    // repaint the wrong area.
    g.drawImage(cell, getLocalBounds().toFloat(), juce::RectanglePlacement::doNotResize);
}

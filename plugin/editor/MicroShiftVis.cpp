/*
 * Draws a solid peacock with two faint copies that move apart sideways as two host parameters
 * grow. A parameter change, on whatever thread it comes, stores one atomic number; a
 * message-thread timer compares it with the last one it asked to show and requests a repaint, and
 * paint() redraws the kept picture only for a new spread. The listener callback therefore never
 * touches the component's drawing state.
 */
#include "MicroShiftVis.h"

#include "EditorImages.h"
#include "ParameterTables.h"
#include "PluginProcessor.h"

#include <BinaryData.h>

using orvani::visualiser::drawStretched;

MicroShiftVis::MicroShiftVis(PluginProcessor& p)
    : processor(p), base(orvani::softwareImage(BinaryData::Micro_pitch_shift_base_png,
                                               BinaryData::Micro_pitch_shift_base_pngSize)),
      peacock(orvani::softwareImage(BinaryData::Micro_pitch_shift_peacock_png,
                                    BinaryData::Micro_pitch_shift_peacock_pngSize)),
      // A private copy: the cache's pixels are the solid peacock's too.
      ghostPeacock(peacock.createCopy())
{
    ghostPeacock.multiplyAllAlphas(0.35f);
    for (const auto position : {orvani::wheelPosition, orvani::knob1Position})
        processor.getParameters()[position]->addListener(this);
    startTimer(orvani::visualiserTimerMs);
}

MicroShiftVis::~MicroShiftVis()
{
    // The parameters hold plain pointers to their listeners, so both registrations from the
    // constructor must be undone before this object goes.
    for (const auto position : {orvani::wheelPosition, orvani::knob1Position})
        processor.getParameters()[position]->removeListener(this);
    stopTimer();
}

void MicroShiftVis::parameterValueChanged(int parameterIndex, float)
{
    // Any thread: read the two values through their atomic getters and store only.
    if (parameterIndex != orvani::wheelPosition && parameterIndex != orvani::knob1Position)
        return;
    const auto& parameters = processor.getParameters();
    // For Micro Pitch Shift: SHIFT (KNOB1) times MIX (WHEEL).
    const auto knob1 = parameters[orvani::knob1Position]->getValue();
    const auto wheel = parameters[orvani::wheelPosition]->getValue();
    // Relaxed order is enough because this one number is all that passes between the threads.
    // Values of 0.5 and 0.8 store 0.4.
    spread.store(static_cast<double>(knob1) * static_cast<double>(wheel), std::memory_order_relaxed);
}

void MicroShiftVis::parameterGestureChanged(int, bool) {}

void MicroShiftVis::timerCallback()
{
    const auto s = spread.load(std::memory_order_relaxed);
    // The asked-for value is noted only when a repaint is really requested. A change made out of
    // sight stays pending and is drawn on the first tick in sight.
    if (s != spreadAskedFor && !sight.isOutOfSight(*this))
    {
        spreadAskedFor = s;
        repaint();
    }
}

void MicroShiftVis::paint(juce::Graphics& g)
{
    const auto s = spread.load(std::memory_order_relaxed);
    // keptSpread starts at -1, which no product of two values from 0 to 1 can equal, so the first
    // paint counts as a change.
    if (s != keptSpread)
    {
        keptSpread = s;
        kept.forget();
    }
    kept.draw(g, getWidth(), getHeight(),
              [this, s](juce::Graphics& pg)
              {
                  orvani::paintUnder(paintUnder, pg);
                  drawStretched(pg, base, getLocalBounds());
                  const auto half = getWidth() / 2;
                  // Half of the 596 pixel picture width, so the solid peacock is centred.
                  const auto cx = half - 298;
                  // At full spread the copies' centres reach the component's edges. With a width
                  // of 1000 and a spread of 0.5, cx is 202 and d is 250, putting the copies at -48
                  // and 452.
                  const auto d = static_cast<int>(half * s);
                  drawStretched(pg, ghostPeacock, {cx - d, 219, 596, 590});
                  drawStretched(pg, ghostPeacock, {cx + d, 219, 596, 590});
                  drawStretched(pg, peacock, {cx, 219, 596, 590});
              });
}

#include "Visualisers.h"

#include "EditorImages.h"
#include "PluginProcessor.h"

#include <BinaryData.h>

namespace
{
juce::RangedAudioParameter* wheelOf(PluginProcessor& processor)
{
    return processor.apvts->getParameter("WHEEL");
}

float valueOf(const juce::RangedAudioParameter* parameter) noexcept
{
    return parameter != nullptr ? parameter->getValue() : 0.0f;
}

void drawStretched(juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> bounds)
{
    g.drawImage(image, bounds.toFloat(), juce::RectanglePlacement::stretchToFit);
}
} // namespace

//==============================================================================
OrvaniVis::OrvaniVis(PluginProcessor& p)
    : processor(p), wheel(wheelOf(p)),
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
    const auto k = 99 - static_cast<int>(phase * 15.915494f);
    return juce::jlimit(0, 99, k);
}

void OrvaniVis::timerCallback()
{
    phase += valueOf(wheel) * 0.06f + 0.02f;
    if (phase > orvani::twoPi)
        phase -= orvani::twoPi;
    repaint();
}

void OrvaniVis::paint(juce::Graphics& g)
{
    keptBackground.draw(g, getWidth(), getHeight(),
                        [this](juce::Graphics& pg) { drawStretched(pg, background, getLocalBounds()); });
    constexpr int cellWidth = 196, cellHeight = 415;
    const auto k = spriteIndex(phase);
    const auto cell =
        spriteSheet.getClippedImage({cellWidth * (k % 10), cellHeight * (k / 10), cellWidth, cellHeight});
    g.drawImage(cell, getLocalBounds().toFloat(), juce::RectanglePlacement::doNotResize);
}

//==============================================================================
SingularityVis::SingularityVis(PluginProcessor& p)
    : processor(p), wheel(wheelOf(p)),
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
    shear += (valueOf(wheel) * 0.0018f + 0.001f) * direction;
    if (shear > 0.5f || !(shear >= -0.5f))
        direction = -direction;
    repaint();
}

void SingularityVis::paint(juce::Graphics& g)
{
    keptBase.draw(g, getWidth(), getHeight(),
                  [this](juce::Graphics& pg)
                  {
                      drawStretched(pg, starField, getLocalBounds());
                      drawStretched(pg, frameImage, getLocalBounds());
                  });
    const auto halfHeight = static_cast<float>(getHeight() / 2.0);
    g.addTransform(juce::AffineTransform::translation(0.0f, -halfHeight)
                       .sheared(shear, 0.0f)
                       .translated(0.0f, halfHeight));
    drawStretched(g, grid, getLocalBounds());
}

//==============================================================================
FlangeVis::FlangeVis(PluginProcessor& p)
    : processor(p), wheel(wheelOf(p)),
      staticPart(orvani::softwareImage(BinaryData::Death_flange_crt_static_part_png,
                                       BinaryData::Death_flange_crt_static_part_pngSize)),
      movingPart(orvani::softwareImage(BinaryData::Death_flange_crt_moving_part_png,
                                       BinaryData::Death_flange_crt_moving_part_pngSize))
{
    startTimer(orvani::visualiserTimerMs);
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
    repaint();
}

void FlangeVis::paint(juce::Graphics& g)
{
    keptStaticPart.draw(g, getWidth(), getHeight(),
                        [this](juce::Graphics& pg) { drawStretched(pg, staticPart, getLocalBounds()); });
    // Fixed coordinates of the turning part: they do not follow the component's size.
    const juce::Rectangle<float> area(365.0f, 0.0f, 596.0f, 590.0f);
    const auto placed = juce::RectanglePlacement(juce::RectanglePlacement::centred)
                            .getTransformToFit(movingPart.getBounds().toFloat(), area);
    g.drawImageTransformed(movingPart,
                           placed.followedBy(juce::AffineTransform::rotation(angle, 663.0f, 295.0f)));
}

//==============================================================================
CanyonVis::CanyonVis(PluginProcessor& p)
    : processor(p), picture(orvani::softwareImage(BinaryData::Canyon_crt_png, BinaryData::Canyon_crt_pngSize))
{
    processor.addListener(this);
    startTimer(orvani::visualiserTimerMs);
}

CanyonVis::~CanyonVis()
{
    processor.removeListener(this);
    stopTimer();
}

void CanyonVis::audioProcessorParameterChanged(juce::AudioProcessor*, int parameterIndex, float newValue)
{
    // Any thread: store only.
    if (parameterIndex == orvani::wheelPosition)
        zoom.store(static_cast<double>((newValue + 1.0f) * 0.5f), std::memory_order_relaxed);
}

void CanyonVis::audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) {}

void CanyonVis::timerCallback()
{
    const auto z = zoom.load(std::memory_order_relaxed);
    if (z != zoomAskedFor)
    {
        zoomAskedFor = z;
        repaint();
    }
}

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
                  drawStretched(pg, part, getLocalBounds());
              });
}

//==============================================================================
MicroShiftVis::MicroShiftVis(PluginProcessor& p)
    : processor(p), base(orvani::softwareImage(BinaryData::Micro_pitch_shift_base_png,
                                               BinaryData::Micro_pitch_shift_base_pngSize)),
      peacock(orvani::softwareImage(BinaryData::Micro_pitch_shift_peacock_png,
                                    BinaryData::Micro_pitch_shift_peacock_pngSize)),
      // A private copy: the cache's pixels are the solid peacock's too.
      ghostPeacock(peacock.createCopy())
{
    ghostPeacock.multiplyAllAlphas(0.35f);
    processor.addListener(this);
    startTimer(orvani::visualiserTimerMs);
}

MicroShiftVis::~MicroShiftVis()
{
    processor.removeListener(this);
    stopTimer();
}

void MicroShiftVis::audioProcessorParameterChanged(juce::AudioProcessor*, int parameterIndex, float)
{
    // Any thread: read the two values through their atomic getters and store only.
    if (parameterIndex != orvani::wheelPosition && parameterIndex != orvani::knob1Position)
        return;
    const auto& parameters = processor.getParameters();
    // For Micro Pitch Shift: SHIFT (KNOB1) times MIX (WHEEL).
    const auto knob1 = parameters[orvani::knob1Position]->getValue();
    const auto wheel = parameters[orvani::wheelPosition]->getValue();
    spread.store(static_cast<double>(knob1) * static_cast<double>(wheel), std::memory_order_relaxed);
}

void MicroShiftVis::audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) {}

void MicroShiftVis::timerCallback()
{
    const auto s = spread.load(std::memory_order_relaxed);
    if (s != spreadAskedFor)
    {
        spreadAskedFor = s;
        repaint();
    }
}

void MicroShiftVis::paint(juce::Graphics& g)
{
    const auto s = spread.load(std::memory_order_relaxed);
    if (s != keptSpread)
    {
        keptSpread = s;
        kept.forget();
    }
    kept.draw(g, getWidth(), getHeight(),
              [this, s](juce::Graphics& pg)
              {
                  drawStretched(pg, base, getLocalBounds());
                  const auto half = getWidth() / 2;
                  const auto cx = half - 298;
                  const auto d = static_cast<int>(half * s);
                  drawStretched(pg, ghostPeacock, {cx - d, 219, 596, 590});
                  drawStretched(pg, ghostPeacock, {cx + d, 219, 596, 590});
                  drawStretched(pg, peacock, {cx, 219, 596, 590});
              });
}

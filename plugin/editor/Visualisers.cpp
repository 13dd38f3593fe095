/*
 * Draws and animates the screen's visualisers. Three of them step a phase, a shear or an angle on
 * a timer and repaint from it. The Canyon and Micro Pitch Shift ones instead listen to parameters:
 * the callback stores a value in an atomic, the timer asks for a repaint when that value has
 * changed, and paint drops its kept picture when it was made for another value. Paint methods put
 * what lies behind the component first, then the still layers, then whatever moves.
 */
#include "Visualisers.h"

#include "CRTComponent.h"
#include "EditorImages.h"
#include "PluginProcessor.h"

#include <BinaryData.h>

#include <algorithm>
#include <cmath>

namespace
{
juce::RangedAudioParameter* wheelOf(PluginProcessor& processor)
{
    return processor.apvts->getParameter("WHEEL");
}

// A null parameter reads as 0, which leaves the timers at their slowest speed rather than stopped.
float valueOf(const juce::RangedAudioParameter* parameter) noexcept
{
    return parameter != nullptr ? parameter->getValue() : 0.0f;
}

void drawStretched(juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> bounds)
{
    g.drawImage(image, bounds.toFloat(), juce::RectanglePlacement::stretchToFit);
}

// On the screen, a visualiser's still picture starts with what lies under it there, so that the
// visualiser is opaque and its ticks repaint it alone.
// Returns whether that covers every pixel.
bool paintBehind(const juce::Component& vis, juce::Graphics& g)
{
    // With no parent, or a parent of another type, nothing is painted and the answer is false, so
    // the caller must treat its picture as having see-through pixels.
    if (auto* screen = dynamic_cast<CRTComponent*>(vis.getParentComponent()))
        return screen->paintBehind(g, vis);
    return false;
}

// The grid sheared sideways by `shear` about the line y = halfHeight, laid over the still picture,
// made from both kept at the picture's scale: a horizontal shear moves each row of pixels as a
// whole, so each row is its grid row moved by a fraction of a pixel (the two nearest pixels
// mixed), which is far cheaper than resampling the full-size grid through the transform.
// Where the still picture covers every pixel, the result has no alpha: drawn, it is then copied
// rather than blended.
template <typename OutPixel>
void composeRows(juce::Image& out, const QMKeptPicture& still, const juce::Image& grid, float shear,
                 float halfHeight);

void composeSheared(juce::Image& out, const QMKeptPicture& still, const juce::Image& grid, float shear,
                    float halfHeight, bool opaque)
{
    const auto format = opaque ? juce::Image::RGB : juce::Image::ARGB;
    const auto& base = still.getImage();
    // `out` is reused from paint to paint and replaced only when size or format differ. The new
    // image is not cleared, since composeRows writes every one of its pixels. It is a software
    // image because composeRows steps through its rows as packed OutPixel values.
    if (out.getWidth() != base.getWidth() || out.getHeight() != base.getHeight() || out.getFormat() != format)
        out = juce::Image(format, base.getWidth(), base.getHeight(), false, juce::SoftwareImageType());
    if (opaque)
        composeRows<juce::PixelRGB>(out, still, grid, shear, halfHeight);
    else
        composeRows<juce::PixelARGB>(out, still, grid, shear, halfHeight);
}

template <typename OutPixel>
void composeRows(juce::Image& out, const QMKeptPicture& still, const juce::Image& grid, float shear,
                 float halfHeight)
{
    const auto& base = still.getImage();
    // The still picture sets the size for all three images. The grid must be at least as large, as
    // its rows are read with the same x and y.
    const int w = base.getWidth(), h = base.getHeight();

    const auto toPicture = still.toPicture();
    const auto fromPicture = toPicture.inverted();
    const juce::Image::BitmapData from(base, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData lines(grid, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData to(out, juce::Image::BitmapData::writeOnly);
    const juce::PixelARGB clear(0, 0, 0, 0);
    for (int y = 0; y < h; ++y)
    {
        // The row's centre in the component's coordinates gives its move, in picture pixels.
        auto ux = 0.0f, uy = static_cast<float>(y) + 0.5f;
        fromPicture.transformPoint(ux, uy);
        // The distance from the middle line is in component units, and mat00 turns the resulting
        // shift into picture pixels. For shear 0.25, scale 2 and a row 10.3 units above the
        // middle, at = 0.25 * 10.3 * 2 = 5.15, so result pixel x takes its colour from grid
        // position x + 5.15.
        const auto at = -static_cast<double>(shear) * static_cast<double>(uy - halfHeight) *
                        static_cast<double>(toPicture.mat00);
        // Floor, not truncation, keeps the fraction positive for shifts to either side: 5.15 gives
        // whole 5 and amount 38, while -2.3 gives whole -3 and amount 179.
        auto whole = static_cast<int>(std::floor(at));
        auto amount = static_cast<juce::uint32>(std::lround((at - whole) * 256.0));
        // Rounding can yield 256 for a fraction just under 1. That is the next whole pixel with no
        // mixing, and amount stays within 0 to 255.
        if (amount > 255)
        {
            ++whole;
            amount = 0;
        }
        const auto* stillRow = reinterpret_cast<const juce::PixelARGB*>(from.getLinePointer(y));
        const auto* gridRow = reinterpret_cast<const juce::PixelARGB*>(lines.getLinePointer(y));
        auto* outRow = reinterpret_cast<OutPixel*>(to.getLinePointer(y));
        // Beyond the grid's sides a pixel counts as transparent, so the grid's edge fades into the
        // still picture instead of reading outside the row.
        auto gridAt = [&](int x) { return x >= 0 && x < w ? gridRow[x] : clear; };
        auto mix = [&](int x, juce::PixelARGB left, juce::PixelARGB right)
        {
            auto q = stillRow[x];
            // Most of the grid is empty: the still picture shows through unchanged.
            if ((left.getNativeARGB() | right.getNativeARGB()) != 0)
            {
                // The two grid pixels are mixed first and the result is blended over the still
                // pixel once. `left` is a by-value copy, so the grid itself is not changed.
                left.tween(right, amount);
                q.blend(left);
            }
            outRow[x].set(q);
        };
        // Where both pixels lie on the grid, without the tests of the edges.
        const int inFrom = juce::jlimit(0, w, -whole), inTo = juce::jlimit(inFrom, w, w - 1 - whole);
        for (int x = 0; x < inFrom; ++x)
            mix(x, gridAt(x + whole), gridAt(x + whole + 1));
        for (int x = inFrom; x < inTo; ++x)
            mix(x, gridRow[x + whole], gridRow[x + whole + 1]);
        for (int x = inTo; x < w; ++x)
            mix(x, gridAt(x + whole), gridAt(x + whole + 1));
    }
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

// Maps a phase of 0 to 2 pi onto the 100 cells of the sheet, counting down as the phase grows:
// 15.915494 is 100 / (2 pi), so phase 0 gives 99 and phase 1 gives 99 - 15 = 84.
int OrvaniVis::spriteIndex(float phase) noexcept
{
    const auto k = 99 - static_cast<int>(phase * 15.915494f);
    // The timer wraps only above 2 pi, so a phase right at the top can come out as -1 and is held
    // at cell 0.
    return juce::jlimit(0, 99, k);
}

void OrvaniVis::timerCallback()
{
    // Taken before the phase moves, to compare with the cell after it. One cell spans about 0.063
    // of phase, so at WHEEL 0, with steps of 0.02, roughly every third tick changes the cell; at
    // WHEEL 1, with steps of 0.08, every tick does.
    const auto shown = spriteIndex(phase);
    phase += valueOf(wheel) * 0.06f + 0.02f;
    // Subtracting rather than resetting keeps the remainder, so the speed stays even across the
    // wrap. A step is far below 2 pi, so once is enough.
    if (phase > orvani::twoPi)
        phase -= orvani::twoPi;
    // Only the cell moves, and only when another one is shown.
    if (spriteIndex(phase) != shown)
        repaint(cellBounds());
}

// This must enclose the place where paint draws the cell. If one of the two changes its placing or
// size, the other has to follow, or parts of the old cell stay on the screen.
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
                            paintBehind(*this, pg);
                            drawStretched(pg, background, getLocalBounds());
                        });
    const auto k = spriteIndex(phase);
    // Ten cells to a row: k = 84 is column 4 of row 8. The clipped image refers to the sheet's
    // pixels rather than copying them.
    const auto cell =
        spriteSheet.getClippedImage({cellWidth * (k % 10), cellHeight * (k / 10), cellWidth, cellHeight});
    // doNotResize without an alignment flag centres the cell at its own size, which is what
    // cellBounds assumes.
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
    // At WHEEL 0.5 a tick moves the shear by 0.0019, at WHEEL 0 by 0.001, so the grid keeps moving
    // with the wheel fully down.
    shear += (valueOf(wheel) * 0.0018f + 0.001f) * direction;
    if (shear > 0.5f || !(shear >= -0.5f))
        direction = -direction;
    repaint();
}

void SingularityVis::paint(juce::Graphics& g)
{
    if (g.isClipEmpty())
        return;
    auto paintBase = [this](juce::Graphics& pg)
    {
        // The answer outlives this call in a member: paints that reuse the kept base still need it
        // to choose the format of the composed picture.
        baseCoversAll = paintBehind(*this, pg);
        drawStretched(pg, starField, getLocalBounds());
        drawStretched(pg, frameImage, getLocalBounds());
    };
    auto paintGrid = [this](juce::Graphics& pg) { drawStretched(pg, grid, getLocalBounds()); };
    const auto halfHeight = static_cast<float>(getHeight() / 2.0);
    // The base comes first, so baseCoversAll is set before composeSheared reads it. Both kept
    // pictures must be available; if one is not, the code below draws everything directly.
    if (keptBase.make(g, getWidth(), getHeight(), paintBase) &&
        keptGrid.make(g, getWidth(), getHeight(), paintGrid))
    {
        composeSheared(composed, keptBase, keptGrid.getImage(), shear, halfHeight, baseCoversAll);
        // The composed picture has the kept base's pixel size, so keptBase can place it just as it
        // would place its own image.
        keptBase.drawAsPicture(g, composed);
        return;
    }
    // The base goes down before the transform is added, because the transform applies to
    // everything drawn after it.
    paintBase(g);
    // Moves the middle line to y = 0, shears, and moves it back, so a point shifts by shear * (y -
    // halfHeight). At height 600 and shear 0.5 the top edge moves 150 to the left and the middle
    // stays put.
    g.addTransform(juce::AffineTransform::translation(0.0f, -halfHeight)
                       .sheared(shear, 0.0f)
                       .translated(0.0f, halfHeight));
    paintGrid(g);
}

//==============================================================================
FlangeVis::FlangeVis(PluginProcessor& p)
    : processor(p), wheel(wheelOf(p)),
      staticPart(orvani::softwareImage(BinaryData::Death_flange_crt_static_part_png,
                                       BinaryData::Death_flange_crt_static_part_pngSize)),
      movingPart(orvani::softwareImage(BinaryData::Death_flange_crt_moving_part_png,
                                       BinaryData::Death_flange_crt_moving_part_pngSize)),
      reach(reachOf(movingPart))
{
    startTimer(orvani::visualiserTimerMs);
}

// Runs in the constructor's initialiser list on movingPart, so the class must declare movingPart
// before reach. It looks at every pixel, which is affordable once but not per paint. A fully
// transparent picture gives 0.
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
                // Of a pixel's two vertical edges the one further from the centre counts. In a
                // picture 600 wide, pixel 0 has distances 300 and 299 and gives 300, as does pixel
                // 599.
                const auto dx =
                    std::max(std::abs(static_cast<float>(x) - cx), std::abs(static_cast<float>(x + 1) - cx));
                const auto dy =
                    std::max(std::abs(static_cast<float>(y) - cy), std::abs(static_cast<float>(y + 1) - cy));
                // Squares are enough for comparing; the single root is taken at the end.
                farthest = std::max(farthest, dx * dx + dy * dy);
            }
    return std::sqrt(farthest);
}

// reach is measured in the picture's own pixels but used here in component units. The bounds
// therefore hold only while paint does not enlarge the moving part and keeps its centre on
// turningCentre.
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
    // A full turn takes about 6283 ticks, some 250 seconds, at WHEEL 0 and about 838 ticks, some
    // 34 seconds, at WHEEL 1.
    angle += valueOf(wheel) * 0.0065f + 0.001f;
    if (angle > orvani::twoPi)
        angle -= orvani::twoPi;
    // The rectangle does not depend on the angle, so one repaint covers both the old position and
    // the new one.
    repaint(turningBounds());
}

void FlangeVis::paint(juce::Graphics& g)
{
    keptStaticPart.draw(g, getWidth(), getHeight(),
                        [this](juce::Graphics& pg)
                        {
                            paintBehind(*this, pg);
                            drawStretched(pg, staticPart, getLocalBounds());
                        });
    // Fixed coordinates of the turning part: they do not follow the component's size.
    const juce::Rectangle<float> area(365.0f, 0.0f, 596.0f, 590.0f);
    // Fits the whole picture into the area with its proportions kept. The rotation is applied
    // after this, so its centre is in the component's coordinates.
    const auto placed = juce::RectanglePlacement(juce::RectanglePlacement::centred)
                            .getTransformToFit(movingPart.getBounds().toFloat(), area);
    const auto turned =
        placed.followedBy(juce::AffineTransform::rotation(angle, turningCentre.x, turningCentre.y));
    // `part` may be smaller than movingPart, so the draw below first scales it back to the full
    // size, and `placed` and `turned` can ignore which of the two is used. The factors come from
    // the real sizes, not from 1 / scale, because the copy's size was rounded to whole pixels.
    const auto& part = movingPartAt(g.getInternalContext().getPhysicalPixelScaleFactor());
    // Turned from a copy already at about the window's scale, each pixel mixes near neighbours of
    // a picture that fits the cache, rather than ones far apart in the full-size picture.
    g.drawImageTransformed(
        part, juce::AffineTransform::scale(
                  static_cast<float>(movingPart.getWidth()) / static_cast<float>(part.getWidth()),
                  static_cast<float>(movingPart.getHeight()) / static_cast<float>(part.getHeight()))
                  .followedBy(turned));
}

// Returns the full picture or a member that is replaced when the scale changes, so the reference
// should not be held beyond the current paint.
const juce::Image& FlangeVis::movingPartAt(float scale)
{
    // Written as a negation so that NaN, like zero and negative scales, falls back to the full
    // picture. From 1 upwards a copy would gain nothing.
    if (!(scale > 0.0f && scale < 1.0f))
        return movingPart;
    // One copy is kept, for the last scale asked for; drawing alternately at two scales would
    // remake it every time.
    if (scale != scaledPartScale)
    {
        // At least one pixel each way, so the image is valid and paint never divides by zero.
        const auto w = juce::jmax(1, juce::roundToInt(static_cast<float>(movingPart.getWidth()) * scale));
        const auto h = juce::jmax(1, juce::roundToInt(static_cast<float>(movingPart.getHeight()) * scale));
        // Cleared to transparent first, as the moving part is blended onto it.
        scaledPart = juce::Image(juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        juce::Graphics pg(scaledPart);
        pg.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
        drawStretched(pg, movingPart, scaledPart.getBounds());
        scaledPartScale = scale;
    }
    return scaledPart;
}

//==============================================================================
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

// Maps WHEEL from 0..1 to a zoom of 0.5..1. Relaxed order is enough because the number stands
// alone and no other data is handed over with it.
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
    if (z != zoomAskedFor)
    {
        // Remembers the request, not the paint, so an unchanged value asks for one repaint only.
        // Paint compares against keptZoom on its own, as it can also be called for other reasons.
        zoomAskedFor = z;
        repaint();
    }
}

// The part of the picture to show, anchored at the bottom right and cut by 2 pixels on each side.
// For 800 x 600, zoom 0.5 gives x 402, y 302, 396 x 296, and zoom 1 gives 2, 2, 796 x 596. Sizes
// too small for the margin end at 0 instead of going negative.
juce::Rectangle<int> CanyonVis::window(int width, int height, double z) noexcept
{
    const auto w = static_cast<double>(width), h = static_cast<double>(height);
    const auto x = static_cast<int>(w - w * z), y = static_cast<int>(h - h * z);
    const auto ww = static_cast<int>(w * z), hh = static_cast<int>(h * z);
    return {x + 2, y + 2, juce::jmax(0, ww - 4), juce::jmax(0, hh - 4)};
}

void CanyonVis::paint(juce::Graphics& g)
{
    // Loaded once and passed to the lambda by value: a change from another thread during the paint
    // cannot make the kept picture disagree with keptZoom.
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
                  paintBehind(*this, pg);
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
    // Done once here, so each repaint draws the faint copies without applying an opacity.
    ghostPeacock.multiplyAllAlphas(0.35f);
    for (const auto position : {orvani::wheelPosition, orvani::knob1Position})
        processor.getParameters()[position]->addListener(this);
    startTimer(orvani::visualiserTimerMs);
}

MicroShiftVis::~MicroShiftVis()
{
    // The same two positions as in the constructor; a listener left behind would be called after
    // the object is gone.
    for (const auto position : {orvani::wheelPosition, orvani::knob1Position})
        processor.getParameters()[position]->removeListener(this);
    stopTimer();
}

// The new value is ignored because the spread needs both parameters, whichever of them moved.
void MicroShiftVis::parameterValueChanged(int parameterIndex, float)
{
    // Any thread: read the two values through their atomic getters and store only.
    if (parameterIndex != orvani::wheelPosition && parameterIndex != orvani::knob1Position)
        return;
    const auto& parameters = processor.getParameters();
    // For Micro Pitch Shift: SHIFT (KNOB1) times MIX (WHEEL).
    const auto knob1 = parameters[orvani::knob1Position]->getValue();
    const auto wheel = parameters[orvani::wheelPosition]->getValue();
    // Both values are normalised, so the product lies in 0..1: 0.5 times 0.4 gives 0.2, and either
    // at 0 closes the spread.
    spread.store(static_cast<double>(knob1) * static_cast<double>(wheel), std::memory_order_relaxed);
}

void MicroShiftVis::parameterGestureChanged(int, bool) {}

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
        // Set together with forget, so the drawing below is made afresh for `s` and later paints
        // can reuse it.
        keptSpread = s;
        kept.forget();
    }
    kept.draw(g, getWidth(), getHeight(),
              [this, s](juce::Graphics& pg)
              {
                  paintBehind(*this, pg);
                  drawStretched(pg, base, getLocalBounds());
                  const auto half = getWidth() / 2;
                  // 298 is half the peacock's width of 596, which centres it. For a component 1000
                  // wide cx is 202, and a spread of 0.2 gives d = 100, placing the ghosts at 102
                  // and 302.
                  const auto cx = half - 298;
                  const auto d = static_cast<int>(half * s);
                  drawStretched(pg, ghostPeacock, {cx - d, 219, 596, 590});
                  drawStretched(pg, ghostPeacock, {cx + d, 219, 596, 590});
                  // Drawn last so that it covers the ghosts where they overlap; with a spread of 0
                  // all three share one place.
                  drawStretched(pg, peacock, {cx, 219, 596, 590});
              });
}

// The frame's pictures (header, footer, logo menu, dialogs, preset panel) and the card chooser's
// icons. They are cream line icons on transparent ground for the 0xff222222 bars; the menu and
// the buttons fade them with their own opacity.
#include "Pictures.h"

#include <cmath>

namespace art
{
namespace
{
using juce::Graphics;
using juce::Path;
using juce::Point;
using juce::Rectangle;

// Shared by the drawing functions below, so a change here recolours the line icons, marks and
// lettering together. The greys of the panel, the notice dot and the screen's colours are set
// apart from it.
const auto ink = colours::cream;

// Rounded ends reach half the width past each end of the path, which refreshArrows relies on its
// arrow heads to cover.
juce::PathStrokeType roundStroke(float width)
{
    return juce::PathStrokeType(width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
}

// The maker's mark: a quill nib over a short baseline, inside the given box.
Path quill(Rectangle<float> box)
{
    // The points are fractions of the box, from 0 to 1 with y pointing down, so one outline serves
    // marks of different sizes and proportions.
    Path p;
    // Vane of the feather, slanted to the upper right.
    p.startNewSubPath(0.10f, 0.92f);
    p.cubicTo(0.18f, 0.55f, 0.45f, 0.18f, 0.92f, 0.04f);
    p.cubicTo(0.80f, 0.30f, 0.62f, 0.62f, 0.28f, 0.80f);
    // These two lines cut a narrow notch back into the vane before the path closes at the foot.
    p.lineTo(0.44f, 0.56f);
    p.lineTo(0.22f, 0.74f);
    p.closeSubPath();
    // Scaling has to come before the move, or the box's position would be scaled too. For the
    // header's box (6, 8, 56, 60) the foot at (0.10, 0.92) lands on (11.6, 63.2).
    p.applyTransform(
        juce::AffineTransform::scale(box.getWidth(), box.getHeight()).translated(box.getPosition()));
    return p;
}

void quillMark(Graphics& g, Rectangle<float> box)
{
    g.setColour(ink);
    g.fillPath(quill(box));
    // The baseline fills the lowest 5% of the box. In the header that is y 65 to 68, just clear of
    // the nib's foot at 63.2.
    g.fillRoundedRectangle(box.getX() + box.getWidth() * 0.02f, box.getBottom() - box.getHeight() * 0.05f,
                           box.getWidth() * 0.55f, box.getHeight() * 0.05f, 1.0f);
}

juce::Image headerLogo()
{
    auto image = makeImage(323, 75);
    Graphics g(image);
    quillMark(g, {6.0f, 8.0f, 56.0f, 60.0f});
    g.setColour(ink);
    // The mark's box ends at x 62 and the lettering starts at 72. The text area runs to 322 in a
    // picture 323 wide, so a larger font or wider kerning has little room, and the final false
    // means no ellipsis if it doesn't fit.
    g.setFont(interBold(34.0f).withExtraKerningFactor(0.06f));
    g.drawText("QUILLMARCH", Rectangle<float>(72.0f, 0.0f, 250.0f, 75.0f), juce::Justification::centredLeft,
               false);
    return image;
}

juce::Image footerLogo()
{
    auto image = makeImage(84, 75);
    Graphics g(image);
    quillMark(g, {12.0f, 7.0f, 60.0f, 62.0f});
    return image;
}

// Two arrows chasing each other round a circle.
void refreshArrows(Graphics& g, Point<float> c, float r, float width)
{
    g.setColour(ink);
    for (int half = 0; half < 2; ++half)
    {
        // JUCE measures arc angles clockwise from twelve o'clock. The halves run from 0.35 to
        // about 2.74 and from about 3.49 to 5.88 radians, which leaves a gap of 0.75 after each
        // for its arrow head.
        const float start = juce::MathConstants<float>::pi * static_cast<float>(half) + 0.35f;
        const float end = start + juce::MathConstants<float>::pi - 0.75f;
        Path arc;
        arc.addCentredArc(c.x, c.y, r, r, 0.0f, start, end, true);
        g.strokePath(arc, roundStroke(width));
        // Because zero is at the top, x takes the sine and y the negated cosine. The usual cos/sin
        // pair would put the head a quarter turn away from the arc's end.
        const Point<float> tip{c.x + r * std::sin(end), c.y - r * std::cos(end)};
        // The tangent points the way the arc travels and the normal points out from the centre;
        // both have length 1, so the factors below are plain multiples of the stroke width.
        const Point<float> tangent{std::cos(end), std::sin(end)};
        const Point<float> normal{std::sin(end), -std::cos(end)};
        Path head;
        // At width 6 the point reaches 10.8 pixels ahead, about 0.45 radians at radius 24, so it
        // stays inside the 0.75 gap. The base lies 3.6 pixels behind the arc's end and hides the
        // rounded cap.
        head.addTriangle(tip + tangent * (width * 1.8f),
                         tip + normal * (width * 1.6f) - tangent * width * 0.6f,
                         tip - normal * (width * 1.6f) - tangent * width * 0.6f);
        g.fillPath(head);
    }
}

juce::Image updateIcon()
{
    auto image = makeImage(90, 75);
    Graphics g(image);
    refreshArrows(g, {45.0f, 37.5f}, 24.0f, 6.0f);
    return image;
}

juce::Image updateNotification()
{
    auto image = makeImage(96, 75);
    Graphics g(image);
    refreshArrows(g, {44.0f, 39.5f}, 24.0f, 6.0f);
    // The notice: a warm dot at the upper right.
    g.setColour(juce::Colour(0xff222222));
    // This disc has the bar's own colour and the same centre as the dot, leaving a 3 pixel rim
    // around it. It must be painted first, and on a bar of another colour the rim would show.
    g.fillEllipse(66.0f, 4.0f, 26.0f, 26.0f);
    g.setColour(juce::Colour(0xffffa94d));
    g.fillEllipse(69.0f, 7.0f, 20.0f, 20.0f);
    return image;
}

juce::Image manualIcon()
{
    auto image = makeImage(66, 75);
    Graphics g(image);
    // An open book seen from the front: two pages and the spine.
    g.setColour(ink);
    Path left, right;
    // The page is left open along the spine, which is drawn once as its own line further down.
    left.startNewSubPath(33.0f, 20.0f);
    left.quadraticTo(20.0f, 12.0f, 5.0f, 15.0f);
    left.lineTo(5.0f, 58.0f);
    left.quadraticTo(20.0f, 55.0f, 33.0f, 63.0f);
    right = left;
    // Mirrors x to 66 - x, so the outer edge at 5 goes to 61 while the spine at 33 stays put. The
    // 66 is both the picture's width and twice the spine's x; these have to change together.
    right.applyTransform(juce::AffineTransform::scale(-1.0f, 1.0f).translated(66.0f, 0.0f));
    g.strokePath(left,
                 juce::PathStrokeType(5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.strokePath(right,
                 juce::PathStrokeType(5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.drawLine(33.0f, 20.0f, 33.0f, 63.0f, 4.0f);
    for (int i = 0; i < 3; ++i)
    {
        // Three text lines at y 28, 37 and 46, each dropping 2 pixels towards the spine. The right
        // page's x values are the left ones mirrored: 12 and 26 become 54 and 40.
        const float y = 28.0f + 9.0f * static_cast<float>(i);
        g.drawLine(12.0f, y, 26.0f, y + 2.0f, 2.5f);
        g.drawLine(40.0f, y + 2.0f, 54.0f, y, 2.5f);
    }
    return image;
}

juce::Image aboutIcon()
{
    auto image = makeImage(75, 75);
    Graphics g(image);
    g.setColour(ink);
    g.drawEllipse(6.0f, 6.0f, 63.0f, 63.0f, 5.0f);
    g.fillEllipse(33.0f, 18.0f, 9.0f, 9.0f);
    g.fillRoundedRectangle(33.5f, 32.0f, 8.0f, 26.0f, 3.0f);
    return image;
}

juce::Image crossIcon(int size, float width, bool ring)
{
    auto image = makeImage(size, size);
    Graphics g(image);
    const float s = static_cast<float>(size);
    g.setColour(ink);
    // With a ring the cross shrinks to the middle third: at size 72 it runs from about 23.8 to
    // 48.2, well inside the circle. Without one it fills the picture, inset by the stroke width so
    // that its corners aren't cut off.
    const float m = ring ? s * 0.33f : width;
    g.drawLine(m, m, s - m, s - m, width);
    g.drawLine(s - m, m, m, s - m, width);
    if (ring)
        g.drawEllipse(width, width, s - 2.0f * width, s - 2.0f * width, width);
    return image;
}

juce::Image presetPanelBackground()
{
    auto image = makeImage(750, 74);
    Graphics g(image);
    // The outline is 2 pixels wide and centred on this rectangle's edge, so it reaches 1 pixel
    // outwards. The inset of 1.5 keeps it whole.
    const auto r = image.getBounds().toFloat().reduced(1.5f);
    g.setColour(juce::Colour(0xff161616));
    g.fillRoundedRectangle(r, 14.0f);
    g.setColour(juce::Colour(0xff3a3937));
    g.drawRoundedRectangle(r, 14.0f, 2.0f);
    // Faint dividers where the panel puts the heart (left) and the arrows (right).
    g.setColour(juce::Colour(0xff2c2b29));
    g.fillRect(96.0f, 14.0f, 2.0f, 46.0f);
    g.fillRect(652.0f, 14.0f, 2.0f, 46.0f);
    return image;
}

// The box bounds the centre line of the stroke, not the painted shape. The mitred tip and the
// rounded ends go beyond it, so callers must leave a margin.
juce::Image chevron(int width, int height, Rectangle<float> box, bool up, float stroke)
{
    auto image = makeImage(width, height);
    Graphics g(image);
    Path p;
    if (up)
    {
        p.startNewSubPath(box.getX(), box.getBottom());
        p.lineTo(box.getCentreX(), box.getY());
        p.lineTo(box.getRight(), box.getBottom());
    }
    else
    {
        p.startNewSubPath(box.getX(), box.getY());
        p.lineTo(box.getCentreX(), box.getBottom());
        p.lineTo(box.getRight(), box.getY());
    }
    g.setColour(ink);
    g.strokePath(p,
                 juce::PathStrokeType(stroke, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
    return image;
}

juce::Image sideArrow(bool left)
{
    auto image = makeImage(87, 99);
    Graphics g(image);
    Path p;
    // The two arrows mirror each other across the width of 87: 60 pairs with 27, and 24 with 63.
    // The mitred tip reaches about 7 pixels past x1.
    const float x0 = left ? 60.0f : 27.0f, x1 = left ? 24.0f : 63.0f;
    p.startNewSubPath(x0, 14.0f);
    p.lineTo(x1, 49.5f);
    p.lineTo(x0, 85.0f);
    g.setColour(ink);
    g.strokePath(p,
                 juce::PathStrokeType(10.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
    return image;
}

Path heartPath(Rectangle<float> b)
{
    Path p;
    const float w = b.getWidth(), h = b.getHeight();
    // Starts at the bottom point, climbs the left side to the dip at 24% of the height, then
    // returns down the right. The right half's x factors are 1 minus the left's, so an edit to one
    // side needs its twin.
    p.startNewSubPath(b.getX() + w * 0.5f, b.getY() + h * 0.96f);
    p.cubicTo(b.getX() + w * 0.12f, b.getY() + h * 0.68f, b.getX() - w * 0.02f, b.getY() + h * 0.38f,
              b.getX() + w * 0.1f, b.getY() + h * 0.16f);
    p.cubicTo(b.getX() + w * 0.22f, b.getY() - h * 0.04f, b.getX() + w * 0.46f, b.getY() + h * 0.02f,
              b.getX() + w * 0.5f, b.getY() + h * 0.24f);
    p.cubicTo(b.getX() + w * 0.54f, b.getY() + h * 0.02f, b.getX() + w * 0.78f, b.getY() - h * 0.04f,
              b.getX() + w * 0.9f, b.getY() + h * 0.16f);
    p.cubicTo(b.getX() + w * 1.02f, b.getY() + h * 0.38f, b.getX() + w * 0.88f, b.getY() + h * 0.68f,
              b.getX() + w * 0.5f, b.getY() + h * 0.96f);
    p.closeSubPath();
    return p;
}

juce::Image heart(bool solid)
{
    auto image = makeImage(60, 56);
    Graphics g(image);
    // Both versions share this path. The outline's stroke is centred on it and so extends 2.25
    // pixels beyond the solid shape, within the 6 pixel margin.
    const auto p = heartPath({6.0f, 6.0f, 48.0f, 44.0f});
    g.setColour(ink);
    if (solid)
        g.fillPath(p);
    else
        g.strokePath(p,
                     juce::PathStrokeType(4.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    return image;
}

juce::Image aboutLogo()
{
    auto image = makeImage(815, 381);
    Graphics g(image);
    // A small tube screen with a phosphor trace, then the product's name and the maker's line.
    const Rectangle<float> tube(40.0f, 70.0f, 250.0f, 200.0f);
    g.setColour(juce::Colour(0xff3a3a37));
    g.fillRoundedRectangle(tube.expanded(16.0f), 42.0f);
    g.setColour(colours::glass);
    g.fillRoundedRectangle(tube, 34.0f);
    Path trace;
    for (int i = 0; i <= 100; ++i)
    {
        const float t = static_cast<float>(i) / 100.0f;
        const float x = tube.getX() + 24.0f + (tube.getWidth() - 48.0f) * t;
        // A fading sine of nearly two periods around the tube's middle, y 170. The minus sign
        // sends the first swing up, to about y 130; by the right end only about 3 pixels of
        // deflection remain.
        const float y = tube.getCentreY() - 52.0f * std::sin(t * 12.0f) * std::exp(-2.2f * t);
        if (i == 0)
            trace.startNewSubPath(x, y);
        else
            trace.lineTo(x, y);
    }
    glowStroke(g, trace, colours::phosphor, 4.0f, 1.3f);
    g.setColour(ink);
    g.setFont(interBold(124.0f).withExtraKerningFactor(0.04f));
    g.drawText("ORVANI", Rectangle<float>(330.0f, 50.0f, 485.0f, 170.0f), juce::Justification::centredLeft,
               false);
    g.setColour(ink.withAlpha(0.75f));
    g.setFont(interMedium(30.0f).withExtraKerningFactor(0.3f));
    g.drawText("CARD EFFECT UNIT", Rectangle<float>(336.0f, 214.0f, 480.0f, 40.0f),
               juce::Justification::centredLeft, false);
    g.setColour(colours::phosphor);
    g.fillRect(336.0f, 270.0f, 440.0f, 4.0f);
    g.setColour(ink.withAlpha(0.6f));
    g.setFont(interMedium(24.0f).withExtraKerningFactor(0.2f));
    g.drawText("QUILLMARCH", Rectangle<float>(336.0f, 290.0f, 480.0f, 34.0f),
               juce::Justification::centredLeft, false);
    return image;
}
} // namespace

void makeFramePictures(Output& out)
{
    out.save("frame", "QMHeaderLogo.png", headerLogo());
    out.save("frame", "QMFooterLogo.png", footerLogo());
    out.save("frame", "QMIconUpdate.png", updateIcon());
    out.save("frame", "QMHeaderUpdateNotification.png", updateNotification());
    out.save("frame", "QMIconManual.png", manualIcon());
    out.save("frame", "QMIconAbout.png", aboutIcon());
    out.save("frame", "QMIconX.png", crossIcon(38, 4.5f, false));
    out.save("frame", "QMHeaderPresetBG.png", presetPanelBackground());
    // The up chevron lies in the lower half of its picture and the down chevron in the upper
    // half, so that stacked in the panel they sit close to each other.
    out.save("frame", "QMIconArrowUp.png", chevron(118, 90, {40.0f, 52.0f, 38.0f, 20.0f}, true, 6.0f));
    // Mirrors the up chevron about the picture's middle, y 45. The mitre adds some 4.4 pixels to
    // each tip, so they reach about 47.6 and 42.4 and neither crosses the middle.
    out.save("frame", "QMIconArrowDown.png", chevron(118, 90, {40.0f, 18.0f, 38.0f, 20.0f}, false, 6.0f));
    out.save("frame", "QMHeaderIconHeartOutline.png", heart(false));
    out.save("frame", "QMHeaderIconHeartSolid.png", heart(true));
    // JUCE turns "__ABOUTLOGO__.png" into the resource name __ABOUTLOGO___png.
    out.save("frame", "__ABOUTLOGO__.png", aboutLogo());
}

void makeChooserPictures(Output& out)
{
    out.save("product", "Close_icon.png", crossIcon(72, 5.0f, true));
    out.save("product", "Left_arrow.png", sideArrow(true));
    out.save("product", "Right_arrow.png", sideArrow(false));
    // Both small chevrons use the same box, centred in the 31 by 28 picture, so only the direction
    // differs between them.
    out.save("product", "down_small.png", chevron(31, 28, {6.0f, 9.0f, 19.0f, 10.0f}, false, 3.5f));
    out.save("product", "up_small.png", chevron(31, 28, {6.0f, 9.0f, 19.0f, 10.0f}, true, 3.5f));
}
} // namespace art

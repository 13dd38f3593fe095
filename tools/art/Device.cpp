// The device face: background, switches, eject button, slot mask, knob and wheel filmstrips.
//
// The background is rendered by one function from a small state (switch positions, eject lamp),
// and the switch and eject pictures are crops of other renders of that same function, so they
// match the background pixel for pixel outside the moving part.
#include "Pictures.h"

#include "Layout.h"

#include <cmath>

namespace art
{
namespace layout
{
// Walks the superellipse by angle, with cosine and sine raised to 2/n = 0.2. At 45 degrees both
// factors are 0.7071^0.2, about 0.93, so the corners nearly fill the bounds, while the four
// extremes touch them exactly.
juce::Path tubeShape(juce::Rectangle<float> bounds)
{
    // |x/a|^n + |y/b|^n = 1
    constexpr float n = 10.0f;
    const auto c = bounds.getCentre();
    const float a = bounds.getWidth() * 0.5f, b = bounds.getHeight() * 0.5f;
    juce::Path p;
    constexpr int steps = 1440;
    for (int i = 0; i < steps; ++i)
    {
        const float t = juce::MathConstants<float>::twoPi * static_cast<float>(i) / steps;
        const float ct = std::cos(t), st = std::sin(t);
        // pow works on the absolute value because a negative base with a fractional exponent gives
        // NaN; copysign puts the quadrant back. The points are uneven: the first quarter-degree
        // step already climbs to 0.34 of b, along a side that is almost straight.
        const float x = a * std::copysign(std::pow(std::abs(ct), 2.0f / n), ct);
        const float y = b * std::copysign(std::pow(std::abs(st), 2.0f / n), st);
        if (i == 0)
            p.startNewSubPath(c.x + x, c.y + y);
        else
            p.lineTo(c.x + x, c.y + y);
    }
    p.closeSubPath();
    return p;
}

// Set in the coordinates of a 618 x 148 picture, with margins of 6 at the sides and 12 above and
// below. slotBezel draws this path and Maskinsert.png is made from it, so a change here moves both
// together.
juce::Path slotOpening()
{
    juce::Path p;
    p.addRoundedRectangle(6.0f, 12.0f, 606.0f, 124.0f, 14.0f);
    return p;
}

// A capsule, as the radius is half the width. Its centre is (9 + 34, 5 + 56) = (43, 61), the
// middle of the 86 x 122 masks; toggle subtracts the same two numbers, so change them together.
juce::Path switchRecess()
{
    juce::Path p;
    p.addRoundedRectangle(9.0f, 5.0f, 68.0f, 112.0f, 34.0f);
    return p;
}

// Leaves 6 pixels on all sides of the 105 x 76 mask, room for the 4-pixel outline stroke that
// makeDevicePictures adds.
juce::Path ejectButtonShape()
{
    juce::Path p;
    p.addRoundedRectangle(6.0f, 6.0f, 93.0f, 64.0f, 12.0f);
    return p;
}
} // namespace layout

namespace
{
using juce::Colour;
using juce::Graphics;
using juce::Path;
using juce::Point;
using juce::Rectangle;

// Layout rectangles are given in face coordinates, while the drawing below works in those of the
// background picture; positions taken from the layout pass through here first.
Rectangle<float> bgArea(Rectangle<int> faceArea)
{
    return layout::toBackground(faceArea).toFloat();
}

// A raised or sunk bevel around a path: light on the upper left, dark on the lower right.
void bevel(Graphics& g, const Path& path, float width, bool raised)
{
    const auto b = path.getBounds();
    const auto light = juce::Colours::white.withAlpha(raised ? 0.16f : 0.05f);
    const auto dark = juce::Colours::black.withAlpha(raised ? 0.55f : 0.7f);
    // Both gradient ends share one x, so the shade runs from the top edge to the bottom edge; a
    // sunk shape swaps the two ends. The stroke is centred on the path, so half its width falls
    // outside the shape.
    g.setGradientFill(juce::ColourGradient(raised ? light : dark, b.getX(), b.getY(), raised ? dark : light,
                                           b.getX(), b.getBottom(), false));
    g.strokePath(path, juce::PathStrokeType(width));
}

void screw(Graphics& g, Point<float> c, float angle)
{
    const float r = 13.0f;
    softShadow(
        g,
        [&]
        {
            Path p;
            p.addEllipse(c.x - r, c.y - r, 2 * r, 2 * r);
            return p;
        }(),
        {0, 2}, 4, 0.5f);
    g.setGradientFill(
        juce::ColourGradient(colours::metal, c.x - r, c.y - r, colours::metalDark, c.x + r, c.y + r, false));
    g.fillEllipse(c.x - r, c.y - r, 2 * r, 2 * r);
    g.setColour(juce::Colours::black.withAlpha(0.5f));
    g.drawEllipse(c.x - r, c.y - r, 2 * r, 2 * r, 1.5f);
    Path slotPath;
    // Built round the origin so that the rotation turns the slot about its own middle before it is
    // moved to the screw's centre.
    slotPath.addRectangle(-r * 0.75f, -1.8f, r * 1.5f, 3.6f);
    slotPath.applyTransform(juce::AffineTransform::rotation(angle).translated(c));
    g.setColour(juce::Colour(0xff2b2a28));
    g.fillPath(slotPath);
}

// Leaves its colour and font set on the Graphics, so code that draws after it has to set its own.
void legend(Graphics& g, const juce::String& text, Rectangle<float> area, float height,
            juce::Justification j = juce::Justification::centred)
{
    g.setColour(colours::legend);
    g.setFont(interBold(height).withExtraKerningFactor(0.12f));
    g.drawText(text, area, j, false);
}

// A metal toggle switch seen from the front: hex nut, bushing and a chrome lever pointing up
// (on) or down (off). centre is the bushing's centre.
void toggle(Graphics& g, Point<float> c, bool up)
{
    // Recess plate around the switch.
    Path recess = layout::switchRecess();
    // Puts the capsule's centre (43, 61) on the switch's centre, so that a crop of the switch area
    // lines up with the mask made from the same path.
    recess.applyTransform(juce::AffineTransform::translation(c.x - 43.0f, c.y - 61.0f));
    g.setColour(colours::recess.withAlpha(0.85f));
    g.fillPath(recess);
    bevel(g, recess, 2.0f, false);

    // Hex nut.
    Path nut;
    // Starting at 30 degrees from the top puts corners at the left and right and flat sides above
    // and below.
    nut.addPolygon(c, 6, 25.0f, juce::MathConstants<float>::pi / 6.0f);
    softShadow(g, nut, {0, 3}, 5, 0.6f);
    g.setGradientFill(juce::ColourGradient(colours::metal, c.x - 20, c.y - 22,
                                           colours::metalDark.darker(0.4f), c.x + 18, c.y + 24, false));
    g.fillPath(nut);
    g.setColour(juce::Colours::black.withAlpha(0.45f));
    g.strokePath(nut, juce::PathStrokeType(1.2f));
    // Bushing.
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff8d8a83), c.x - 12, c.y - 12,
                                           juce::Colour(0xff2d2c2a), c.x + 12, c.y + 12, false));
    g.fillEllipse(c.x - 14, c.y - 14, 28, 28);
    g.setColour(juce::Colour(0xff121212));
    g.fillEllipse(c.x - 7, c.y - 7, 14, 14);

    // Lever: a tapered chrome bat, seen foreshortened.
    const float dir = up ? -1.0f : 1.0f;
    // The ball's far edge is 44 + 10.5 = 54.5 from the centre and the recess ends at 56, so the
    // mask does not cut the lever off. A longer lever or a bigger ball has 1.5 pixels to spare.
    const Point<float> tip{c.x, c.y + dir * 44.0f};
    Path lever;
    lever.startNewSubPath(c.x - 6.5f, c.y);
    lever.lineTo(tip.x - 9.0f, tip.y);
    lever.lineTo(tip.x + 9.0f, tip.y);
    lever.lineTo(c.x + 6.5f, c.y);
    lever.closeSubPath();
    Path ball;
    ball.addEllipse(tip.x - 10.5f, tip.y - 10.5f, 21.0f, 21.0f);
    Path whole(lever);
    whole.addPath(ball);
    // Drawn before the lever and the ball are filled, so that neither part's shadow darkens the
    // other.
    softShadow(g, whole, {3, 6}, 6, 0.55f);
    {
        juce::ColourGradient grad(juce::Colour(0xff3e3d39), c.x - 10.0f, 0.0f, juce::Colour(0xff4a4944),
                                  c.x + 10.0f, 0.0f, false);
        // The gradient spans 20 pixels across the lever, so this highlight sits at -10 + 0.35 *
        // 20, or 3 pixels left of the middle. As it runs across and not along, it serves both
        // lever directions.
        grad.addColour(0.35, juce::Colour(0xfff1efe8));
        grad.addColour(0.55, juce::Colour(0xff9c9a93));
        g.setGradientFill(grad);
    }
    g.fillPath(lever);
    {
        // Radial, with its bright point up and to the left of the ball's centre, so the ball looks
        // round and lit from the same side as the nut.
        juce::ColourGradient grad(juce::Colour(0xfff6f4ee), tip.x - 4, tip.y - 5, juce::Colour(0xff3a3935),
                                  tip.x + 8, tip.y + 9, true);
        g.setGradientFill(grad);
    }
    g.fillPath(ball);
    g.setColour(juce::Colours::black.withAlpha(0.35f));
    g.strokePath(ball, juce::PathStrokeType(1.0f));
}

void knobScale(Graphics& g, Point<float> c)
{
    // Eleven ticks over the knob's 270-degree travel, longer at the ends and the middle.
    for (int i = 0; i <= 10; ++i)
    {
        // Tick 0 is at -135 degrees, tick 5 straight up and tick 10 at +135. The knob filmstrip
        // turns over the same range, so its first and last frames point at the end ticks.
        const float a = juce::degreesToRadians(-135.0f + 27.0f * static_cast<float>(i));
        const bool major = i == 0 || i == 5 || i == 10;
        const float r0 = 58.0f, r1 = major ? 70.0f : 65.0f;
        // Angles count clockwise from up while y grows downwards, hence (sin, -cos): 0 gives (0,
        // -1) and 90 degrees gives (1, 0).
        const Point<float> d{std::sin(a), -std::cos(a)};
        g.setColour(colours::legend.withAlpha(major ? 0.95f : 0.6f));
        g.drawLine(c.x + d.x * r0, c.y + d.y * r0, c.x + d.x * r1, c.y + d.y * r1, major ? 3.0f : 2.0f);
    }
    // Sunk ring the knob sits in.
    g.setColour(juce::Colours::black.withAlpha(0.45f));
    // The ring and the rim line below share a centre one pixel under c. At radius 50 the ring
    // shows round the knob's 45 and stays clear of the ticks, which start at 58.
    g.fillEllipse(c.x - 50, c.y - 49, 100, 100);
    g.setColour(juce::Colours::white.withAlpha(0.06f));
    g.drawEllipse(c.x - 51, c.y - 50, 102, 102, 1.5f);
}

void wheelHousing(Graphics& g, Rectangle<float> r)
{
    const auto outer = r.expanded(14.0f, 12.0f);
    Path frame;
    frame.addRoundedRectangle(outer, 16.0f);
    softShadow(g, frame, {0, 3}, 6, 0.5f);
    g.setGradientFill(juce::ColourGradient::vertical(colours::faceLight, outer.getY(), colours::faceDark,
                                                     outer.getBottom()));
    g.fillPath(frame);
    bevel(g, frame, 2.0f, true);
    Path window;
    window.addRoundedRectangle(r.expanded(2.0f), 11.0f);
    g.setColour(juce::Colours::black);
    g.fillPath(window);
    // Travel arrows either side of the window.
    for (int side = -1; side <= 1; side += 2)
    {
        const float x = side < 0 ? outer.getX() - 22.0f : outer.getRight() + 22.0f;
        const float y = r.getCentreY();
        Path arrow;
        // Multiplying by side mirrors the triangle: for side -1 the tip is at x - 9 and the base
        // at x + 6, so both arrows point away from the window.
        arrow.addTriangle(x + side * 9.0f, y, x - side * 6.0f, y - 9.0f, x - side * 6.0f, y + 9.0f);
        g.setColour(colours::legend.withAlpha(0.8f));
        g.fillPath(arrow);
    }
}

void screenBezel(Graphics& g)
{
    const auto scr = bgArea(layout::screen);
    const auto tube = layout::tubeShape(scr.reduced(6.0f));

    // The raised bezel block.
    Path block;
    block.addRoundedRectangle(scr.expanded(44.0f, 42.0f), 86.0f);
    softShadow(g, block, {0, 8}, 14, 0.6f);
    g.setGradientFill(juce::ColourGradient::vertical(juce::Colour(0xff33332f), scr.getY() - 42.0f,
                                                     juce::Colour(0xff1f1f1d), scr.getBottom() + 42.0f));
    g.fillPath(block);
    bevel(g, block, 3.0f, true);

    // Deep well stepping down to the glass.
    for (int i = 0; i < 4; ++i)
    {
        // The rings grow by 30, 23, 16 and 9 pixels beyond the glass, at alphas of 0.55 up to
        // 0.85. They overlap, so the well darkens in steps towards the glass.
        const float grow = 30.0f - 7.0f * static_cast<float>(i);
        const auto ring = layout::tubeShape(scr.reduced(6.0f).expanded(grow));
        g.setColour(juce::Colour(0xff141413).withAlpha(0.55f + 0.1f * static_cast<float>(i)));
        g.fillPath(ring);
    }
    bevel(g, layout::tubeShape(scr.reduced(6.0f).expanded(30.0f)), 2.0f, false);

    // The glass: nearly black with a faint phosphor cast and a soft reflection at the upper left.
    g.setColour(colours::glass);
    g.fillPath(tube);
    {
        g.saveState();
        // The clip keeps the wide strokes below from spilling onto the bezel. The half that
        // remains reaches 13 and 30 pixels inwards, so the outer 13 get both shades and the rim is
        // darkest.
        g.reduceClipRegion(tube);
        juce::ColourGradient shine(juce::Colours::white.withAlpha(0.07f), scr.getX() + 260.0f,
                                   scr.getY() + 140.0f, juce::Colours::transparentWhite, scr.getX() + 260.0f,
                                   scr.getY() + 640.0f, true);
        g.setGradientFill(shine);
        g.fillRect(scr);
        // Edge shade of the curved glass.
        g.setColour(juce::Colours::black.withAlpha(0.5f));
        g.strokePath(tube, juce::PathStrokeType(26.0f));
        g.setColour(juce::Colours::black.withAlpha(0.4f));
        g.strokePath(tube, juce::PathStrokeType(60.0f));
        g.restoreState();
    }
    g.setColour(juce::Colours::black);
    // Stroked after the clip is lifted, so that the line keeps its full width and covers the edge
    // between glass and well.
    g.strokePath(tube, juce::PathStrokeType(3.0f));
}

void slotBezel(Graphics& g)
{
    const auto s = bgArea(layout::slot);
    Path plate;
    plate.addRoundedRectangle(s.expanded(16.0f, 14.0f), 22.0f);
    softShadow(g, plate, {0, 4}, 8, 0.55f);
    g.setGradientFill(juce::ColourGradient::vertical(juce::Colour(0xff3b3b37), plate.getBounds().getY(),
                                                     juce::Colour(0xff1e1e1c),
                                                     plate.getBounds().getBottom()));
    g.fillPath(plate);
    bevel(g, plate, 2.5f, true);

    Path opening = layout::slotOpening();
    // Moves the shared opening to the slot's place, so the hole in the background and the slot
    // mask keep one outline.
    opening.applyTransform(juce::AffineTransform::translation(s.getPosition()));
    // Chamfer round the opening.
    g.setColour(juce::Colour(0xff0c0c0b));
    // Centred on the outline: the outer 5 pixels remain as the chamfer, and the fills that follow
    // cover the inner 5.
    g.strokePath(opening, juce::PathStrokeType(10.0f));
    g.setColour(juce::Colour(0xff050505));
    g.fillPath(opening);
    // The empty slot: a thin slit deep inside.
    g.setGradientFill(juce::ColourGradient::vertical(juce::Colour(0xff000000), s.getY() + 12.0f,
                                                     juce::Colour(0xff171715), s.getBottom() - 12.0f));
    g.fillPath(opening);
    g.setColour(juce::Colour(0xff000000));
    g.fillRoundedRectangle(s.getX() + 30.0f, s.getCentreY() - 5.0f, s.getWidth() - 60.0f, 10.0f, 5.0f);
    g.setColour(juce::Colours::white.withAlpha(0.05f));
    g.drawLine(s.getX() + 34.0f, s.getCentreY() + 7.0f, s.getRight() - 34.0f, s.getCentreY() + 7.0f, 1.5f);
    bevel(g, opening, 2.0f, false);
}

void ejectButton(Graphics& g, bool lit)
{
    const auto e = bgArea(layout::eject);
    Path button = layout::ejectButtonShape();
    // Uses the same path as the eject mask, so the lit crop and its mask agree on where the button
    // is.
    button.applyTransform(juce::AffineTransform::translation(e.getPosition()));
    const auto b = button.getBounds();
    // Well round the button.
    g.setColour(juce::Colour(0xff0b0b0a));
    g.fillRoundedRectangle(b.expanded(4.0f), 15.0f);
    // A lit button stands proud: its shadow falls further and its bevel is raised. Unlit, it sits
    // almost flush with a sunk bevel. The two renders therefore differ round the button's edge as
    // well as in the sign.
    softShadow(g, button, {0, lit ? 4.0f : 1.5f}, lit ? 5.0f : 2.0f, 0.7f);
    g.setGradientFill(
        juce::ColourGradient::vertical(lit ? juce::Colour(0xff4a4944) : juce::Colour(0xff363532), b.getY(),
                                       juce::Colour(0xff1d1d1b), b.getBottom()));
    g.fillPath(button);
    bevel(g, button, 2.0f, lit);

    // The eject sign: a triangle over a bar.
    const auto c = b.getCentre();
    Path sign;
    // The triangle runs from 20 above the centre to 3 below it and the bar from 9 to 16 below,
    // which leaves a gap of 6 between them.
    sign.addTriangle(c.x, c.y - 20.0f, c.x - 20.0f, c.y + 3.0f, c.x + 20.0f, c.y + 3.0f);
    sign.addRoundedRectangle(c.x - 20.0f, c.y + 9.0f, 40.0f, 7.0f, 2.0f);
    if (lit)
        glowFill(g, sign, juce::Colour(0xffffc46a), 1.2f);
    else
    {
        g.setColour(colours::legend.withAlpha(0.35f));
        g.fillPath(sign);
    }
}

// The slits start 18 apart and are 8 high, so the six take up 5 * 18 + 8 = 98 pixels. The area's
// height is not used: a shorter area does not reduce their number.
void vents(Graphics& g, Rectangle<float> area)
{
    for (int i = 0; i < 6; ++i)
    {
        const auto slotArea =
            Rectangle<float>(area.getX(), area.getY() + 18.0f * static_cast<float>(i), area.getWidth(), 8.0f);
        g.setColour(juce::Colour(0xff080808));
        g.fillRoundedRectangle(slotArea, 4.0f);
        g.setColour(juce::Colours::white.withAlpha(0.07f));
        g.drawLine(slotArea.getX() + 4, slotArea.getBottom() + 1, slotArea.getRight() - 4,
                   slotArea.getBottom() + 1, 1.0f);
    }
}

// The states are given by position, as in {true, false, true}, so reordering these members would
// silently change which control a render switches.
struct FaceState
{
    bool bypassOn = true;
    bool modeOn = true;
    bool ejectLit = false;
};

// Nothing but the state varies between calls: the texture seed and all positions are fixed. Two
// renders therefore differ just where a lever or the eject button is drawn, and crops of one can
// be laid over the other without a seam.
juce::Image renderBackground(const FaceState& state)
{
    using namespace layout;
    auto image = makeImage(backgroundWidth, backgroundHeight, false);
    // Has to come first: it writes opaque pixels straight into the image and would wipe out
    // anything already drawn.
    brushTexture(image, image.getBounds(), colours::face, 2, 11);
    Graphics g(image);
    const auto all = image.getBounds().toFloat();

    // Light falls from above: a vertical shade keeps rows uniform, which PNG likes.
    g.setGradientFill(juce::ColourGradient::vertical(juce::Colours::white.withAlpha(0.035f), 0.0f,
                                                     juce::Colours::black.withAlpha(0.18f), all.getBottom()));
    g.fillRect(all);

    // Edge of the face plate and its corner screws.
    Path edge;
    edge.addRoundedRectangle(all.reduced(10.0f), 34.0f);
    bevel(g, edge, 3.0f, true);
    g.setColour(juce::Colours::black.withAlpha(0.6f));
    g.strokePath(edge, juce::PathStrokeType(2.0f), juce::AffineTransform::translation(0.0f, 0.0f));
    g.setColour(juce::Colours::black);
    g.drawRect(all, 10.0f);
    screw(g, {42.0f, 44.0f}, 0.4f);
    screw(g, {all.getRight() - 42.0f, 44.0f}, 1.3f);
    screw(g, {42.0f, all.getBottom() - 44.0f}, 2.1f);
    screw(g, {all.getRight() - 42.0f, all.getBottom() - 44.0f}, 0.9f);

    screenBezel(g);

    // Control deck: a slightly sunk band behind the switches, wheel and knobs.
    const float deckTop = bgArea(knobs[0]).getY() - 48.0f;
    // The deck hangs from the first knob's top edge, 48 pixels above it, so it follows that knob
    // if the layout moves. Its height and side margins are fixed and do not follow.
    Path deck;
    deck.addRoundedRectangle(130.0f, deckTop, all.getWidth() - 260.0f, 232.0f, 26.0f);
    g.setColour(juce::Colours::black.withAlpha(0.22f));
    g.fillPath(deck);
    bevel(g, deck, 2.0f, false);

    toggle(g, bgArea(bypassSwitch).getCentre(), state.bypassOn);
    toggle(g, bgArea(modeSwitch).getCentre(), state.modeOn);
    legend(g, "BYPASS",
           bgArea(bypassSwitch)
               .withY(bgArea(bypassSwitch).getBottom() + 2.0f)
               .withHeight(26.0f)
               .expanded(20.0f, 0.0f),
           20.0f);
    legend(g, "MODE",
           bgArea(modeSwitch)
               .withY(bgArea(modeSwitch).getBottom() + 3.0f)
               .withHeight(26.0f)
               .expanded(20.0f, 0.0f),
           20.0f);
    // One ON serves both switches. withX and withWidth replace the widened box with one from the
    // bypass switch's left edge to the mode switch's right edge, so the word is centred between
    // them; this needs the bypass switch to be the left one.
    legend(g, "ON",
           bgArea(bypassSwitch)
               .withHeight(22.0f)
               .translated(0.0f, -24.0f)
               .expanded(60.0f, 0.0f)
               .withX(bgArea(bypassSwitch).getX())
               .withWidth(bgArea(modeSwitch).getRight() - bgArea(bypassSwitch).getX()),
           17.0f);

    wheelHousing(g, bgArea(wheel));
    legend(g, "WHEEL", bgArea(wheel).withY(bgArea(wheel).getY() - 42.0f).withHeight(26.0f), 20.0f);

    const char* knobNames[4] = {"1", "2", "3", "4"};
    for (int i = 0; i < 4; ++i)
    {
        const auto k = bgArea(knobs[i]);
        // The offset (51, 50) is the knob's centre within a frame of knobGrid.png. The two must
        // stay equal, or the knob would turn off-centre in its printed scale.
        knobScale(g, {k.getX() + 51.0f, k.getY() + 50.0f});
        legend(g, knobNames[i], Rectangle<float>(k.getX(), k.getBottom() + 9.0f, k.getWidth(), 26.0f), 22.0f);
    }

    slotBezel(g);
    ejectButton(g, state.ejectLit);
    legend(g, "EJECT",
           bgArea(eject).withY(bgArea(eject).getBottom() + 8.0f).withHeight(24.0f).expanded(10.0f, 0.0f),
           17.0f);
    legend(g, "INSERT CARD", bgArea(slot).withY(bgArea(slot).getBottom() + 18.0f).withHeight(26.0f), 18.0f);

    // Maker and product marks, left of the slot; vents and a pilot lamp to the right.
    const float brandY = bgArea(slot).getY() + 20.0f;
    g.setColour(colours::cream);
    g.setFont(interBold(70.0f).withExtraKerningFactor(0.08f));
    g.drawText("ORVANI", Rectangle<float>(150.0f, brandY, 370.0f, 82.0f), juce::Justification::centredLeft,
               false);
    g.setColour(colours::legend.withAlpha(0.75f));
    g.setFont(interMedium(17.0f).withExtraKerningFactor(0.25f));
    g.drawText("QUILLMARCH  CARD EFFECT UNIT", Rectangle<float>(154.0f, brandY + 84.0f, 370.0f, 24.0f),
               juce::Justification::centredLeft, false);
    g.setColour(colours::legend.withAlpha(0.5f));
    g.fillRect(154.0f, brandY + 116.0f, 355.0f, 2.0f);

    vents(g, {1330.0f, bgArea(slot).getY() + 18.0f, 250.0f, 110.0f});
    const Point<float> lamp{1606.0f, bgArea(slot).getY() + 40.0f};
    g.setColour(juce::Colour(0xff0a0a0a));
    g.fillEllipse(lamp.x - 12, lamp.y - 12, 24, 24);
    // The lamp does not depend on the state, so it glows in all renders. A glow of 1.5 raises the
    // halo's alphas to 0.18 and 0.375.
    glowFill(
        g,
        [&]
        {
            Path p;
            p.addEllipse(lamp.x - 7, lamp.y - 7, 14, 14);
            return p;
        }(),
        colours::phosphor, 1.5f);
    legend(g, "PWR", {lamp.x - 30.0f, lamp.y + 16.0f, 60.0f, 22.0f}, 15.0f);
    return image;
}

// Drawing the source at the negated corner brings the area to (0, 0) pixel for pixel, with no
// scaling. The result has an alpha channel, and parts of the area that lie outside the source stay
// transparent.
juce::Image crop(const juce::Image& source, juce::Rectangle<int> area)
{
    auto out = makeImage(area.getWidth(), area.getHeight());
    Graphics g(out);
    g.drawImageAt(source, -area.getX(), -area.getY());
    return out;
}

// A mask is grey with alpha: the shape in opaque mid-grey on transparent.
juce::Image maskOf(const Path& shape, int width, int height)
{
    // The shape is filled where it lies, without being moved, so it has to be in the mask's own
    // coordinates, as the layout shapes are. Its smoothed edge becomes partial alpha.
    auto out = makeImage(width, height);
    Graphics g(out);
    g.setColour(juce::Colour(0xff808080));
    g.fillPath(shape);
    return out;
}

// One knob frame: a black knurled knob turned to angle (radians, clockwise from up).
void drawKnob(Graphics& g, Point<float> c, float angle)
{
    // The knob fits its 102 x 105 frame with little to spare: centred at (51, 50), the body and
    // its shadow reach 45 + 4 + 4 = 53 down, to 103, and 49 to either side. Larger radii would be
    // cut by the frame's clip.
    const float rOuter = 45.0f, rCap = 33.0f;
    Path body;
    body.addEllipse(c.x - rOuter, c.y - rOuter, 2 * rOuter, 2 * rOuter);
    softShadow(g, body, {0.0f, 4.0f}, 4.0f, 0.8f);

    // Knurled skirt: 40 ridges that turn with the knob, lit from above.
    g.setColour(colours::knobBlack);
    g.fillPath(body);
    constexpr int ridges = 40;
    for (int i = 0; i < ridges; ++i)
    {
        const float a = angle + juce::MathConstants<float>::twoPi * static_cast<float>(i) / ridges;
        const Point<float> d{std::sin(a), -std::cos(a)};
        // Runs from 1 at the top to 0 at the bottom, which takes the ridge's alpha from 0.68 to
        // 0.18. It depends on where the ridge now stands, not on its number, so the light stays
        // put while the ridges turn.
        const float up = 0.5f + 0.5f * (-d.y);
        g.setColour(juce::Colour(0xff6a6a68).withAlpha(0.18f + 0.5f * up));
        g.drawLine(c.x + d.x * (rCap + 3.0f), c.y + d.y * (rCap + 3.0f), c.x + d.x * (rOuter - 1.0f),
                   c.y + d.y * (rOuter - 1.0f), 1.6f);
    }
    g.setColour(juce::Colours::black);
    g.drawEllipse(c.x - rOuter, c.y - rOuter, 2 * rOuter, 2 * rOuter, 1.5f);

    // Cap: a soft dome, light fixed at the upper left.
    juce::ColourGradient cap(juce::Colour(0xff4c4c4a), c.x - 14.0f, c.y - 18.0f, juce::Colour(0xff0d0d0d),
                             c.x + 22.0f, c.y + 28.0f, true);
    // The gradient ignores angle, and the cap covers the skirt's inner part, so the dome looks
    // still and the ridges and pointer carry the turning.
    g.setGradientFill(cap);
    g.fillEllipse(c.x - rCap, c.y - rCap, 2 * rCap, 2 * rCap);
    g.setColour(juce::Colours::white.withAlpha(0.12f));
    g.drawEllipse(c.x - rCap, c.y - rCap, 2 * rCap, 2 * rCap, 1.2f);

    // Pointer: a cream line on the cap and a notch in the skirt.
    const Point<float> d{std::sin(angle), -std::cos(angle)};
    g.setColour(colours::cream);
    Path pointer;
    // The line runs from 10 to 29 on the cap and the notch below from 37 to 43 on the skirt, both
    // along the same direction. Drawn last, they lie on top of cap and ridges.
    pointer.startNewSubPath(c.x + d.x * 10.0f, c.y + d.y * 10.0f);
    pointer.lineTo(c.x + d.x * (rCap - 4.0f), c.y + d.y * (rCap - 4.0f));
    g.strokePath(pointer,
                 juce::PathStrokeType(5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.drawLine(c.x + d.x * (rCap + 4.0f), c.y + d.y * (rCap + 4.0f), c.x + d.x * (rOuter - 2.0f),
               c.y + d.y * (rOuter - 2.0f), 3.0f);
}

// One wheel frame: a ribbed thumb wheel seen through its window, turned to phase (radians).
void drawWheel(Graphics& g, Rectangle<float> cell, float phase)
{
    const float cx = cell.getCentreX();
    // For the 317-pixel cell the rim's radius is 156.5. A point at angle a from the front appears
    // at cx + radius * sin(a), which is how ribs and stripe crowd together towards the ends.
    const float radius = cell.getWidth() * 0.5f - 2.0f;
    Path window;
    window.addRoundedRectangle(cell.reduced(1.0f), 10.0f);
    g.saveState();
    g.reduceClipRegion(window);
    g.setColour(juce::Colour(0xff0e0e0e));
    g.fillRect(cell);

    // Ribs every 7.5 degrees round the rim; only the front half shows.
    const float step = juce::degreesToRadians(7.5f);
    // Starts one rib before the left edge, so that a rib coming into view is not missed. As 90
    // degrees is twelve whole steps, the ribs stay on the phase's grid: phase -56 leaves -3.5, the
    // first rib is at -101, and the seventh falls at -56, under the index stripe.
    const float first = std::fmod(phase, step) - juce::MathConstants<float>::halfPi - step;
    for (float a = first; a < juce::MathConstants<float>::halfPi + step; a += step)
    {
        const float a0 = a - step * 0.3f, a1 = a + step * 0.3f;
        // Skips ribs that lie wholly round the back; one that straddles the edge goes on and is
        // trimmed below.
        if (a1 <= -juce::MathConstants<float>::halfPi || a0 >= juce::MathConstants<float>::halfPi)
            continue;
        // Without the limit at a quarter turn, the sine would fold back and draw the hidden part
        // of a rib on the visible side.
        const float x0 = cx + radius * std::sin(juce::jmax(a0, -juce::MathConstants<float>::halfPi));
        const float x1 = cx + radius * std::sin(juce::jmin(a1, juce::MathConstants<float>::halfPi));
        const float facing = std::cos(a);
        g.setColour(juce::Colour(0xff5b5a56).withMultipliedBrightness(0.35f + 0.9f * facing * facing));
        // A rib covers 4.5 degrees, so it is about 12.3 pixels wide in the middle and 3.2 at 75
        // degrees. The half-pixel minimum keeps the slivers at the very edge from vanishing.
        g.fillRect(x0, cell.getY(), juce::jmax(0.5f, x1 - x0), cell.getHeight());
        g.setColour(juce::Colours::white.withAlpha(0.22f * facing));
        g.fillRect(x0, cell.getY(), juce::jmax(0.5f, (x1 - x0) * 0.3f), cell.getHeight());
    }

    // Index stripe: one cream rib that travels across with the wheel.
    const float markAngle = phase;
    // A stripe turned past a quarter turn is behind the wheel and is left out. The filmstrip's
    // phases stay within 56 degrees either way, so it shows in all of its frames.
    if (std::abs(markAngle) < juce::MathConstants<float>::halfPi)
    {
        // Narrows with the turn like the ribs: 9 pixels at the front and about 5 at 56 degrees,
        // where it sits some 130 pixels from the middle.
        const float w = juce::jmax(1.5f, 9.0f * std::cos(markAngle));
        const float x = cx + radius * std::sin(markAngle);
        g.setColour(colours::cream.withMultipliedBrightness(0.55f + 0.45f * std::cos(markAngle)));
        g.fillRect(x - w * 0.5f, cell.getY(), w, cell.getHeight());
    }

    // Cylinder shading: dark towards both ends and along the top and bottom lips.
    juce::ColourGradient ends(juce::Colours::black.withAlpha(0.85f), cell.getX(), 0.0f,
                              juce::Colours::black.withAlpha(0.85f), cell.getRight(), 0.0f, false);
    ends.addColour(0.22, juce::Colours::black.withAlpha(0.15f));
    ends.addColour(0.5, juce::Colours::transparentBlack);
    ends.addColour(0.78, juce::Colours::black.withAlpha(0.15f));
    // Laid over ribs and stripe alike, so the stripe also darkens as it nears an end and looks
    // part of the cylinder.
    g.setGradientFill(ends);
    g.fillRect(cell);
    juce::ColourGradient lips(juce::Colours::black.withAlpha(0.75f), 0.0f, cell.getY(),
                              juce::Colours::black.withAlpha(0.8f), 0.0f, cell.getBottom(), false);
    lips.addColour(0.2, juce::Colours::transparentBlack);
    lips.addColour(0.75, juce::Colours::transparentBlack);
    g.setGradientFill(lips);
    g.fillRect(cell);
    g.restoreState();
    g.setColour(juce::Colours::black);
    // Drawn outside the clip to keep both halves of the line. The window is inset by 1 and the
    // line reaches 1 further out, so it ends exactly at the cell's edge.
    g.strokePath(window, juce::PathStrokeType(2.0f));
}
} // namespace

void makeDevicePictures(Output& out)
{
    using namespace layout;
    // The resting face has both levers up and the eject button dark; the crops below hold the
    // opposite states, to be laid over it.
    out.save("product", "Orvani_BG.png", renderBackground({true, true, false}));

    // Switches off: crops of a render with both levers down, shown inside the recess shape.
    const auto off = renderBackground({false, false, false});
    out.save("product", "switch1.png", crop(off, toBackground(bypassSwitch)));
    out.save("product", "Switch_1_Mask.png", maskOf(switchRecess(), 86, 122));
    out.save("product", "switch2.png", crop(off, toBackground(modeSwitch)));
    out.save("product", "switch_2_mask.png", maskOf(switchRecess(), 86, 122));

    // Eject button lit (a card is in), masked to the button.
    const auto lit = renderBackground({true, true, true});
    out.save("product", "Switch_eject.png", crop(lit, toBackground(eject)));
    {
        Path shape = ejectButtonShape();
        // JUCE allows source and destination to be the same path, so shape turns from the button
        // into its 4-pixel outline. Adding the button itself gives a mask that reaches 2 pixels
        // past the edge and takes in the outer half of the bevel.
        juce::PathStrokeType(4.0f).createStrokedPath(shape, shape);
        Path both = ejectButtonShape();
        both.addPath(shape);
        out.save("product", "Switch_eject_mask.png", maskOf(both, 105, 76));
    }

    out.save("product", "Maskinsert.png", maskOf(slotOpening(), 618, 148));

    // Filmstrips: 100 frames, row-major, frame f at column f mod 10 and row f div 10.
    {
        // Ten by ten cells of 102 x 105. Frame 37 is in column 7, row 3, so its corner is at (714,
        // 315) and its knob's centre at (765, 365).
        auto strip = makeImage(1020, 1050);
        Graphics g(strip);
        for (int f = 0; f < 100; ++f)
        {
            // Dividing by 99 makes frame 99 land exactly on +135 degrees. The step is about 2.73
            // degrees, less than half the 9 between ridges, so they seem to turn the right way. No
            // frame points straight up: frame 49 is at -1.36 and frame 50 at +1.36.
            const float angle = juce::degreesToRadians(-135.0f + 270.0f * static_cast<float>(f) / 99.0f);
            const Point<float> c{102.0f * static_cast<float>(f % 10) + 51.0f,
                                 105.0f * static_cast<float>(f / 10) + 50.0f};
            g.saveState();
            // Stops a frame's shadow or edge from marking its neighbours in the strip.
            g.reduceClipRegion(juce::Rectangle<int>(102 * (f % 10), 105 * (f / 10), 102, 105));
            drawKnob(g, c, angle);
            g.restoreState();
        }
        out.save("product", "knobGrid.png", strip);
    }
    {
        auto strip = makeImage(3170, 1110);
        Graphics g(strip);
        for (int f = 0; f < 100; ++f)
        {
            // The index rib travels from the left end (frame 0) to the right end (frame 99).
            const float phase = juce::degreesToRadians(-56.0f + 112.0f * static_cast<float>(f) / 99.0f);
            // Cells are 317 x 111, so frame 37 starts at (2219, 333). Corners and sizes are whole
            // numbers, so rounding the clip below loses nothing. One frame turns the wheel by
            // about 1.13 degrees, well under half the 7.5 between ribs, so they do not seem to run
            // backwards.
            const Rectangle<float> cell(317.0f * static_cast<float>(f % 10),
                                        111.0f * static_cast<float>(f / 10), 317.0f, 111.0f);
            g.saveState();
            g.reduceClipRegion(cell.toNearestInt());
            drawWheel(g, cell, phase);
            g.restoreState();
        }
        out.save("product", "wheelGrid.png", strip);
    }
}
} // namespace art

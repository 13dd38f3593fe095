// Review sheets, written outside the resources: the device face put together from the pictures
// the way the editor draws them (one sheet per card), a close-up of the screen, and a contact
// sheet of every picture.
#include "Pictures.h"

#include "Layout.h"

#include <cmath>

namespace art
{
namespace
{
using juce::Graphics;
using juce::Rectangle;

// The loan is by const reference. juce::Image objects share their pixel data, so code that wants
// to alter a picture has to take its own copy first, as drawVisualiser does for the faint
// peacocks.
const juce::Image& picture(const Output& out, const char* name)
{
    return out.find(name);
}

// Fills the area exactly and ignores proportions: the 727 x 534 peacock comes out as 596 x 590.
void drawStretched(Graphics& g, const juce::Image& image, Rectangle<float> area)
{
    g.drawImage(image, area, juce::RectanglePlacement::stretchToFit);
}

// Copies one cell of a picture laid out ten cells to a row. The cell size is taken from dest, so
// nothing is scaled and dest must have exactly the size of a cell. Frame 50 for the 317 x 111
// wheel gives column 0 and row 5, so the source starts at (0, 555).
void drawCell(Graphics& g, const juce::Image& strip, int frame, Rectangle<int> dest)
{
    const int w = dest.getWidth(), h = dest.getHeight();
    g.drawImage(strip, dest.getX(), dest.getY(), w, h, w * (frame % 10), h * (frame / 10), w, h);
}

// The visualiser of a card in a fixed, mid-travel state, in the visualiser's own coordinates.
void drawVisualiser(Graphics& g, const Output& out, int effect, Rectangle<float> bounds)
{
    const float w = bounds.getWidth(), h = bounds.getHeight();
    // Effects count from 1: Notches, Singularity, Death Flange, Canyon, Micro Pitch Shift. The
    // chooser's list index for the same card is one less.
    switch (effect)
    {
    case 1:
    {
        drawStretched(g, picture(out, "Notches_crt_new.png"), bounds);
        const float phase = 1.3f;
        // 15.915494 is 100 / (2 pi), so a phase from 0 up to one full turn runs backwards through
        // cells 99 to 0. Here 1.3 * 15.915494 is 20.69, cut to 20, which gives cell 79: column 9,
        // row 7, with its corner at (1764, 2905) in the sprite sheet.
        const int k = 99 - static_cast<int>(phase * 15.915494f);
        const auto cell = picture(out, "rotating_silouette_opt70.png")
                              .getClippedImage({196 * (k % 10), 415 * (k / 10), 196, 415});
        // With doNotResize the cell keeps its 196 x 415 size and is centred, so in 1331 x 754
        // bounds it starts at (567.5, 169.5), over the stage ellipse of the background.
        g.drawImage(cell, bounds, juce::RectanglePlacement::doNotResize);
        break;
    }
    case 2:
    {
        drawStretched(g, picture(out, "milky_way_crt_opt.png"), bounds);
        // drawScreen has already drawn this frame underneath; drawing it again puts it above the
        // stars.
        drawStretched(g, picture(out, "Frame.png"), bounds);
        g.saveState();
        // Shears about the middle row: the grid is moved up by half its height, sheared and moved
        // back. Row 377 stays where it is, while the top edge goes about 94 units left and the
        // bottom edge as far right. Without the two moves the top row would be the fixed one and
        // the whole grid would drift to the right.
        g.addTransform(juce::AffineTransform::translation(0.0f, -h / 2.0f)
                           .sheared(0.25f, 0.0f)
                           .translated(0.0f, h / 2.0f));
        drawStretched(g, picture(out, "Singularity_crt.png"), bounds);
        g.restoreState();
        break;
    }
    case 3:
    {
        drawStretched(g, picture(out, "Death_flange_crt_static_part.png"), bounds);
        const auto& moving = picture(out, "Death_flange_crt_moving_part.png");
        // The order matters. The translation first brings the disc's centre from (298, 295) to
        // (663, 295), the centre of the static part's index ring, and the rotation of 0.6 radians
        // then turns it about that same point. Changing one offset without the other makes the
        // disc wobble off its ring.
        g.drawImageTransformed(
            moving, juce::AffineTransform::translation(365.0f, 0.0f).rotated(0.6f, 663.0f, 295.0f));
        break;
    }
    case 4:
    {
        const double z = 0.8;
        // The window keeps 0.8 of each side and sits against the lower right corner, so a smaller
        // z zooms in that way. For 1331 x 754 it is {266, 150, 1064, 603}, and after the trim of 2
        // on each side {268, 152, 1060, 599}, which is then stretched back over the full bounds.
        auto window = Rectangle<int>(static_cast<int>(w - w * z), static_cast<int>(h - h * z),
                                     static_cast<int>(w * z), static_cast<int>(h * z))
                          .reduced(2);
        drawStretched(g, picture(out, "Canyon_crt.png").getClippedImage(window), bounds);
        break;
    }
    case 5:
    {
        drawStretched(g, picture(out, "Micro_pitch_shift_base.png"), bounds);
        const auto& bird = picture(out, "Micro_pitch_shift_peacock.png");
        // A plain assignment would share pixels with the stored picture, and the fade below would
        // then dim the bird itself and any later use of it.
        auto ghost = bird.createCopy();
        ghost.multiplyAllAlphas(0.35f);
        // 298 is half the drawn width of 596, so cx = 665 - 298 = 367 centres the bird. d is 199,
        // which puts the ghosts at x 168 and 566.
        const int half = static_cast<int>(w) / 2, cx = half - 298, d = static_cast<int>(half * 0.3);
        drawStretched(g, ghost, {static_cast<float>(cx - d), 219, 596, 590});
        drawStretched(g, ghost, {static_cast<float>(cx + d), 219, 596, 590});
        // Drawn last so that it covers the ghosts. Its area ends at row 809, below the
        // visualiser's 754, and the clip set in drawScreen cuts the rest.
        drawStretched(g, bird, {static_cast<float>(cx), 219, 596, 590});
        break;
    }
    // Effect 0 means no card: nothing is added, and only the screen's own frame shows.
    default:
        break;
    }
}

// The screen as the editor paints it, in screen coordinates (1470 x 1125).
void drawScreen(Graphics& g, const Output& out, int effect)
{
    const auto& mask = picture(out, "crtMask.png");
    const juce::Colour green = juce::Colours::green;
    g.saveState();
    // Clips by the mask's alpha, so its grey value has no effect on the result. The clip holds for
    // the tint, the frame and the control strip, until the matching restoreState.
    g.reduceClipRegion(mask, {});
    g.setColour(green.darker(0.9f).withAlpha(0.4f));
    g.fillRoundedRectangle(0, 0, 1470, 1125, 35);
    // JUCE draws images with the alpha of the current colour, so the 0.4 set for the tint applies
    // to the frame as well.
    drawStretched(g, picture(out, "Frame.png"), layout::visualiser.toFloat());
    // Captions of the control strip, as the screen prints them.
    static const char* captions[6][5] = {
        {"<-->", "<-->", "<-->", "<-->", "<-->"},     {"SPEED", "FDBK", "Q", "GAIN", "MIX"},
        {"SPEED", "DEPTH", "SPAGH.", "SHIFT", "WET"}, {"SPEED", "DEPTH", "DECAY", "GAIN", "MIX"},
        {"SIZE", "PRE DLY", "FLOW", "GAIN", "MIX"},   {"MIX", "SHIFT", "HAAS", "DLY L", "DLY R"}};
    const Rectangle<int> captionAreas[5] = {{290, 1025, 320, 80},
                                            {660, 1025, 200, 80},
                                            {890, 1025, 160, 80},
                                            {1070, 1025, 160, 80},
                                            {1250, 1025, 160, 80}};
    // Each slider area shares its centre line with the caption of the same index, for example x
    // 450 for the first pair and 760 for the second. Move both tables together.
    const Rectangle<int> sliderAreas[5] = {{277, 847, 346, 196},
                                           {647, 847, 226, 196},
                                           {887, 847, 166, 196},
                                           {1067, 847, 166, 196},
                                           {1247, 847, 166, 196}};
    const auto text = green.brighter(0.2f);
    g.setColour(text);
    g.setFont(screenFont(36.0f).withExtraKerningFactor(0.075f));
    // The clamp keeps the row inside the six caption sets; row 0 holds the placeholders for an
    // empty slot.
    for (int i = 0; i < 5; ++i)
        g.drawText(captions[juce::jlimit(0, 5, effect)][i], captionAreas[i], juce::Justification::centred,
                   false);
    // Bar outlines and value texts roughly where the value bars draw theirs.
    for (int i = 0; i < 5; ++i)
    {
        const auto s = sliderAreas[i];
        if (i < 2)
        {
            // The two wide controls get horizontal bars. The fill starts 10 units inside the
            // outline's edge, 5 for the line and 5 of gap, and takes half the inner width: 346 -
            // 44 = 302 gives 151 for the first.
            g.drawRect(s.getX() + 12, s.getY() + 125, s.getWidth() - 24, 53, 5);
            g.fillRect(s.getX() + 22, s.getY() + 135, (s.getWidth() - 44) / 2, 33);
            g.setFont(screenFont(80.0f));
            g.drawText(i == 0 ? "50%" : "17%", s.getX() + 2, s.getY() + 7, s.getWidth() - 4, 128,
                       juce::Justification::centred);
        }
        else
        {
            // The narrow controls get upright bars, centred because (166 - 42) / 2 = 62. Inside
            // the 10 unit inset the track runs from 86 to 168, and a fill of 41 from the bottom is
            // half of its 82, matching the 0.50 above it.
            g.drawRect(s.getX() + 62, s.getY() + 76, 42, 102, 5);
            g.fillRect(s.getX() + 72, s.getY() + 127, 22, 41);
            g.setFont(screenFont(36.0f));
            g.drawText("0.50", s.getX() + 2, s.getY() + 17, s.getWidth() - 4, 64,
                       juce::Justification::centred);
        }
    }
    // The value texts changed the font, so the caption font has to be set again.
    g.setFont(screenFont(36.0f).withExtraKerningFactor(0.075f));
    for (int i = 0; i < 2; ++i)
    {
        // The switch indicators write their names upwards; the first on, the second off.
        g.saveState();
        const Rectangle<float> r(static_cast<float>(20 + 100 * i), 865.0f, 100.0f, 240.0f);
        // A quarter turn anticlockwise about the strip's centre makes the 300 x 100 text box below
        // stand upright, 100 wide and 300 tall. Transforms add up, so each pass needs its own
        // saved state or the second label would be turned twice.
        g.addTransform(juce::AffineTransform::rotation(-juce::MathConstants<float>::halfPi, r.getCentreX(),
                                                       r.getCentreY()));
        g.setColour(text.withAlpha(i == 0 ? 1.0f : 0.6f));
        g.drawText(i == 0 ? "*BYPASS*" : " SYNC ",
                   Rectangle<float>(r.getCentreX() - 150.0f, r.getCentreY() - 50.0f, 300.0f, 100.0f),
                   juce::Justification::centred, false);
        g.restoreState();
    }
    // Besides the tube clip this also brings back the opaque colour, so the visualiser's pictures
    // are drawn at full strength.
    g.restoreState();

    // The visualiser child, unclipped, at the visualiser area.
    g.saveState();
    // drawVisualiser uses fixed positions such as (663, 295), counted from the visualiser's own
    // corner, so the origin has to move there first. The clip that follows is given in those moved
    // coordinates and trims the sheared grid and the peacock's lower edge.
    g.setOrigin(layout::visualiser.getPosition());
    g.reduceClipRegion(layout::visualiser.withZeroOrigin());
    drawVisualiser(g, out, effect, layout::visualiser.withZeroOrigin().toFloat());
    g.restoreState();

    // Scanlines over everything, clipped to the tube.
    g.saveState();
    g.reduceClipRegion(mask, {});
    // The new size differs from the stored 1280 x 720, so rescaled returns a separate image and
    // the fade leaves the stored scanlines alone. The result is larger than the screen; it is
    // drawn centred at its own size and the clip drops the overhang.
    auto lines = picture(out, "scanlines.png").rescaled(2560, 2160, Graphics::lowResamplingQuality);
    lines.multiplyAllAlphas(0.1f);
    g.drawImage(lines, {0.0f, 0.0f, 1470.0f, 1125.0f}, juce::RectanglePlacement::doNotResize);
    g.restoreState();
}

// Builds the face from back to front: background, screen, wheel and knobs, switch, then slot and
// eject button. Each picture it names must already be in out. bypassOff lays a switch picture over
// the background's own; without it the background shows there unchanged.
juce::Image composeFace(const Output& out, int effect, bool bypassOff)
{
    using namespace layout;
    auto image = makeImage(faceWidth, faceHeight, false);
    Graphics g(image);
    // Inside the editor frame the background is centred in 1817 rows.
    g.drawImageAt(picture(out, "Orvani_BG.png"), 0, -backgroundRowOffset);

    g.saveState();
    g.setOrigin(screen.getPosition());
    g.reduceClipRegion(screen.withZeroOrigin());
    drawScreen(g, out, effect);
    g.restoreState();

    drawCell(g, picture(out, "wheelGrid.png"), 50, wheel);
    for (const auto& k : knobs)
        drawCell(g, picture(out, "knobGrid.png"), 50, k);

    if (bypassOff)
    {
        g.saveState();
        // The clip is set in face coordinates and doesn't follow the picture drawn after it, so
        // the mask needs the same offset as the picture. If the two differ, the switch is cut in
        // the wrong place.
        g.reduceClipRegion(picture(out, "Switch_1_Mask.png"),
                           juce::AffineTransform::translation(bypassSwitch.getPosition().toFloat()));
        g.drawImageAt(picture(out, "switch1.png"), bypassSwitch.getX(), bypassSwitch.getY());
        g.restoreState();
    }

    static const char* slotPictures[5] = {"quillkininsert.png", "Singularity_insert.png",
                                          "Death_flange_insert.png", "Canyon_insert.png",
                                          "Micro_Pitch_shift_insert.png"};
    // Maps effects 1 to 5 to slot pictures 0 to 4. Effect 0 leaves the slot empty and draws no
    // eject button.
    if (effect >= 1 && effect <= 5)
    {
        g.saveState();
        g.reduceClipRegion(picture(out, "Maskinsert.png"),
                           juce::AffineTransform::translation(slot.getPosition().toFloat()));
        g.drawImageAt(picture(out, slotPictures[effect - 1]), slot.getX(), slot.getY());
        g.restoreState();
        // Clip regions only ever shrink, so the slot's clip must be dropped first. The slot ends
        // at x 1176 and the eject button begins at 1181, so with both masks active nothing of the
        // button would be drawn.
        g.saveState();
        g.reduceClipRegion(picture(out, "Switch_eject_mask.png"),
                           juce::AffineTransform::translation(eject.getPosition().toFloat()));
        g.drawImageAt(picture(out, "Switch_eject.png"), eject.getX(), eject.getY());
        g.restoreState();
    }
    return image;
}

// Header, footer and logo menu of the frame at their base sizes, with the pictures where the
// frame's layout puts them.
juce::Image framePieces(const Output& out)
{
    // The sheet stacks the pieces: header in rows 0 to 103, footer from 130 to 198, then the menu,
    // the about picture and the chooser's icons side by side from row 210 down.
    auto image = makeImage(1800, 520, false);
    Graphics g(image);
    g.fillAll(juce::Colour(0xff5a5a5a));
    // Scales a picture into r with its proportions kept and centres it. Opacity is part of the
    // drawing state, so it is put back to 1; otherwise the preset panel, drawn directly after two
    // of these calls, would come out faded.
    auto fit = [&](const char* name, Rectangle<int> r, float opacity)
    {
        g.setOpacity(opacity);
        g.drawImage(picture(out, name), r.toFloat(), juce::RectanglePlacement::centred);
        g.setOpacity(1.0f);
    };
    // Header, 1800 x 104.
    g.setColour(colours::bar);
    g.fillRect(0, 0, 1800, 104);
    fit("QMHeaderLogo.png", {34, 19, 305, 74}, 0.64f);
    fit("QMHeaderUpdateNotification.png", {361, 15, 53, 70}, 0.64f);
    const Rectangle<int> panel{546, 17, 709, 70};
    g.drawImage(picture(out, "QMHeaderPresetBG.png"), panel.toFloat(),
                juce::RectanglePlacement::stretchToFit);
    fit("QMHeaderIconHeartOutline.png", {panel.getX() + 15, panel.getY() + 15, 61, 40}, 0.64f);
    fit("QMIconArrowUp.png", {panel.getX() + 618, panel.getY(), 91, 32}, 0.64f);
    fit("QMIconArrowDown.png", {panel.getX() + 618, panel.getY() + 38, 91, 31}, 0.64f);
    g.setColour(juce::Colour(0xffbcbcbc));
    g.setFont(interLight(43.75f).withExtraKerningFactor(0.15f));
    g.drawText("Default", panel.getX() + 106, panel.getY(), 497, 70, juce::Justification::centredLeft, true);

    // Footer, 1800 x 69.
    g.setColour(colours::bar);
    g.fillRect(0, 130, 1800, 69);
    fit("QMFooterLogo.png", {1631, 132, 145, 65}, 0.64f);
    g.setColour(colours::cream);
    g.setFont(interMedium(39.73f).withExtraKerningFactor(0.15f));
    g.drawText("Feedback", 24, 132, 1607, 65, juce::Justification::centredLeft, false);

    // Logo menu, 367 x 300, opened under the header's left end.
    const juce::Point<int> m{34, 210};
    // The six-digit colour has alpha 0 and would be invisible without withAlpha. The cast selects
    // the overload that counts from 0 to 255, so 204 means 0.8; the float overload expects 0 to 1.
    g.setColour(juce::Colour(0x222222).withAlpha(static_cast<juce::uint8>(204)));
    g.fillRoundedRectangle(Rectangle<float>(static_cast<float>(m.x), static_cast<float>(m.y), 367.0f, 300.0f),
                           14.4f);
    const char* icons[3] = {"QMIconUpdate.png", "QMIconManual.png", "QMIconAbout.png"};
    const char* texts[3] = {"Network failed", "Manual", "About"};
    const float alphas[3] = {64.0f / 255.0f, 191.0f / 255.0f, 128.0f / 255.0f};
    for (int i = 0; i < 3; ++i)
    {
        // Rows are 84 high below a margin of 30, and the 21 centres a 42 high icon in its row. The
        // three icons start at y 261, 345 and 429.
        const int y = m.y + 30 + 84 * i + 21;
        fit(icons[i], {m.x + 43, y, 42, 42}, alphas[i]);
        g.setColour(juce::Colour(0xfaf2e3).withAlpha(alphas[i]));
        g.setFont(interMedium(36.0f));
        g.drawText(texts[i], m.x + 109, y, 215, 42, juce::Justification::centredLeft, true);
    }

    // The about dialog's picture on its panel colour, and the chooser's icons.
    g.setColour(colours::bar.withAlpha(0.8f));
    g.fillRoundedRectangle(440.0f, 220.0f, 760.0f, 290.0f, 20.0f);
    fit("__ABOUTLOGO__.png", {467, 227, 706, 276}, 1.0f);
    g.setColour(juce::Colour(0xff2e2d2d));
    g.fillRect(1230, 220, 540, 290);
    fit("Close_icon.png", {1250, 240, 72, 72}, 0.4f);
    fit("Left_arrow.png", {1350, 240, 87, 99}, 0.9f);
    fit("Right_arrow.png", {1450, 240, 87, 99}, 0.4f);
    fit("down_small.png", {1560, 260, 31, 28}, 0.5f);
    fit("up_small.png", {1610, 260, 31, 28}, 0.5f);
    fit("QMIconX.png", {1680, 250, 35, 35}, 1.0f);
    return image;
}

// The card chooser over the face, as it shows a card.
juce::Image chooser(const Output& out, int listIndex)
{
    // The face is drawn with an empty slot and then covered by a wash of alpha 230 out of 255, so
    // it shows only faintly behind the chooser.
    auto image = composeFace(out, 0, false);
    Graphics g(image);
    g.fillAll(juce::Colour(0x2e2d2d).withAlpha(static_cast<juce::uint8>(230)));
    g.setColour(juce::Colour(0x161616).withAlpha(static_cast<juce::uint8>(128)));
    g.fillRoundedRectangle(307, 170, 1188, 138, 24);
    g.setColour(colours::cream.withAlpha(static_cast<juce::uint8>(128)));
    g.drawRoundedRectangle(307, 170, 1188, 138, 24, 2);
    // These files, the names below and card() are all indexed by listIndex, from 0 to 4 with no
    // check, so their orders must stay the same.
    static const char* cards[5] = {"Notches.png", "singularity.png", "Death_Flange.png", "Canyon.png",
                                   "Micro_pitch_shift.png"};
    static const char* names[5] = {"Notches", "Singularity", "Death Flange", "Canyon", "Micro Pitch Shift"};
    // Needed because the outline's half-transparent colour would otherwise fade the card picture
    // too.
    g.setOpacity(1.0f);
    drawStretched(g, picture(out, cards[listIndex]), {307, 354, 1188, 954});
    g.setColour(card(listIndex).colour.withAlpha(static_cast<juce::uint8>(128)));
    g.fillRoundedRectangle(600, 1530, 600, 138, 24);
    g.setColour(colours::cream);
    g.setFont(interMedium(45.0f).withExtraKerningFactor(0.12f));
    g.drawText("Select effect card", 307, 62, 1188, 108, juce::Justification::centred);
    // The text is the same for any listIndex. The y given here is the baseline of the first line,
    // not the top of the text.
    g.drawMultiLineText(
        "REVERB - Like an echoing canyon, this big reverb is\na perfect companion for your sonic adventures.",
        307, 1392, 1188, juce::Justification::centred);
    g.setFont(interBold(50.0f).withExtraKerningFactor(0.1f));
    g.drawText(names[listIndex], 307, 170, 1188, 138, juce::Justification::centred);
    g.drawText("Insert card", 600, 1530, 600, 138, juce::Justification::centred);
    auto icon = [&](const char* name, Rectangle<int> r, float opacity)
    {
        g.setOpacity(opacity);
        g.drawImage(picture(out, name), r.toFloat(), juce::RectanglePlacement::centred);
        g.setOpacity(1.0f);
    };
    icon("Close_icon.png", {1629, 62, 72, 72}, 0.4f);
    icon("Left_arrow.png", {128, 811, 87, 99}, 0.4f);
    icon("Right_arrow.png", {1585, 811, 87, 99}, 0.4f);
    icon("down_small.png", {1225, 229, 31, 28}, 0.5f);
    return image;
}

juce::Image contactSheet(const Output& out)
{
    const int columns = 6, cellW = 300, cellH = 250;
    // Rounds up, so a partly filled last row still gets its space: 36 pictures need 6 rows and 37
    // need 7.
    const int rows = (static_cast<int>(out.entries().size()) + columns - 1) / columns;
    auto image = makeImage(columns * cellW, rows * cellH, false);
    Graphics g(image);
    g.fillAll(juce::Colour(0xff2e2d2d));
    int index = 0;
    for (const auto& e : out.entries())
    {
        const Rectangle<int> cell((index % columns) * cellW, (index / columns) * cellH, cellW, cellH);
        // Leaves a picture box of 280 x 190 in each 300 x 250 cell. The 40 taken off the bottom
        // hold the two text lines, which end 37 below the box.
        const auto box = cell.reduced(10).withTrimmedBottom(40);
        // Checkerboard under the picture, so transparent parts show.
        for (int y = box.getY(); y < box.getBottom(); y += 10)
            for (int x = box.getX(); x < box.getRight(); x += 10)
            {
                g.setColour(((x / 10 + y / 10) % 2) ? juce::Colour(0xff101010) : juce::Colour(0xff1a1a1a));
                // The jmin calls stop the last squares at the box's edge if its size is ever not a
                // multiple of 10.
                g.fillRect(x, y, juce::jmin(10, box.getRight() - x), juce::jmin(10, box.getBottom() - y));
            }
        // Full opacity here depends on the checkerboard having just set an opaque colour; the size
        // text of the previous cell leaves the alpha at 0.6.
        g.drawImage(e.image, box.toFloat(), juce::RectanglePlacement::centred);
        g.setColour(colours::cream);
        g.setFont(interMedium(15.0f));
        g.drawText(e.set + "/" + e.fileName, cell.getX() + 8, box.getBottom() + 4, cellW - 16, 18,
                   juce::Justification::centredLeft);
        g.setColour(colours::cream.withAlpha(0.6f));
        g.drawText(juce::String(e.image.getWidth()) + " x " + juce::String(e.image.getHeight()),
                   cell.getX() + 8, box.getBottom() + 21, cellW - 16, 16, juce::Justification::centredLeft);
        ++index;
    }
    return image;
}
} // namespace

// Run this after the functions that fill out, since the sheets look their pictures up by name and
// the contact sheet lists the entries present at that moment.
void makeReview(const Output& out)
{
    // Covers the empty slot and the five cards. Odd effects are drawn with the bypass switch
    // picture and even ones without, so both looks appear in the set.
    for (int effect = 0; effect <= 5; ++effect)
        out.saveReview("face-" + juce::String(effect) + ".png", composeFace(out, effect, effect % 2 == 1));
    // The control deck at full size, bypass off, to check the masks and the knob cells.
    out.saveReview("face-detail.png",
                   composeFace(out, 3, true).getClippedImage({130, 1330, 1100, 420}).createCopy());
    // List index 3 is Canyon, whose reverb description the chooser prints, while effect 3 in the
    // close-up above is Death Flange.
    out.saveReview("chooser.png", chooser(out, 3));
    out.saveReview("frame-pieces.png", framePieces(out));
    out.saveReview("contact-sheet.png", contactSheet(out));
}
} // namespace art

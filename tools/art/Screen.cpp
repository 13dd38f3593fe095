// The retro screen: tube mask, scanlines, the visualiser frame and the five visualisers' pictures.
// All screen art is phosphor-green line art on transparent ground, so the tube's dark glass and
// the screen's tint show through and the scanlines lie over it.
#include "Pictures.h"

#include "Layout.h"

#include <cmath>
#include <vector>

namespace art
{
namespace
{
using juce::Graphics;
using juce::Path;
using juce::Point;
using juce::Rectangle;

const auto green = colours::phosphor;
const auto dim = colours::phosphorDim;
constexpr float twoPi = juce::MathConstants<float>::twoPi;

void line(Graphics& g, Point<float> a, Point<float> b, juce::Colour c, float width, float glow = 1.0f)
{
    Path p;
    p.startNewSubPath(a);
    p.lineTo(b);
    glowStroke(g, p, c, width, glow);
}

void label(Graphics& g, const juce::String& text, Rectangle<float> area, float height,
           juce::Justification j = juce::Justification::centredLeft, juce::Colour c = dim)
{
    glowText(g, text, area, screenFont(height), j, c);
}

// --- Notches: a turning notched column ------------------------------------------------------

// The column is a stack of star-shaped rings (six notches) whose radius follows a lathe profile;
// seen slightly from above, so its turn is plain from the outline and the near edges.
void drawColumn(Graphics& g, Rectangle<float> cell, float turn)
{
    struct Ring
    {
        float y, r;
    };
    const Ring profile[] = {{392, 84}, {366, 62}, {318, 52}, {262, 70}, {200, 48},
                            {140, 62}, {96, 40},  {58, 30},  {30, 42}};
    constexpr int points = 12; // six notches: outer and inner points alternate
    const float tilt = 0.28f;  // how much of the ring's depth shows as height
    const float cx = cell.getCentreX();

    auto project = [&](const Ring& ring, int i)
    {
        const float a = turn + twoPi * static_cast<float>(i) / points;
        const float rr = ring.r * (i % 2 == 0 ? 1.0f : 0.62f);
        const float x = rr * std::sin(a), z = rr * std::cos(a);
        return std::pair<Point<float>, float>{{cx + x, cell.getY() + ring.y + z * tilt}, z};
    };

    // Filled silhouette: the union of every ring's polygon and the bands between them.
    std::vector<Path> pieces;
    for (const auto& ring : profile)
    {
        Path poly;
        for (int i = 0; i < points; ++i)
        {
            const auto p = project(ring, i).first;
            if (i == 0)
                poly.startNewSubPath(p);
            else
                poly.lineTo(p);
        }
        poly.closeSubPath();
        pieces.push_back(poly);
    }
    for (size_t k = 0; k + 1 < std::size(profile); ++k)
        for (int i = 0; i < points; ++i)
        {
            const auto a0 = project(profile[k], i).first, a1 = project(profile[k], (i + 1) % points).first;
            const auto b0 = project(profile[k + 1], i).first,
                       b1 = project(profile[k + 1], (i + 1) % points).first;
            Path quad;
            quad.addQuadrilateral(a0.x, a0.y, a1.x, a1.y, b1.x, b1.y, b0.x, b0.y);
            pieces.push_back(quad);
        }
    // Each piece is filled on its own into a layer, so overlapping pieces of either winding
    // make one solid shape; the layer is then laid down faintly.
    {
        auto layer = makeImage(static_cast<int>(cell.getWidth()), static_cast<int>(cell.getHeight()));
        Graphics lg(layer);
        lg.addTransform(juce::AffineTransform::translation(-cell.getX(), -cell.getY()));
        lg.setColour(green);
        for (const auto& piece : pieces)
            lg.fillPath(piece);
        g.setOpacity(0.22f);
        g.drawImageAt(layer, static_cast<int>(cell.getX()), static_cast<int>(cell.getY()));
        g.setOpacity(1.0f);
    }

    // Edges: the near side bright, the far side faint, so the shape reads solid as it turns.
    for (size_t k = 0; k < std::size(profile); ++k)
        for (int i = 0; i < points; ++i)
        {
            const auto [a, za] = project(profile[k], i);
            const auto [b, zb] = project(profile[k], (i + 1) % points);
            if (za + zb > 0.0f)
                line(g, a, b, green, 2.2f, 0.0f);
            else
                line(g, a, b, dim.withAlpha(0.5f), 1.2f, 0.0f);
            if (k + 1 < std::size(profile) && i % 2 == 0)
            {
                const auto [c, zc] = project(profile[k + 1], i);
                if (za + zc > 0.0f)
                    line(g, a, c, green.withAlpha(0.8f), 1.6f, 0.0f);
            }
        }
}

juce::Image notchesBackground()
{
    auto image = makeImage(1331, 754);
    Graphics g(image);
    // A stage ellipse under the column and a notched response along the floor.
    Path stage;
    stage.addEllipse(475.0f, 560.0f, 381.0f, 70.0f);
    glowStroke(g, stage, dim, 2.0f);
    Path inner;
    inner.addEllipse(545.0f, 578.0f, 241.0f, 36.0f);
    glowStroke(g, inner, dim.withAlpha(0.6f), 1.5f, 0.5f);

    Path response;
    for (int x = 60; x <= 1271; x += 3)
    {
        const float t = static_cast<float>(x - 60) / 1211.0f;
        // Notches spaced like an all-pass cascade: denser towards the high end.
        const float phase = 6.0f * std::pow(t, 1.6f) * twoPi;
        const float depth = std::pow(std::abs(std::cos(phase * 0.5f)), 0.35f);
        const float y = 705.0f - 55.0f * depth;
        if (x == 60)
            response.startNewSubPath(static_cast<float>(x), y);
        else
            response.lineTo(static_cast<float>(x), y);
    }
    glowStroke(g, response, green, 2.4f);
    line(g, {60, 712}, {1271, 712}, dim.withAlpha(0.6f), 1.2f, 0.0f);
    for (int i = 0; i <= 10; ++i)
    {
        const float x = 60.0f + 121.1f * static_cast<float>(i);
        line(g, {x, 712}, {x, 722}, dim.withAlpha(0.7f), 1.5f, 0.0f);
    }

    // Rotation scale either side of the column.
    for (int side = -1; side <= 1; side += 2)
    {
        const float x = 665.0f + side * 250.0f;
        for (int i = 0; i <= 12; ++i)
        {
            const float y = 180.0f + 30.0f * static_cast<float>(i);
            const float len = i % 4 == 0 ? 26.0f : 12.0f;
            line(g, {x, y}, {x + side * len, y}, dim.withAlpha(0.8f), 1.6f, 0.3f);
        }
    }
    label(g, "PHASE", {60.0f, 40.0f, 300.0f, 40.0f}, 34.0f);
    label(g, "0   90   180   270   360", {60.0f, 88.0f, 420.0f, 30.0f}, 22.0f,
          juce::Justification::centredLeft, dim.withAlpha(0.7f));
    label(g, "NOTCH", {971.0f, 40.0f, 300.0f, 40.0f}, 34.0f, juce::Justification::centredRight);
    return image;
}

juce::Image notchesSprites()
{
    auto image = makeImage(1960, 4150);
    Graphics g(image);
    for (int k = 0; k < 100; ++k)
    {
        const Rectangle<float> cell(196.0f * static_cast<float>(k % 10), 415.0f * static_cast<float>(k / 10),
                                    196.0f, 415.0f);
        g.saveState();
        g.reduceClipRegion(cell.toNearestInt());
        // One full turn over the 100 cells; six notches make the shape repeat every 60 degrees,
        // so a small mark on one face shows the whole turn.
        const float turn = twoPi * static_cast<float>(k) / 100.0f;
        drawColumn(g, cell, turn);
        const float a = turn;
        const float x = cell.getCentreX() + 40.0f * std::sin(a);
        const float y = cell.getY() + 300.0f + 64.0f * std::cos(a) * 0.28f;
        if (std::cos(a) > 0.0f)
        {
            Path dot;
            dot.addEllipse(x - 6.0f, y - 6.0f, 12.0f, 12.0f);
            glowFill(g, dot, green, 0.0f);
        }
        g.restoreState();
    }
    return image;
}

// --- Singularity: star field and a warped space-time grid ------------------------------------

juce::Image starField()
{
    auto image = makeImage(1331, 754);
    Graphics g(image);
    juce::Random random(4242);
    // A diagonal band of the galaxy, denser towards its middle line, and scattered stars.
    for (int i = 0; i < 900; ++i)
    {
        float x = random.nextFloat() * 1331.0f;
        float y = random.nextFloat() * 754.0f;
        const bool inBand = i < 520;
        if (inBand)
        {
            const float t = random.nextFloat();
            const float off = (random.nextFloat() + random.nextFloat() + random.nextFloat() - 1.5f) * 120.0f;
            x = t * 1331.0f;
            y = 620.0f - t * 480.0f + off;
        }
        const float size = random.nextFloat() < 0.06f ? 3.2f : (random.nextFloat() < 0.3f ? 2.0f : 1.3f);
        const float alpha = 0.35f + 0.65f * random.nextFloat();
        g.setColour(green.withAlpha(alpha * 0.25f));
        g.fillEllipse(x - size * 1.8f, y - size * 1.8f, size * 3.6f, size * 3.6f);
        g.setColour(green.withAlpha(alpha));
        g.fillEllipse(x - size * 0.5f, y - size * 0.5f, size, size);
    }
    // A few bright stars with cross flares.
    for (int i = 0; i < 9; ++i)
    {
        const float x = random.nextFloat() * 1331.0f, y = random.nextFloat() * 754.0f;
        line(g, {x - 12, y}, {x + 12, y}, green, 1.2f, 0.6f);
        line(g, {x, y - 12}, {x, y + 12}, green, 1.2f, 0.6f);
    }
    return image;
}

juce::Image singularityGrid()
{
    auto image = makeImage(1331, 754);
    Graphics g(image);
    // A plane seen in perspective with a funnel sunk into it at the middle: the depth of each
    // point falls like 1/r towards the centre.
    const Point<float> centre{665.5f, 377.0f};
    // Seen from a camera above the plane: v runs from near (-800) to far (+800).
    auto surface = [&](float u, float v)
    {
        const float r = std::sqrt(u * u + v * v);
        const float depth = 80000.0f / (r + 200.0f) - 80000.0f / 1000.0f;
        const float d = 1400.0f + v;
        return Point<float>{centre.x + u * 1000.0f / d, 120.0f + (350.0f + depth) * 1000.0f / d};
    };
    constexpr int n = 16;
    for (int i = -n; i <= n; ++i)
    {
        Path along, across;
        const float fixed = static_cast<float>(i) * 50.0f;
        for (int s = -n * 4; s <= n * 4; ++s)
        {
            const float t = static_cast<float>(s) * 12.5f;
            const auto a = surface(fixed, t);
            const auto b = surface(t, fixed);
            if (s == -n * 4)
            {
                along.startNewSubPath(a);
                across.startNewSubPath(b);
            }
            else
            {
                along.lineTo(a);
                across.lineTo(b);
            }
        }
        const float fade = 1.0f - std::abs(static_cast<float>(i)) / (n + 2.0f);
        glowStroke(g, along, green.withAlpha(0.35f + 0.6f * fade), 1.7f, 0.6f);
        glowStroke(g, across, green.withAlpha(0.35f + 0.6f * fade), 1.7f, 0.6f);
    }
    // The horizon of the hole.
    Path hole;
    const auto bottom = surface(0.0f, 0.0f);
    hole.addEllipse(bottom.x - 22.0f, bottom.y - 12.0f, 44.0f, 12.0f);
    glowStroke(g, hole, green, 2.5f, 1.4f);
    return image;
}

// --- Death Flange: a turning flange disc over a fixed tape path -------------------------------

juce::Image flangeMovingPart()
{
    auto image = makeImage(596, 590);
    Graphics g(image);
    const Point<float> c{298.0f, 295.0f};
    // Outer rim with 72 teeth, three spoke windows and a spiral groove: all of it turns.
    Path rim;
    rim.addEllipse(c.x - 280, c.y - 280, 560, 560);
    glowStroke(g, rim, green, 3.0f);
    for (int i = 0; i < 72; ++i)
    {
        const float a = twoPi * static_cast<float>(i) / 72.0f;
        const float r0 = i % 6 == 0 ? 246.0f : 262.0f;
        line(g, {c.x + r0 * std::sin(a), c.y - r0 * std::cos(a)},
             {c.x + 278.0f * std::sin(a), c.y - 278.0f * std::cos(a)}, i % 6 == 0 ? green : dim,
             i % 6 == 0 ? 2.4f : 1.4f, 0.3f);
    }
    for (int w = 0; w < 3; ++w)
    {
        const float a0 = twoPi * static_cast<float>(w) / 3.0f + 0.25f, a1 = a0 + 1.35f;
        Path window;
        window.addCentredArc(c.x, c.y, 205.0f, 205.0f, 0.0f, a0, a1, true);
        window.addCentredArc(c.x, c.y, 95.0f, 95.0f, 0.0f, a1, a0, false);
        window.closeSubPath();
        g.setColour(green.withAlpha(0.10f));
        g.fillPath(window);
        glowStroke(g, window, green, 2.6f);
    }
    Path spiral;
    for (int s = 0; s <= 720; ++s)
    {
        const float t = static_cast<float>(s) / 720.0f;
        const float a = t * twoPi * 3.0f;
        const float r = 60.0f + 170.0f * t;
        const Point<float> p{c.x + r * std::sin(a), c.y - r * std::cos(a)};
        if (s == 0)
            spiral.startNewSubPath(p);
        else
            spiral.lineTo(p);
    }
    glowStroke(g, spiral, dim.withAlpha(0.55f), 1.2f, 0.0f);
    Path hub;
    hub.addEllipse(c.x - 48, c.y - 48, 96, 96);
    glowStroke(g, hub, green, 3.0f);
    Path spindle;
    spindle.addPolygon(c, 6, 20.0f);
    glowStroke(g, spindle, green, 2.0f);
    return image;
}

juce::Image flangeStaticPart()
{
    auto image = makeImage(1331, 754);
    Graphics g(image);
    const Point<float> centre{663.0f, 295.0f};
    // Tape leaves the disc on both sides and runs down over two guides to the heads below.
    const Point<float> guideL{330.0f, 640.0f}, guideR{996.0f, 640.0f};
    Path tape;
    tape.startNewSubPath(centre.x - 290.0f, centre.y + 40.0f);
    tape.quadraticTo(centre.x - 360.0f, 520.0f, guideL.x, guideL.y - 24.0f);
    tape.lineTo(guideR.x, guideR.y - 24.0f);
    tape.quadraticTo(centre.x + 360.0f, 520.0f, centre.x + 290.0f, centre.y + 40.0f);
    glowStroke(g, tape, green, 2.8f);
    for (auto gp : {guideL, guideR})
    {
        Path guide;
        guide.addEllipse(gp.x - 24, gp.y - 24, 48, 48);
        glowStroke(g, guide, green, 2.4f);
    }
    // Heads.
    for (int i = 0; i < 3; ++i)
    {
        const float x = 540.0f + 95.0f * static_cast<float>(i);
        Path head;
        head.addRoundedRectangle(x, 622.0f, 56.0f, 70.0f, 10.0f);
        glowStroke(g, head, i == 1 ? green : dim, 2.2f);
        label(g, i == 0 ? "E" : (i == 1 ? "R" : "P"), {x, 700.0f, 56.0f, 34.0f}, 28.0f,
              juce::Justification::centred);
    }
    // Fixed index ring round the disc.
    Path ring;
    ring.addEllipse(centre.x - 292, centre.y - 292, 584, 584);
    glowStroke(g, ring, dim.withAlpha(0.5f), 1.4f, 0.0f);
    Path marker;
    marker.addTriangle(centre.x, centre.y - 272.0f, centre.x - 12.0f, centre.y - 294.0f, centre.x + 12.0f,
                       centre.y - 294.0f);
    glowFill(g, marker, green, 1.0f);
    // Sweep meters left and right.
    for (int side = -1; side <= 1; side += 2)
    {
        const float x0 = side < 0 ? 60.0f : 1171.0f;
        for (int i = 0; i < 10; ++i)
        {
            const float y = 120.0f + 42.0f * static_cast<float>(i);
            const float w = 100.0f * (0.3f + 0.7f * std::abs(std::sin(static_cast<float>(i) * 0.7f)));
            Path bar;
            bar.addRectangle(side < 0 ? x0 : x0 + 100.0f - w, y, w, 22.0f);
            glowStroke(g, bar, dim, 1.4f, 0.3f);
        }
    }
    label(g, "SWEEP", {60.0f, 40.0f, 300.0f, 40.0f}, 34.0f);
    label(g, "DECAY", {971.0f, 40.0f, 300.0f, 40.0f}, 34.0f, juce::Justification::centredRight);
    return image;
}

// --- Canyon: layered walls running towards the lower right ------------------------------------

// A mesa: flat top, steep eroded sides, strata lines inside.
Path mesa(float left, float right, float top, float base, float seed)
{
    Path p;
    p.startNewSubPath(left, base);
    const float w = right - left;
    // Left flank, stepping up in ledges.
    p.lineTo(left + w * 0.06f, base - (base - top) * 0.35f);
    p.lineTo(left + w * 0.10f, base - (base - top) * 0.40f);
    p.lineTo(left + w * 0.14f, top + 18.0f);
    p.lineTo(left + w * 0.18f, top);
    // A gently broken top.
    for (int i = 1; i < 8; ++i)
    {
        const float t = static_cast<float>(i) / 8.0f;
        p.lineTo(left + w * (0.18f + 0.64f * t), top + 6.0f * std::sin(seed + static_cast<float>(i) * 2.1f));
    }
    p.lineTo(left + w * 0.82f, top);
    p.lineTo(left + w * 0.87f, top + 22.0f);
    p.lineTo(left + w * 0.91f, base - (base - top) * 0.45f);
    p.lineTo(left + w * 0.95f, base - (base - top) * 0.40f);
    p.lineTo(right, base);
    p.closeSubPath();
    return p;
}

void strata(Graphics& g, const Path& shape, float spacing, juce::Colour c)
{
    const auto b = shape.getBounds();
    g.saveState();
    g.reduceClipRegion(shape);
    for (float y = b.getY() + spacing * 0.7f; y < b.getBottom(); y += spacing)
        line(g, {b.getX(), y}, {b.getRight(), y + 3.0f}, c, 1.2f, 0.0f);
    // Erosion runnels down the faces.
    for (float x = b.getX() + 14.0f; x < b.getRight(); x += 37.0f)
        line(g, {x, b.getY() + 30.0f}, {x + 4.0f, b.getY() + 30.0f + spacing * 2.2f},
             c.withMultipliedAlpha(0.7f), 1.0f, 0.0f);
    g.restoreState();
}

juce::Image canyonPicture()
{
    auto image = makeImage(1331, 754);
    Graphics g(image);
    // A low sun over the far rim.
    Path sun;
    sun.addEllipse(170.0f, 70.0f, 120.0f, 120.0f);
    glowStroke(g, sun, green, 2.2f, 1.2f);
    for (int i = 0; i < 5; ++i)
        line(g, {150.0f - i * 8.0f, 200.0f + i * 9.0f}, {310.0f + i * 8.0f, 200.0f + i * 9.0f},
             dim.withAlpha(0.6f), 1.3f, 0.0f);
    // Birds.
    for (int i = 0; i < 4; ++i)
    {
        const float x = 480.0f + 80.0f * static_cast<float>(i),
                    y = 110.0f + 22.0f * static_cast<float>(i % 2);
        Path bird;
        bird.startNewSubPath(x - 14, y);
        bird.quadraticTo(x - 7, y - 8, x, y);
        bird.quadraticTo(x + 7, y - 8, x + 14, y);
        glowStroke(g, bird, dim, 1.6f, 0.4f);
    }

    // Far rim, then mesas in three depths; the nearest stand at the lower right, where the
    // zoom goes.
    Path rim;
    rim.startNewSubPath(0.0f, 300.0f);
    for (int x = 0; x <= 1331; x += 24)
    {
        const float fx = static_cast<float>(x);
        rim.lineTo(fx, 292.0f - 18.0f * std::sin(fx * 0.011f) - 10.0f * std::sin(fx * 0.037f + 0.4f));
    }
    glowStroke(g, rim, dim.withAlpha(0.7f), 1.6f, 0.3f);

    struct Mesa
    {
        float left, right, top, base, spacing, seed;
        bool near;
    };
    const Mesa mesas[] = {
        {40.0f, 330.0f, 250.0f, 360.0f, 14.0f, 0.3f, false},
        {560.0f, 760.0f, 220.0f, 350.0f, 14.0f, 1.7f, false},
        {300.0f, 560.0f, 300.0f, 430.0f, 18.0f, 2.9f, false},
        {0.0f, 420.0f, 360.0f, 620.0f, 24.0f, 4.1f, true},
        {760.0f, 1331.0f, 330.0f, 640.0f, 26.0f, 5.3f, true},
    };
    for (const auto& m : mesas)
    {
        const auto shape = mesa(m.left, m.right, m.top, m.base, m.seed);
        g.setColour(juce::Colours::black.withAlpha(0.9f));
        g.fillPath(shape); // hides what stands behind
        strata(g, shape, m.spacing, (m.near ? green : dim).withAlpha(m.near ? 0.6f : 0.45f));
        glowStroke(g, shape, m.near ? green : dim, m.near ? 2.4f : 1.8f, m.near ? 0.8f : 0.4f);
    }
    // A rock arch in the near mesa at the lower right.
    Path arch;
    arch.addCentredArc(1040.0f, 640.0f, 110.0f, 150.0f, 0.0f, -juce::MathConstants<float>::halfPi,
                       juce::MathConstants<float>::halfPi, true);
    arch.closeSubPath();
    g.setColour(juce::Colours::black);
    g.fillPath(arch);
    glowStroke(g, arch, green, 2.6f, 0.9f);

    // The river winds from the foreground through the arch.
    Path riverL, riverR;
    for (int k = 0; k <= 40; ++k)
    {
        const float u = static_cast<float>(k) / 40.0f;
        const float x = 420.0f + (1040.0f - 420.0f) * u + 70.0f * std::sin(u * 6.0f) * (1.0f - u);
        const float y = 754.0f - (754.0f - 620.0f) * u;
        const float half = 90.0f * (1.0f - u) + 18.0f;
        if (k == 0)
        {
            riverL.startNewSubPath(x - half, y);
            riverR.startNewSubPath(x + half, y);
        }
        else
        {
            riverL.lineTo(x - half, y);
            riverR.lineTo(x + half, y);
        }
    }
    glowStroke(g, riverL, green, 2.2f);
    glowStroke(g, riverR, green, 2.2f);
    for (int i = 0; i < 12; ++i)
    {
        const float u = static_cast<float>(i) / 12.0f;
        const float x = 420.0f + (1040.0f - 420.0f) * u + 70.0f * std::sin(u * 6.0f) * (1.0f - u);
        const float y = 754.0f - (754.0f - 620.0f) * u - 6.0f;
        const float len = 40.0f * (1.0f - u) + 6.0f;
        line(g, {x - len * 0.5f, y}, {x + len * 0.5f, y}, dim, 1.2f, 0.0f);
    }
    return image;
}

// --- Micro Pitch Shift: a peacock over a floor grid -------------------------------------------

juce::Image microShiftBase()
{
    auto image = makeImage(1331, 754);
    Graphics g(image);
    // Perspective floor.
    const float horizon = 560.0f;
    for (int i = 0; i <= 8; ++i)
    {
        const float t = static_cast<float>(i) / 8.0f;
        const float y = horizon + (754.0f - horizon) * t * t;
        line(g, {0.0f, y}, {1331.0f, y}, dim.withAlpha(0.3f + 0.5f * t), 1.3f, 0.0f);
    }
    for (int i = -12; i <= 12; ++i)
    {
        const float x = 665.5f + static_cast<float>(i) * 110.0f;
        line(g, {665.5f + static_cast<float>(i) * 30.0f, horizon}, {x, 754.0f}, dim.withAlpha(0.45f), 1.2f,
             0.0f);
    }
    line(g, {0.0f, horizon}, {1331.0f, horizon}, green.withAlpha(0.8f), 2.0f, 0.5f);
    // Pitch scale: cents either side of the centre.
    for (int i = -10; i <= 10; ++i)
    {
        const float x = 665.5f + static_cast<float>(i) * 58.0f;
        const float len = i % 5 == 0 ? 24.0f : 11.0f;
        line(g, {x, 60.0f}, {x, 60.0f + len}, i == 0 ? green : dim, i % 5 == 0 ? 2.2f : 1.4f, 0.3f);
    }
    label(g, "-50", {60.0f, 92.0f, 200.0f, 30.0f}, 26.0f, juce::Justification::centred);
    label(g, "0", {565.5f, 92.0f, 200.0f, 30.0f}, 26.0f, juce::Justification::centred);
    label(g, "+50", {1071.0f, 92.0f, 200.0f, 30.0f}, 26.0f, juce::Justification::centred);
    return image;
}

juce::Image peacock()
{
    auto image = makeImage(727, 534);
    Graphics g(image);
    // The tail fans out from the body's base; the eye-spots sit at the feathers' ends. The picture
    // is stretched to 596 x 590 on screen, so the fan is drawn a little wide here.
    const Point<float> base{363.5f, 336.0f};
    constexpr int feathers = 19;
    for (int f = 0; f < feathers; ++f)
    {
        const float a = juce::degreesToRadians(-84.0f + 168.0f * static_cast<float>(f) / (feathers - 1));
        const float len = 288.0f + 24.0f * std::cos(a * 3.0f);
        const Point<float> d{std::sin(a) * 1.12f, -std::cos(a)};
        const auto tip = base + d * len;
        line(g, base + d * 60.0f, tip, dim.withAlpha(0.75f), 1.5f, 0.2f);
        // Barbs along the shaft.
        for (int b = 1; b < 8; ++b)
        {
            const auto p = base + d * (60.0f + (len - 60.0f) * static_cast<float>(b) / 8.0f);
            const Point<float> n{-d.y * 10.0f, d.x * 10.0f};
            line(g, p, p + n + d * 8.0f, dim.withAlpha(0.5f), 1.0f, 0.0f);
            line(g, p, p - n + d * 8.0f, dim.withAlpha(0.5f), 1.0f, 0.0f);
        }
        // Eye-spot.
        Path eye;
        eye.addEllipse(tip.x - 17.0f, tip.y - 22.0f, 34.0f, 44.0f);
        eye.applyTransform(juce::AffineTransform::rotation(a, tip.x, tip.y));
        glowStroke(g, eye, green, 2.0f, 0.7f);
        Path pupil;
        pupil.addEllipse(tip.x - 7.0f, tip.y - 9.0f, 14.0f, 18.0f);
        pupil.applyTransform(juce::AffineTransform::rotation(a, tip.x, tip.y));
        glowFill(g, pupil, green, 0.8f);
    }
    // Outer arc of the fan.
    Path fan;
    fan.addCentredArc(base.x, base.y, 356.0f, 326.0f, 0.0f, juce::degreesToRadians(-88.0f),
                      juce::degreesToRadians(88.0f), true);
    glowStroke(g, fan, dim.withAlpha(0.6f), 1.4f, 0.0f);

    // Body, neck, head and crest.
    Path body;
    body.startNewSubPath(base.x - 36.0f, base.y + 60.0f);
    body.cubicTo(base.x - 52.0f, base.y - 10.0f, base.x - 26.0f, base.y - 60.0f, base.x - 8.0f,
                 base.y - 120.0f);
    body.cubicTo(base.x - 2.0f, base.y - 150.0f, base.x - 18.0f, base.y - 175.0f, base.x + 4.0f,
                 base.y - 190.0f);
    body.cubicTo(base.x + 22.0f, base.y - 200.0f, base.x + 40.0f, base.y - 186.0f, base.x + 46.0f,
                 base.y - 176.0f);
    body.lineTo(base.x + 22.0f, base.y - 170.0f);
    body.cubicTo(base.x + 14.0f, base.y - 140.0f, base.x + 20.0f, base.y - 110.0f, base.x + 30.0f,
                 base.y - 70.0f);
    body.cubicTo(base.x + 48.0f, base.y - 10.0f, base.x + 40.0f, base.y + 40.0f, base.x + 36.0f,
                 base.y + 60.0f);
    body.closeSubPath();
    g.setColour(juce::Colours::black.withAlpha(0.85f));
    g.fillPath(body);
    g.setColour(green.withAlpha(0.2f));
    g.fillPath(body);
    glowStroke(g, body, green, 2.6f, 1.0f);
    Path eyeDot;
    eyeDot.addEllipse(base.x + 12.0f, base.y - 186.0f, 7.0f, 7.0f);
    glowFill(g, eyeDot, green, 0.6f);
    for (int i = 0; i < 5; ++i)
    {
        const float a = juce::degreesToRadians(-30.0f + 15.0f * static_cast<float>(i));
        const Point<float> root{base.x + 6.0f, base.y - 196.0f};
        const Point<float> tip = root + Point<float>{std::sin(a), -std::cos(a)} * 34.0f;
        line(g, root, tip, dim, 1.4f, 0.2f);
        Path bead;
        bead.addEllipse(tip.x - 4.0f, tip.y - 4.0f, 8.0f, 8.0f);
        glowFill(g, bead, green, 0.5f);
    }
    // Legs to the floor.
    line(g, {base.x - 10.0f, base.y + 60.0f}, {base.x - 18.0f, base.y + 128.0f}, green, 2.0f, 0.5f);
    line(g, {base.x + 12.0f, base.y + 60.0f}, {base.x + 20.0f, base.y + 128.0f}, green, 2.0f, 0.5f);
    return image;
}

// --- the screen itself --------------------------------------------------------------------------

juce::Image visualiserFrame()
{
    auto image = makeImage(1331, 754);
    Graphics g(image);
    const auto r = image.getBounds().toFloat().reduced(5.0f);
    Path frame;
    frame.addRoundedRectangle(r, 18.0f);
    glowStroke(g, frame, dim.withAlpha(0.85f), 2.0f, 0.6f);
    // Corner brackets and edge ticks.
    const float len = 46.0f;
    for (int corner = 0; corner < 4; ++corner)
    {
        const float x = corner % 2 == 0 ? r.getX() + 12.0f : r.getRight() - 12.0f;
        const float y = corner < 2 ? r.getY() + 12.0f : r.getBottom() - 12.0f;
        const float sx = corner % 2 == 0 ? 1.0f : -1.0f, sy = corner < 2 ? 1.0f : -1.0f;
        Path bracket;
        bracket.startNewSubPath(x, y + sy * len);
        bracket.lineTo(x, y);
        bracket.lineTo(x + sx * len, y);
        glowStroke(g, bracket, green, 3.0f, 0.8f);
    }
    for (int i = 1; i < 16; ++i)
    {
        const float x = r.getX() + r.getWidth() * static_cast<float>(i) / 16.0f;
        line(g, {x, r.getY()}, {x, r.getY() + (i % 4 == 0 ? 14.0f : 7.0f)}, dim.withAlpha(0.7f), 1.4f, 0.0f);
        line(g, {x, r.getBottom()}, {x, r.getBottom() - (i % 4 == 0 ? 14.0f : 7.0f)}, dim.withAlpha(0.7f),
             1.4f, 0.0f);
    }
    for (int i = 1; i < 9; ++i)
    {
        const float y = r.getY() + r.getHeight() * static_cast<float>(i) / 9.0f;
        line(g, {r.getX(), y}, {r.getX() + 8.0f, y}, dim.withAlpha(0.7f), 1.4f, 0.0f);
        line(g, {r.getRight(), y}, {r.getRight() - 8.0f, y}, dim.withAlpha(0.7f), 1.4f, 0.0f);
    }
    return image;
}

juce::Image tubeMask()
{
    auto image = makeImage(1470, 1125);
    Graphics g(image);
    g.setColour(juce::Colour(0xff808080));
    g.fillPath(layout::tubeShape(image.getBounds().toFloat().reduced(6.0f)));
    return image;
}

juce::Image scanlines()
{
    // Dark rows on every other line; the screen stretches the pattern to 2560 x 2160, fades it to
    // a tenth and blurs it, which leaves a faint 6-pixel line pitch.
    auto image = makeImage(1280, 720);
    Graphics g(image);
    g.setColour(juce::Colours::black);
    for (int y = 0; y < 720; y += 2)
        g.fillRect(0, y, 1280, 1);
    return image;
}
} // namespace

void drawCardScene(juce::Graphics& g, int cardIndex, juce::Rectangle<float> area)
{
    // The card labels show a small copy of the card's screen picture.
    const auto fit = juce::AffineTransform::scale(area.getWidth() / 1331.0f, area.getHeight() / 754.0f)
                         .translated(area.getPosition());
    auto drawScaled = [&](const juce::Image& image, juce::Rectangle<float> inScene)
    {
        g.drawImageTransformed(
            image, juce::AffineTransform::scale(inScene.getWidth() / static_cast<float>(image.getWidth()),
                                                inScene.getHeight() / static_cast<float>(image.getHeight()))
                       .translated(inScene.getPosition())
                       .followedBy(fit));
    };
    static const juce::Image scenes[5][2] = {
        {notchesBackground(), {}}, {starField(), singularityGrid()}, {flangeStaticPart(), flangeMovingPart()},
        {canyonPicture(), {}},     {microShiftBase(), peacock()},
    };
    switch (cardIndex)
    {
    case 0:
    {
        drawScaled(scenes[0][0], {0, 0, 1331, 754});
        auto sprite = makeImage(196, 415);
        {
            Graphics sg(sprite);
            drawColumn(sg, {0, 0, 196, 415}, 0.3f);
        }
        drawScaled(sprite, {567.5f, 169.5f, 196, 415});
        break;
    }
    case 1:
        drawScaled(scenes[1][0], {0, 0, 1331, 754});
        drawScaled(scenes[1][1], {0, 0, 1331, 754});
        break;
    case 2:
        drawScaled(scenes[2][0], {0, 0, 1331, 754});
        drawScaled(scenes[2][1], {365, 0, 596, 590});
        break;
    case 3:
        drawScaled(scenes[3][0], {0, 0, 1331, 754});
        break;
    default:
        drawScaled(scenes[4][0], {0, 0, 1331, 754});
        drawScaled(scenes[4][1], {367, 219, 596, 590});
        break;
    }
}

void makeScreenPictures(Output& out)
{
    out.save("product", "crtMask.png", tubeMask());
    out.save("product", "scanlines.png", scanlines());
    // Line art in one phosphor colour, brightness in the alpha.
    auto lineArt = [&](const char* name, juce::Image image)
    {
        toSingleColour(image, green);
        out.save("product", name, image);
    };
    lineArt("Frame.png", visualiserFrame());
    lineArt("Notches_crt_new.png", notchesBackground());
    lineArt("rotating_silouette_opt70.png", notchesSprites());
    lineArt("milky_way_crt_opt.png", starField());
    lineArt("Singularity_crt.png", singularityGrid());
    lineArt("Death_flange_crt_static_part.png", flangeStaticPart());
    lineArt("Death_flange_crt_moving_part.png", flangeMovingPart());
    lineArt("Canyon_crt.png", canyonPicture());
    lineArt("Micro_pitch_shift_base.png", microShiftBase());
    // The peacock keeps its dark body, which hides the faint copies behind it.
    out.save("product", "Micro_pitch_shift_peacock.png", peacock());
}
} // namespace art

// The kept picture: drawn through a scaling context at any position, including fractions of a
// pixel, it shows the pixels the drawing itself would have painted there; it is painted again
// only when the scale, the size, the fraction of a pixel or its owner's content changes; very
// large pictures are not kept.

#include "QMKeptPicture.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct KeptPicture : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
};

constexpr int width = 333, height = 188;

// Thin lines one pixel apart and a soft disc: downscaled, their pixels depend on where the
// drawing lies within a device pixel.
juce::Image finePattern()
{
    juce::Image image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    for (int x = 0; x < width; x += 3)
        g.fillRect(x, 0, 1, height / 2);
    g.setColour(juce::Colours::orange.withAlpha(0.7f));
    for (int y = height / 2; y < height; y += 4)
        g.fillRect(0, y, width, 1);
    g.setColour(juce::Colours::green);
    g.fillEllipse(40.5f, 30.25f, 120.0f, 90.0f);
    return image;
}

struct Painter
{
    const juce::Image& pattern;
    int* calls;
    void operator()(juce::Graphics& g) const
    {
        ++*calls;
        g.drawImage(pattern, juce::Rectangle<float>(0.0f, 0.0f, width, height),
                    juce::RectanglePlacement::stretchToFit);
    }
};

int largestDifference(const juce::Image& a, const juce::Image& b)
{
    int largest = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt(x, y), q = b.getPixelAt(x, y);
            for (auto d : {p.getAlpha() - q.getAlpha(), p.getRed() - q.getRed(), p.getGreen() - q.getGreen(),
                           p.getBlue() - q.getBlue()})
                largest = std::max(largest, std::abs(d));
        }
    return largest;
}

struct Placement
{
    float scale;
    juce::Point<float> origin; // where the drawing's (0, 0) lies on the device
    juce::Rectangle<int> clip; // in the drawing's coordinates; empty for none
};

template <typename Draw> juce::Image painted(const Placement& p, Draw&& draw)
{
    juce::Image window(juce::Image::ARGB, 400, 300, true, juce::SoftwareImageType());
    juce::Graphics g(window);
    // Opaque, as the screen under the pictures is: the colours of nearly transparent pixels
    // would otherwise weigh as much as any other.
    g.fillAll(juce::Colours::darkslateblue);
    g.addTransform(juce::AffineTransform::scale(p.scale).translated(p.origin));
    if (!p.clip.isEmpty())
        g.reduceClipRegion(p.clip);
    draw(g);
    return window;
}

TEST_F(KeptPicture, ShowsWhatTheDrawingPaintsAtEveryScaleAndFractionOfAPixel)
{
    const auto pattern = finePattern();
    const Placement cases[] = {
        {1.0f, {0.0f, 0.0f}, {}},
        {1.0f, {10.5f, 3.25f}, {}},
        {0.4f, {94.8f, 112.8f}, {}}, // the Notches picture in the default window
        {0.667f, {158.08f, 188.09f}, {}},
        {0.5f, {0.999f, 7.001f}, {}},               // close to whole pixels either way
        {0.4f, {68.0f, 88.4f}, {100, 50, 120, 60}}, // a repaint of part of it
        {1.25f, {-20.3f, -10.6f}, {}},
    };
    for (const auto& c : cases)
    {
        int calls = 0;
        QMKeptPicture kept;
        const Painter painter{pattern, &calls};
        const auto direct = painted(c, painter);
        const auto fromPicture = painted(c, [&](juce::Graphics& g) { kept.draw(g, width, height, painter); });
        // Only the rounding of compositing a premultiplied picture remains.
        EXPECT_LE(largestDifference(direct, fromPicture), 3)
            << "scale " << c.scale << " at " << c.origin.toString();
        EXPECT_TRUE(kept.getImage().isValid());
        EXPECT_EQ(kept.getScale(), c.scale);
    }
}

TEST_F(KeptPicture, IsPaintedAgainOnlyWhenWhatItShowsChanges)
{
    const auto pattern = finePattern();
    int calls = 0;
    QMKeptPicture kept;
    const Painter painter{pattern, &calls};
    auto draw = [&](float scale, juce::Point<float> origin, int w = width) {
        painted({scale, origin, {}}, [&](juce::Graphics& g) { kept.draw(g, w, height, painter); });
    };

    struct Step
    {
        const char* what;
        float scale;
        juce::Point<float> origin;
        int w;
        bool forget, paintsAgain;
    };
    const Step steps[] = {
        {"the first draw", 0.4f, {94.8f, 112.8f}, width, false, true},
        {"the same again", 0.4f, {94.8f, 112.8f}, width, false, false},
        {"moved by whole pixels", 0.4f, {100.8f, 12.8f}, width, false, false},
        {"moved by a fraction", 0.4f, {100.5f, 12.8f}, width, false, true},
        {"another scale", 0.667f, {100.5f, 12.8f}, width, false, true},
        {"a little narrower", 0.667f, {100.5f, 12.8f}, width - 1, false, true},
        {"forgotten", 0.667f, {100.5f, 12.8f}, width - 1, true, true},
        {"kept after forgetting", 0.667f, {100.5f, 12.8f}, width - 1, false, false},
    };
    for (const auto& s : steps)
    {
        if (s.forget)
            kept.forget();
        const auto before = calls;
        draw(s.scale, s.origin, s.w);
        EXPECT_EQ(calls - before, s.paintsAgain ? 1 : 0) << s.what;
        EXPECT_EQ(kept.getPaintCount(), calls) << s.what;
    }

    // Nothing at all to paint: the picture is left as it is.
    const auto count = kept.getPaintCount();
    painted({0.5f, {0.3f, 0.3f}, {}},
            [&](juce::Graphics& g)
            {
                g.excludeClipRegion({-1000, -1000, 3000, 3000});
                kept.draw(g, width, height, painter);
            });
    EXPECT_EQ(calls, count);
    draw(0.667f, {100.5f, 12.8f}, width - 1);
    EXPECT_EQ(calls, count);
}

TEST_F(KeptPicture, ClosesUpAreDrawnStraightThrough)
{
    const auto pattern = finePattern();
    int calls = 0;
    QMKeptPicture kept;
    const Painter painter{pattern, &calls};
    // 333 x 188 at 12 times the size is more than the largest picture kept.
    const Placement closeUp{12.0f, {-2000.0f, -1000.0f}, {}};
    const auto direct = painted(closeUp, painter);
    const auto drawn = painted(closeUp, [&](juce::Graphics& g) { kept.draw(g, width, height, painter); });
    EXPECT_EQ(largestDifference(direct, drawn), 0);
    EXPECT_FALSE(kept.getImage().isValid());
    EXPECT_EQ(kept.getPaintCount(), 0);
}
// A picture made for a scale alone, for an owner that draws it through its own transform: the
// owner's painter paints it once per scale, again after forgetting, and from a clear picture.
TEST_F(KeptPicture, APictureForAScaleIsPaintedOncePerScale)
{
    const auto pattern = finePattern();
    int calls = 0;
    QMKeptPicture kept;
    auto at = [&](float scale, bool halfOnly = false) -> const juce::Image&
    {
        const auto w = static_cast<int>(std::ceil(static_cast<float>(width) * scale));
        const auto h = static_cast<int>(std::ceil(static_cast<float>(height) * scale));
        return kept.atScale(scale, w, h,
                            [&](juce::Graphics& g)
                            {
                                ++calls;
                                g.addTransform(juce::AffineTransform::scale(scale));
                                if (halfOnly)
                                    g.reduceClipRegion(0, 0, width / 2, height);
                                g.drawImageAt(pattern, 0, 0);
                            });
    };
    juce::Image expected(juce::Image::ARGB, 134, 76, true, juce::SoftwareImageType());
    {
        juce::Graphics g(expected);
        g.addTransform(juce::AffineTransform::scale(0.4f));
        g.drawImageAt(pattern, 0, 0);
    }

    EXPECT_EQ(largestDifference(at(0.4f), expected), 0);
    EXPECT_EQ(at(0.4f).getWidth(), 134);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(at(0.667f).getWidth(), 223);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(largestDifference(at(0.4f), expected), 0);
    EXPECT_EQ(calls, 3);
    // Forgotten, it is painted again from a clear picture: the right half is left empty.
    kept.forget();
    const auto& half = at(0.4f, true);
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(half.getPixelAt(120, 10).getAlpha(), 0);
    EXPECT_EQ(kept.getPaintCount(), 4);
}
} // namespace

// The glow layer: the blur against a brute-force Gaussian, the shadows' profiles at several
// physical scales, inner shadows staying inside their shape, text shadows lying where drawText
// draws, and the kept masks.

#include "QMGlow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Each test builds and tears down its own JUCE GUI through the member below, so fonts and drawing
// work in every body and nothing is shared between tests. The two parameterised suites derive from
// it as well as from WithParamInterface, because TEST_P needs both.
struct Glow : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
};

// Alpha is the one channel that both SingleChannel and ARGB images hold, so the same comparison
// serves either format.
int alphaAt(const juce::Image& image, int x, int y)
{
    return image.getPixelAt(x, y).getAlpha();
}

// The reference: every output pixel as the full two-dimensional sum over the input, weights
// normalised over a window far wider than the kernel.
double bruteForce(const std::vector<double>& in, int size, double sigma, int x, int y)
{
    // The two-dimensional Gaussian is the product of two one-dimensional ones, so a single sum
    // suffices and is squared at the end. With the largest sigma used here, 4, the window of 200
    // either way leaves out nothing measurable.
    double norm1 = 0.0;
    for (int k = -200; k <= 200; ++k)
        norm1 += std::exp(-(k * k) / (2.0 * sigma * sigma));
    double sum = 0.0;
    for (int v = 0; v < size; ++v)
        for (int u = 0; u < size; ++u)
        {
            const double d2 = (x - u) * (x - u) + (y - v) * (y - v);
            sum += in[static_cast<size_t>(v * size + u)] * std::exp(-d2 / (2.0 * sigma * sigma));
        }
    // Input beyond the picture counts as zero, yet the weights are not rescaled for it. The
    // reference therefore only holds for pictures whose bright pixels keep away from the border.
    return sum / (norm1 * norm1);
}

struct BlurCase
{
    // In pixels; the Gaussian's sigma is half of it.
    float radius;
    juce::Image::PixelFormat format;
};

class BlurProfile : public Glow, public ::testing::WithParamInterface<BlurCase>
{
};

TEST_P(BlurProfile, MatchesABruteForceGaussianOfTheSameRadius)
{
    const auto [radius, format] = GetParam();
    // The shapes come no nearer than 14 pixels to a border, which is 3.5 sigma at the largest
    // radius, 8. A larger radius in the cases needs a larger picture.
    constexpr int size = 49;
    // A bright point, a small square and a thin line, all well inside so the edges play no part.
    std::vector<double> in(size * size, 0.0);
    in[24 * size + 24] = 255.0;
    for (int y = 30; y < 34; ++y)
        for (int x = 14; x < 18; ++x)
            in[static_cast<size_t>(y * size + x)] = 200.0;
    for (int x = 14; x < 35; ++x)
        in[static_cast<size_t>(16 * size + x)] = 120.0;

    juce::Image image(format, size, size, true, juce::SoftwareImageType());
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const auto a = static_cast<juce::uint8>(in[static_cast<size_t>(y * size + x)]);
            // All four channels take the same value, so a SingleChannel image, which keeps only
            // alpha, and an ARGB one start from the same alpha plane.
            image.setPixelAt(x, y, juce::Colour::fromRGBA(a, a, a, a));
        }

    QMBlur::gaussian(image, radius);

    // Only the worst error is asserted, so a bad kernel gives one figure per case rather than up
    // to 2401 failures.
    int worst = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            // Radius 5 means sigma 2.5. The reference is rounded to whole alpha steps, as the
            // image stores them, and the limit of 1 leaves room for the blur's own rounding.
            const auto expected = static_cast<int>(std::lround(bruteForce(in, size, radius * 0.5, x, y)));
            worst = std::max(worst, std::abs(alphaAt(image, x, y) - expected));
        }
    EXPECT_LE(worst, 1) << "radius " << radius;
}

INSTANTIATE_TEST_SUITE_P(Radii, BlurProfile,
                         ::testing::Values(BlurCase{2.0f, juce::Image::SingleChannel},
                                           BlurCase{5.0f, juce::Image::SingleChannel},
                                           BlurCase{8.0f, juce::Image::SingleChannel},
                                           BlurCase{2.0f, juce::Image::ARGB},
                                           BlurCase{5.0f, juce::Image::ARGB}));

// A flat picture stays flat only if the blur does not mix in zeros from beyond the border. At
// radius 20 a border pixel would otherwise lose about half of its 77.
TEST_F(Glow, BlurKeepsAFlatImageFlatAndLeavesTinyRadiiAlone)
{
    for (const float radius : {0.1f, 1.0f, 4.0f, 20.0f})
    {
        // The image is created without clearing its memory, so the fill that follows has to reach
        // every pixel before the blur reads them.
        juce::Image image(juce::Image::SingleChannel, 30, 20, false, juce::SoftwareImageType());
        image.clear(image.getBounds(), juce::Colour::fromRGBA(0, 0, 0, 77));
        image.setPixelAt(0, 0, juce::Colour::fromRGBA(0, 0, 0, 77));
        QMBlur::gaussian(image, radius);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x)
                ASSERT_EQ(alphaAt(image, x, y), 77) << radius;
    }
    juce::Image dot(juce::Image::SingleChannel, 5, 5, true, juce::SoftwareImageType());
    dot.setPixelAt(2, 2, juce::Colours::white);
    // Sigma is 0.05 here, so a direct neighbour would weigh exp(-200): the dot must keep its full
    // 255 and give nothing away.
    QMBlur::gaussian(dot, 0.1f);
    EXPECT_EQ(alphaAt(dot, 2, 2), 255);
    EXPECT_EQ(alphaAt(dot, 1, 2), 0);
}

// Near the middle of a long straight edge a shadow is a half-plane blurred with the Gaussian:
// its alpha at a distance d outside (drop) or inside (inner) is a x erfc(d / (sigma sqrt 2)) / 2.
struct EdgeCase
{
    QMShadow::Kind kind;
    int radius;
    // Device pixels per user unit.
    float scale;
};

class ShadowEdge : public Glow, public ::testing::WithParamInterface<EdgeCase>
{
};

TEST_P(ShadowEdge, FollowsTheGaussianAtThePhysicalScale)
{
    const auto [kind, radius, scale] = GetParam();
    const juce::Rectangle<float> shape(20.0f, 20.0f, 80.0f, 80.0f); // user units
    // The shape ends 20 units before each border. For radius 10 that is exactly 4 sigma, enough
    // for the tail of a drop shadow.
    const auto size = static_cast<int>(120 * scale);
    juce::Image image(juce::Image::ARGB, size, size, true, juce::SoftwareImageType());
    QMShadow shadow(kind, juce::Colours::white.withAlpha(0.8f), radius);
    {
        juce::Graphics g(image);
        g.addTransform(juce::AffineTransform::scale(scale));
        juce::Path path;
        path.addRectangle(shape);
        shadow.render(g, path);
    }

    // Radius 10 at scale 0.4 gives a sigma of 2 pixels, with the right edge at pixel 40.
    const double sigma = radius * 0.5 * scale; // in device pixels
    const double edge = 100.0 * scale;         // the right edge, in device pixels
    // The middle of the shape's height, 40 units from its top and bottom. That is at least 8
    // sigma, so only the right edge shapes the profile.
    const auto row = static_cast<int>(60 * scale);
    const double alpha = 0.8 * 255.0;
    int worst = 0;
    for (int x = static_cast<int>(edge - 4 * sigma) - 1; x < static_cast<int>(edge + 4 * sigma) + 1; ++x)
    {
        // The range can run past the picture: at scale 1 and radius 10 it goes from 79 to 120,
        // while the last column is 119.
        if (x < 0 || x >= size)
            continue;
        // Measured from the pixel's centre. At the edge itself both kinds have half the full
        // alpha, 102 of 204; a drop shadow fades outwards from there, an inner one inwards.
        const double d = x + 0.5 - edge; // > 0 outside
        double expected = 0.0;
        if (kind == QMShadow::Kind::drop)
            expected = alpha * 0.5 * std::erfc(d / (sigma * std::sqrt(2.0)));
        else if (d < 0.0)
            expected = alpha * 0.5 * std::erfc(-d / (sigma * std::sqrt(2.0)));
        worst = std::max(worst, std::abs(alphaAt(image, x, row) - static_cast<int>(std::lround(expected))));
    }
    EXPECT_LE(worst, 3);

    if (kind == QMShadow::Kind::inner)
    {
        // Nothing at all outside the shape.
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                // The pixel's centre is taken back to user units. The inner cases use scales 0.5,
                // 1 and 4, which put the shape's edges on whole device pixels, so no pixel is
                // partly covered and zero can be demanded exactly.
                if (!shape.contains((x + 0.5f) / scale, (y + 0.5f) / scale))
                {
                    ASSERT_EQ(alphaAt(image, x, y), 0) << x << ", " << y;
                }
            }
    }
}

// Radius 10 at scale 0.4 and radius 1 at scale 4 both come to a sigma of 2 device pixels, from
// opposite directions, so a blur that ignored the scale would miss in both.
INSTANTIATE_TEST_SUITE_P(
    KindsAndScales, ShadowEdge,
    ::testing::Values(EdgeCase{QMShadow::Kind::drop, 10, 1.0f}, EdgeCase{QMShadow::Kind::drop, 10, 0.4f},
                      EdgeCase{QMShadow::Kind::drop, 10, 2.0f}, EdgeCase{QMShadow::Kind::drop, 1, 4.0f},
                      EdgeCase{QMShadow::Kind::inner, 10, 1.0f}, EdgeCase{QMShadow::Kind::inner, 10, 0.5f},
                      EdgeCase{QMShadow::Kind::inner, 1, 4.0f}));

TEST_F(Glow, OffsetAndSpreadMoveAndGrowTheDropShadow)
{
    juce::Image image(juce::Image::ARGB, 100, 60, true, juce::SoftwareImageType());
    QMDropShadow shadow(juce::Colours::white, 2, {10, 0}, 5);
    {
        juce::Graphics g(image);
        juce::Path path;
        path.addRectangle(20.0f, 20.0f, 20.0f, 20.0f);
        shadow.render(g, path);
    }
    // The shadow's right edge lies at 40 + 10 + 5 = 55, its left edge at 20 + 10 - 5 = 25.
    EXPECT_NEAR(alphaAt(image, 54, 30), 255 * 0.6, 40);
    // Sigma is 1, and this pixel's centre, 52.5, lies 2.5 inside the right edge, so it is nearly
    // solid; 57.5 lies as far outside and is nearly bare.
    EXPECT_GT(alphaAt(image, 52, 30), 230);
    EXPECT_LT(alphaAt(image, 57, 30), 30);
    // The left edge tells offset from spread: an offset of 15 without spread would also end at 55
    // but begin at 35.
    EXPECT_LT(alphaAt(image, 23, 30), 30);
    EXPECT_GT(alphaAt(image, 27, 30), 200);
}

TEST_F(Glow, TextShadowLiesWhereDrawTextDrawsTheText)
{
    const juce::Rectangle<float> area(10.0f, 10.0f, 220.0f, 60.0f);
    const juce::Font font(40.0f);
    for (const auto justification :
         {juce::Justification::centred, juce::Justification::left, juce::Justification::bottomRight})
    {
        juce::Image drawn(juce::Image::ARGB, 240, 80, true, juce::SoftwareImageType());
        juce::Image shaped(juce::Image::ARGB, 240, 80, true, juce::SoftwareImageType());
        {
            juce::Graphics g(drawn);
            g.setColour(juce::Colours::white);
            g.setFont(font);
            // The last argument turns off the ellipsis, so the whole string is drawn, as the path
            // holds it.
            g.drawText("Hij 17%", area, justification, false);
        }
        {
            juce::Graphics g(shaped);
            g.setColour(juce::Colours::white);
            g.fillPath(QMShadow::textPath("Hij 17%", font, area, justification));
        }
        // Centres of mass of the two pictures agree within a pixel (the renderer places glyphs
        // on its own sub-pixel grid, text paths land where the outlines say).
        auto centre = [](const juce::Image& image)
        {
            double sx = 0, sy = 0, s = 0;
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                {
                    const auto a = image.getPixelAt(x, y).getAlpha();
                    sx += a * x;
                    sy += a * y;
                    s += a;
                }
            // A blank picture gives zero divided by zero, and the resulting NaN fails EXPECT_NEAR,
            // so missing text cannot pass as agreement.
            return juce::Point<double>(sx / s, sy / s);
        };
        const auto a = centre(drawn);
        const auto b = centre(shaped);
        EXPECT_NEAR(a.x, b.x, 0.6) << static_cast<int>(justification);
        EXPECT_NEAR(a.y, b.y, 0.6) << static_cast<int>(justification);
    }
}

TEST_F(Glow, KeepsMasksUntilShapeOrScaleChanges)
{
    juce::Image image(juce::Image::ARGB, 200, 100, true, juce::SoftwareImageType());
    QMDropShadow shadow(juce::Colours::green, 10);
    juce::Path a, b;
    a.addRectangle(20.0f, 20.0f, 40.0f, 30.0f);
    // One unit wider than the first path and otherwise equal, so a mask found by position or rough
    // size alone would be reused wrongly.
    b.addRectangle(20.0f, 20.0f, 41.0f, 30.0f);

    // Every paint opens a new context on the same image, as successive repaints do. The pictures
    // pile up, which is harmless because only the blur count is checked.
    auto paint = [&](const juce::Path& path, float scale)
    {
        juce::Graphics g(image);
        g.addTransform(juce::AffineTransform::scale(scale));
        shadow.render(g, path);
    };

    paint(a, 1.0f);
    paint(a, 1.0f);
    EXPECT_EQ(shadow.getBlurCount(), 1);
    shadow.setColour(juce::Colours::red);
    paint(a, 1.0f);
    EXPECT_EQ(shadow.getBlurCount(), 1) << "a colour change needs no blur";
    paint(b, 1.0f);
    EXPECT_EQ(shadow.getBlurCount(), 2);
    // The third mask: the first path again, at another scale. The three paints after it repeat all
    // three combinations and must find each one kept.
    paint(a, 0.5f);
    EXPECT_EQ(shadow.getBlurCount(), 3);
    paint(a, 1.0f);
    paint(b, 1.0f);
    paint(a, 0.5f);
    EXPECT_EQ(shadow.getBlurCount(), 3) << "several shapes are kept at once";

    // A shadow outside the area being repainted is not blurred at all.
    {
        juce::Graphics g(image);
        // Only columns 150 to 199 may be painted, while the shape ends at 20 and its radius is 10.
        g.reduceClipRegion(150, 0, 50, 100);
        juce::Path far;
        far.addRectangle(10.0f, 10.0f, 10.0f, 10.0f);
        shadow.render(g, far);
    }
    EXPECT_EQ(shadow.getBlurCount(), 3);

    // Many more shapes than are kept: the oldest make room, and painting still works.
    for (int i = 0; i < 3 * QMShadow::cacheSize; ++i)
    {
        juce::Path p;
        p.addRectangle(20.0f, 20.0f, 10.0f + static_cast<float>(i), 10.0f);
        paint(p, 1.0f);
    }
    // Each width in the loop is new and the height of 10 matches neither earlier path, so every
    // paint costs one blur on top of the first three.
    EXPECT_EQ(shadow.getBlurCount(), 3 + 3 * QMShadow::cacheSize);
    paint(a, 1.0f);
    // The newcomers have pushed out the first path's mask, so painting it again takes one more
    // blur.
    EXPECT_EQ(shadow.getBlurCount(), 4 + 3 * QMShadow::cacheSize);
}

TEST_F(Glow, EmptyAndHugeShapesDrawNothing)
{
    juce::Image image(juce::Image::ARGB, 50, 50, true, juce::SoftwareImageType());
    QMDropShadow shadow(juce::Colours::white, 10);
    {
        juce::Graphics g(image);
        shadow.render(g, juce::Path());
        shadow.render(g, juce::String(), {0.0f, 0.0f, 50.0f, 50.0f}, juce::Justification::centred);
        juce::Path huge;
        // This square covers the whole picture, so the clear result below comes from its size and
        // not from lying out of view.
        huge.addRectangle(-1.0e5f, -1.0e5f, 2.0e5f, 2.0e5f);
        shadow.render(g, huge);
    }
    // None of the three calls may even start a blur; the pixel check then shows that nothing was
    // drawn by another route either.
    EXPECT_EQ(shadow.getBlurCount(), 0);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x)
            ASSERT_EQ(alphaAt(image, x, y), 0);
}
} // namespace

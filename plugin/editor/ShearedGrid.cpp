/*
 * Lays a sideways-sheared grid picture over a still one, pixel by pixel in memory. composeSheared
 * first gives `out` the still picture's size and the wanted format, then picks the instance of
 * composeRows that writes that format's pixel type. composeRows works out one shift per row and
 * mixes neighbouring grid pixels by it. Both sources are read as ARGB pixels, and the grid's rows
 * are indexed by the still picture's width and height, so it must be no smaller.
 */
#include "ShearedGrid.h"

#include <cmath>

namespace
{
template <typename OutPixel>
void composeRows(juce::Image& out, const QMKeptPicture& still, const juce::Image& grid, float shear,
                 float halfHeight)
{
    const auto& base = still.getImage();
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
        // Result pixel x reads the grid at x + at, hence the minus sign. With shear 0.5, scale 1
        // and a row 100 above the middle, at is 50 and the grid appears 50 pixels further left.
        const auto at = -static_cast<double>(shear) * static_cast<double>(uy - halfHeight) *
                        static_cast<double>(toPicture.mat00);
        auto whole = static_cast<int>(std::floor(at));
        auto amount = static_cast<juce::uint32>(std::lround((at - whole) * 256.0));
        // A fraction of 0.999 rounds to 256, one past the largest weight, so it is carried into
        // the whole part.
        if (amount > 255)
        {
            ++whole;
            amount = 0;
        }
        const auto* stillRow = reinterpret_cast<const juce::PixelARGB*>(from.getLinePointer(y));
        const auto* gridRow = reinterpret_cast<const juce::PixelARGB*>(lines.getLinePointer(y));
        auto* outRow = reinterpret_cast<OutPixel*>(to.getLinePointer(y));
        auto gridAt = [&](int x) { return x >= 0 && x < w ? gridRow[x] : clear; };
        auto mix = [&](int x, juce::PixelARGB left, juce::PixelARGB right)
        {
            auto q = stillRow[x];
            // Most of the grid is empty: the still picture shows through unchanged.
            if ((left.getNativeARGB() | right.getNativeARGB()) != 0)
            {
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

namespace orvani
{
void composeSheared(juce::Image& out, const QMKeptPicture& still, const juce::Image& grid, float shear,
                    float halfHeight, bool opaque)
{
    const auto format = opaque ? juce::Image::RGB : juce::Image::ARGB;
    const auto& base = still.getImage();
    // Left uncleared, because composeRows writes every pixel.
    if (out.getWidth() != base.getWidth() || out.getHeight() != base.getHeight() || out.getFormat() != format)
        out = juce::Image(format, base.getWidth(), base.getHeight(), false, juce::SoftwareImageType());
    if (opaque)
        composeRows<juce::PixelRGB>(out, still, grid, shear, halfHeight);
    else
        composeRows<juce::PixelARGB>(out, still, grid, shear, halfHeight);
}
} // namespace orvani

/*
 * Draws blurred shadows of paths and text, and caches the blurred masks because blurring is the
 * costly step. A render call finds or makes a mask for the exact shape and physical scale, then
 * draw() tints it and blends it in. The blur works on whole bytes with integer weights, one pass
 * along the rows and one down the columns. Masks are kept in physical pixels, so a change of scale
 * makes a new one, while a change of colour only tints again.
 */
#include "QMGlow.h"

#include <algorithm>
#include <cmath>

namespace QMBlur
{
// Returns an odd number of weights that add up to exactly 65536, with sigma at half the radius and
// a reach of three sigma. Radius 2 gives sigma 1 and seven weights: 26152 in the centre, then
// 15862, 3539 and 291 on either side.
std::vector<std::uint32_t> gaussianWeights(float radius)
{
    const double sigma = static_cast<double>(radius) * 0.5;
    // Written as a negation so that NaN also lands here. A radius under 0.2 gives the single
    // weight that means no blur.
    if (!(sigma >= 0.1))
        return {65536u};

    const auto n = static_cast<int>(std::ceil(3.0 * sigma));
    std::vector<double> g(static_cast<size_t>(2 * n + 1));
    double sum = 0.0;
    for (int k = -n; k <= n; ++k)
    {
        const auto v = std::exp(-(k * k) / (2.0 * sigma * sigma));
        g[static_cast<size_t>(k + n)] = v;
        sum += v;
    }

    std::vector<std::uint32_t> weights(g.size());
    // Rounding can carry this past 65536. The unsigned difference added to the centre below then
    // wraps, which still lowers the centre by the right amount.
    std::uint32_t total = 0;
    for (size_t i = 0; i < g.size(); ++i)
    {
        weights[i] = static_cast<std::uint32_t>(std::lround(g[i] / sum * 65536.0));
        total += weights[i];
    }
    // Whatever the rounding left over goes to the centre, so a flat image stays flat.
    weights[static_cast<size_t>(n)] += 65536u - total;
    return weights;
}

namespace
{
inline std::uint8_t toByte(std::uint32_t accumulated) noexcept
{
    // Adding half before the shift rounds to nearest. The largest sum, 255 x 65536 + 32768, fits
    // in 32 bits and still gives 255.
    return static_cast<std::uint8_t>((accumulated + 32768u) >> 16);
}

// acc += w x src over n bytes. Byte pointers may alias anything, so the compiler is told they do
// not, which lets it vectorise the loop.
inline void accumulate(std::uint32_t* __restrict acc, const std::uint8_t* __restrict src, std::uint32_t w,
                       int n) noexcept
{
    for (int i = 0; i < n; ++i)
        acc[i] += w * src[i];
}

inline void store(std::uint8_t* __restrict to, const std::uint32_t* __restrict acc, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        to[i] = toByte(acc[i]);
}

// Rows of `channels` interleaved bytes; both passes accumulate whole rows so the inner loops run
// over contiguous memory.
void blurBytes(std::uint8_t* data, int width, int height, int lineStride, int channels,
               const std::vector<std::uint32_t>& weights)
{
    // The count is odd, so n is the reach on each side of the centre weight.
    const auto taps = static_cast<int>(weights.size());
    const int n = taps / 2;
    const int rowBytes = width * channels;
    std::vector<std::uint32_t> acc(static_cast<size_t>(rowBytes));

    // Horizontal: each row padded with its edge pixels.
    std::vector<std::uint8_t> padded(static_cast<size_t>((width + 2 * n) * channels));
    for (int y = 0; y < height; ++y)
    {
        auto* row = data + static_cast<ptrdiff_t>(y) * lineStride;
        // A row of one colour stays as it is (a scanline pattern is all such rows).
        bool uniform = true;
        // Each byte is compared with the same channel of the pixel before it.
        for (int i = channels; i < rowBytes && uniform; ++i)
            uniform = row[i] == row[i - channels];
        // Skipping gives the same result as blurring, because the weights sum to exactly 65536 and
        // a constant value comes back unchanged.
        if (uniform)
            continue;
        std::copy_n(row, rowBytes, padded.data() + n * channels);
        for (int x = 0; x < n; ++x)
        {
            std::copy_n(row, channels, padded.data() + x * channels);
            std::copy_n(row + rowBytes - channels, channels, padded.data() + (n + width + x) * channels);
        }
        std::fill(acc.begin(), acc.end(), 0u);
        // Tap k reads the padded row shifted by k pixels, so output pixel x gathers source pixels
        // x - n to x + n.
        for (int k = 0; k < taps; ++k)
            accumulate(acc.data(), padded.data() + k * channels, weights[static_cast<size_t>(k)], rowBytes);
        store(row, acc.data(), rowBytes);
    }

    // Vertical: from a copy of the rows, edge rows repeated.
    std::vector<std::uint8_t> copy(static_cast<size_t>(rowBytes) * static_cast<size_t>(height));
    // The copy is needed because the pass below overwrites rows that later rows still have to
    // read.
    for (int y = 0; y < height; ++y)
        std::copy_n(data + static_cast<ptrdiff_t>(y) * lineStride, rowBytes,
                    copy.data() + static_cast<ptrdiff_t>(y) * rowBytes);
    for (int y = 0; y < height; ++y)
    {
        std::fill(acc.begin(), acc.end(), 0u);
        for (int k = 0; k < taps; ++k)
        {
            // With n = 3, row 0 reads row 0 for the first four taps, then rows 1 to 3 if the image
            // has them.
            const int sy = std::clamp(y + k - n, 0, height - 1);
            accumulate(acc.data(), copy.data() + static_cast<ptrdiff_t>(sy) * rowBytes,
                       weights[static_cast<size_t>(k)], rowBytes);
        }
        store(data + static_cast<ptrdiff_t>(y) * lineStride, acc.data(), rowBytes);
    }
}
} // namespace

void gaussian(juce::Image& image, float radius)
{
    if (!image.isValid())
        return;
    const auto weights = gaussianWeights(radius);
    // A single weight would only reproduce the image.
    if (weights.size() < 2)
        return;
    jassert(image.getFormat() == juce::Image::SingleChannel || image.getFormat() == juce::Image::ARGB);
    juce::Image::BitmapData bitmap(image, juce::Image::BitmapData::readWrite);
    // One byte per pixel is a mask and four is ARGB, whose channels are premultiplied and can be
    // averaged separately. Other layouts are left untouched.
    if (bitmap.pixelStride != 1 && bitmap.pixelStride != 4)
        return;
    blurBytes(bitmap.data, bitmap.width, bitmap.height, bitmap.lineStride, bitmap.pixelStride, weights);
}
} // namespace QMBlur

// Negative radius and spread become zero, which the reach and stroke calculations rely on.
QMShadow::QMShadow(Kind k, juce::Colour c, int r, juce::Point<int> o, int s)
    : kind(k), colour(c), radius(std::max(0, r)), offset(o), spread(std::max(0, s))
{
}

namespace
{
float physicalScale(juce::Graphics& g)
{
    return g.getInternalContext().getPhysicalPixelScaleFactor();
}
} // namespace

void QMShadow::render(juce::Graphics& g, const juce::Path& path)
{
    if (path.isEmpty())
        return;

    const auto scale = physicalScale(g);
    if (!(scale > 0.0f))
        return;

    // Nothing to blur for a shadow that falls wholly outside what is being repainted.
    const auto bounds = path.getBounds();
    // The blur reaches three sigma, which is 1.5 times the radius. Radius 8 with spread 2 gives 12
    // + 2 + 1 = 15. An inner shadow needs no such margin, since draw() clips it to the shape.
    const auto reach = 1.5f * static_cast<float>(radius) + static_cast<float>(spread) + 1.0f;
    const auto visible =
        kind == Kind::inner
            ? bounds
            : bounds.getUnion(bounds.translated(static_cast<float>(offset.x), static_cast<float>(offset.y)))
                  .expanded(reach);
    if (!g.clipRegionIntersects(visible.getSmallestIntegerContainer()))
        return;

    // A null result means the mask would be empty or too large, and nothing is drawn.
    if (auto* mask = findOrMake(path, scale))
        draw(g, *mask, path, scale);
}

void QMShadow::draw(juce::Graphics& g, Mask& mask, const juce::Path& shape, float scale) const
{
    if (!mask.image.isValid())
        return;

    juce::Graphics::ScopedSaveState saved(g);
    // Narrowing the clip to the mask first keeps the renderer's work to the mask's own pixels.
    const auto maskArea = mask.pixels.toFloat() / scale;
    if (!g.reduceClipRegion(maskArea.getSmallestIntegerContainer()))
        return;
    if (kind == Kind::inner)
        g.reduceClipRegion(shape);

    // Blending a coloured image is much cheaper for the renderer than filling through a mask.
    if (!mask.tinted.isValid() || mask.tintedColour != colour)
    {
        // The new image is not cleared, because the loop below writes every pixel. The untinted
        // mask is kept, so another colour needs no new blur.
        mask.tinted = juce::Image(juce::Image::ARGB, mask.image.getWidth(), mask.image.getHeight(), false,
                                  juce::SoftwareImageType());
        mask.tintedColour = colour;
        const juce::Image::BitmapData from(mask.image, juce::Image::BitmapData::readOnly);
        juce::Image::BitmapData to(mask.tinted, juce::Image::BitmapData::writeOnly);
        const auto premultiplied = colour.getPixelARGB();
        for (int y = 0; y < from.height; ++y)
        {
            const auto* a = from.getLinePointer(y);
            auto* p = reinterpret_cast<juce::PixelARGB*>(to.getLinePointer(y));
            for (int x = 0; x < from.width; ++x)
            {
                p[x] = premultiplied;
                // Scales all four premultiplied components by the mask's coverage.
                p[x].multiplyAlpha(a[x * from.pixelStride]);
            }
        }
    }

    g.setColour(juce::Colours::black); // opaque: the image carries its own alpha
    // The mask is made at the device's resolution, so the drawing transform is a unit scale with
    // at most a fraction of a pixel of offset: the nearest pixel is exact enough, and cheap.
    g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
    // Mask pixels go back to user units here: at scale 2, a mask starting at pixel -30 is placed
    // at -15. The context's own scale then cancels the division.
    g.drawImageTransformed(mask.tinted,
                           juce::AffineTransform::translation(static_cast<float>(mask.pixels.getX()),
                                                              static_cast<float>(mask.pixels.getY()))
                               .scaled(1.0f / scale));
}

// The shadow is that of the stroked outline, treated as a filled shape of its own.
void QMShadow::render(juce::Graphics& g, const juce::Path& path, const juce::PathStrokeType& stroke)
{
    juce::Path stroked;
    stroke.createStrokedPath(stroked, path);
    render(g, stroked);
}

void QMShadow::render(juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                      juce::Justification justification)
{
    if (text.isEmpty())
        return;
    const auto scale = physicalScale(g);
    if (!(scale > 0.0f))
        return;

    // The font is taken from the context, so the caller must set it before this call. Any change
    // in text, font, area or justification misses the key and builds the glyph path again.
    TextKey key{text, g.getCurrentFont(), area, justification.getFlags()};
    for (auto& mask : cache)
        if (mask.scale == scale && mask.textKey == key)
        {
            // A hit here bypasses findOrMake(), so the use has to be recorded for the eviction
            // order.
            mask.lastUse = ++useCounter;
            if (g.clipRegionIntersects((mask.pixels.toFloat() / scale).getSmallestIntegerContainer()))
                draw(g, mask, mask.shape, scale);
            return;
        }

    const auto path = textPath(text, key.font, area, justification);
    // This leaves a mask in the cache only if the shadow was visible and not too large. Otherwise
    // the loop below finds nothing to tag, and the next call builds the path again.
    render(g, path);
    for (auto& mask : cache)
        if (mask.scale == scale && mask.shape == path)
        {
            // The key is moved from, so the loop must stop here.
            mask.textKey = std::move(key);
            break;
        }
}

juce::Path QMShadow::textPath(const juce::String& text, const juce::Font& font, juce::Rectangle<float> area,
                              juce::Justification justification)
{
    juce::GlyphArrangement arrangement;
    // The line is laid out at the origin and then justified into the area. Text wider than the
    // area is cut off without an ellipsis.
    arrangement.addCurtailedLineOfText(font, text, 0.0f, 0.0f, area.getWidth(), false);
    arrangement.justifyGlyphs(0, arrangement.getNumGlyphs(), area.getX(), area.getY(), area.getWidth(),
                              area.getHeight(), justification);
    juce::Path path;
    arrangement.createPath(path);
    return path;
}

// The pointer refers to an entry the cache keeps owning. It is for immediate use, since a later
// miss may replace that entry.
QMShadow::Mask* QMShadow::findOrMake(const juce::Path& shape, float scale)
{
    ++useCounter;
    for (auto& mask : cache)
        if (mask.scale == scale && mask.shape == shape)
        {
            mask.lastUse = useCounter;
            return &mask;
        }

    // The mask covers the shape (and its offset copy) plus the blur's reach, in whole physical
    // pixels of the user space.
    const auto reach =
        static_cast<int>(QMBlur::gaussianWeights(static_cast<float>(radius) * scale).size() / 2) +
        static_cast<int>(std::ceil(static_cast<float>(spread) * scale)) + 1;
    const auto bounds = shape.getBounds();
    const auto area =
        bounds.getUnion(bounds.translated(static_cast<float>(offset.x), static_cast<float>(offset.y)));
    // A shape from x 10 to 30 with offset 4, scale 2, radius 4 and spread 1 covers 10 to 34, so
    // pixels 20 to 68. The reach is 12 + 2 + 1 = 15, which makes the mask run from 5 to 83.
    const auto pixels = juce::Rectangle<float>(area.getX() * scale, area.getY() * scale,
                                               area.getWidth() * scale, area.getHeight() * scale)
                            .getSmallestIntegerContainer()
                            .expanded(reach);
    // A shape far too large to blur (a fault elsewhere) gets no shadow rather than a huge image.
    if (pixels.isEmpty() || pixels.getWidth() > 8192 || pixels.getHeight() > 8192)
        return nullptr;

    // The tinted image starts out invalid, so draw() colours the mask on its first use.
    Mask made{shape, {}, scale, pixels, makeMask(shape, scale, pixels), useCounter, {}, {}};
    ++blurCount;

    if (static_cast<int>(cache.size()) < cacheSize)
    {
        cache.push_back(std::move(made));
        return &cache.back();
    }
    // When the cache is full, the least recently used entry is replaced whole, so its tint and
    // text key go with it.
    auto oldest = std::min_element(cache.begin(), cache.end(),
                                   [](const Mask& a, const Mask& b) { return a.lastUse < b.lastUse; });
    *oldest = std::move(made);
    return &*oldest;
}

juce::Image QMShadow::makeMask(const juce::Path& shape, float scale, juce::Rectangle<int> pixels) const
{
    // Applies the offset, then the scale, then moves the mask's corner to zero. In the example in
    // findOrMake(), x 10 becomes 14, then 28, then 23.
    const auto toMask =
        juce::AffineTransform::translation(static_cast<float>(offset.x), static_cast<float>(offset.y))
            .scaled(scale)
            .translated(static_cast<float>(-pixels.getX()), static_cast<float>(-pixels.getY()));
    // Half of a stroke lies on each side of the outline, so twice the spread widens the shape by
    // the spread itself.
    const juce::PathStrokeType spreadStroke(2.0f * static_cast<float>(spread), juce::PathStrokeType::curved,
                                            juce::PathStrokeType::rounded);

    juce::Image image(juce::Image::SingleChannel, pixels.getWidth(), pixels.getHeight(), true,
                      juce::SoftwareImageType());
    {
        // The block ends the drawing context before the pixels are accessed directly below.
        juce::Graphics mg(image);
        mg.setColour(juce::Colours::white);
        mg.fillPath(shape, toMask);
        if (kind == Kind::drop && spread > 0)
            mg.strokePath(shape, spreadStroke, toMask);
    }

    if (kind == Kind::inner)
    {
        // An inner shadow is the blurred outside of the shape, seen through the shape.
        juce::Image band;
        if (spread > 0)
        {
            // The spread of an inner shadow is drawn separately, because the fill is about to be
            // inverted and the band must not be.
            band = juce::Image(juce::Image::SingleChannel, pixels.getWidth(), pixels.getHeight(), true,
                               juce::SoftwareImageType());
            juce::Graphics bg(band);
            bg.setColour(juce::Colours::white);
            bg.strokePath(shape, spreadStroke, toMask);
        }
        juce::Image::BitmapData bits(image, juce::Image::BitmapData::readWrite);
        for (int y = 0; y < bits.height; ++y)
        {
            auto* row = bits.getLinePointer(y);
            for (int x = 0; x < bits.width; ++x)
                row[x * bits.pixelStride] = static_cast<juce::uint8>(255 - row[x * bits.pixelStride]);
        }
        if (band.isValid())
        {
            juce::Image::BitmapData bandBits(band, juce::Image::BitmapData::readOnly);
            for (int y = 0; y < bits.height; ++y)
            {
                auto* row = bits.getLinePointer(y);
                const auto* add = bandBits.getLinePointer(y);
                // Taking the larger value joins the band to the outside, which moves the shadow's
                // edge inwards by the spread without overflowing a byte.
                for (int x = 0; x < bits.width; ++x)
                    row[x * bits.pixelStride] =
                        std::max(row[x * bits.pixelStride], add[x * bandBits.pixelStride]);
            }
        }
    }

    // The radius is scaled to physical pixels exactly as in findOrMake(), so the blur stays within
    // the margin reserved there.
    QMBlur::gaussian(image, static_cast<float>(radius) * scale);
    return image;
}

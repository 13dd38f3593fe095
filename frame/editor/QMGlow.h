#pragma once

// The editor's glow layer: single-layer drop shadows and inner shadows of a filled path, a
// stroked path or a line of text, and the Gaussian blur under them.
//
// A shadow is blurred at the physical scale of the context it is painted into, so it stays sharp
// at every window size, and the blurred mask is kept: painting the same shape at the same scale
// again only draws the kept mask. The colour is applied when drawing, so changing it costs no
// blur. Build shadow objects once (they are members of their owner); painting only renders them.
//
// "radius" follows the usual blur-radius convention: the Gaussian's standard deviation is half
// the radius, and the glow fades out about 1.5 radii from the shape's edge.

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

namespace QMBlur
{
/** Integer weights (sum 65536) of a Gaussian of standard deviation radius / 2, from -n to +n with
    n = ceil(1.5 radius); a single weight of 65536 when the radius is too small to blur. */
std::vector<std::uint32_t> gaussianWeights(float radius);

/** Blurs a single-channel or ARGB software image in place (separable Gaussian, edges clamped). */
void gaussian(juce::Image& image, float radius);
} // namespace QMBlur

class QMShadow
{
public:
    enum class Kind
    {
        drop,
        inner
    };

    QMShadow(Kind kind, juce::Colour colour, int radius, juce::Point<int> offset = {}, int spread = 0);

    /** Shadow of the filled path. A drop shadow lies around and under the shape; an inner shadow
        is drawn only inside it, falling off from its edge inwards. */
    void render(juce::Graphics& g, const juce::Path& path);
    /** Shadow of the path stroked with the given stroke. */
    void render(juce::Graphics& g, const juce::Path& path, const juce::PathStrokeType& stroke);
    /** Shadow of a single line of text, laid out as Graphics::drawText lays it out in the area, in
        the context's current font. */
    void render(juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                juce::Justification justification);

    void setColour(juce::Colour newColour) noexcept { colour = newColour; }
    juce::Colour getColour() const noexcept { return colour; }
    int getRadius() const noexcept { return radius; }
    Kind getKind() const noexcept { return kind; }

    /** How many masks have been blurred so far (cached masks are not blurred again). */
    int getBlurCount() const noexcept { return blurCount; }
    /** Forgets every kept mask. */
    void clearCache() noexcept { cache.clear(); }

    /** The shape of a line of text laid out like Graphics::drawText (single line, no ellipsis). */
    static juce::Path textPath(const juce::String& text, const juce::Font& font, juce::Rectangle<float> area,
                               juce::Justification justification);

    /** How many shapes one shadow keeps (a caption shadow serves five captions per paint). */
    static constexpr int cacheSize = 8;

private:
    // The layout a text shadow was made for, so painting the same text again needs no layout.
    struct TextKey
    {
        juce::String text;
        juce::Font font;
        juce::Rectangle<float> area;
        int justification = 0;

        bool operator==(const TextKey& other) const
        {
            return text == other.text && area == other.area && justification == other.justification &&
                   font == other.font;
        }
    };

    struct Mask
    {
        juce::Path shape;
        TextKey textKey;
        float scale = 0.0f;
        juce::Rectangle<int> pixels; // in physical pixels of the user space
        juce::Image image;           // the blurred coverage, one channel
        std::uint64_t lastUse = 0;
        // The coverage in the shadow's colour, ready to draw; remade when the colour changes.
        juce::Image tinted;
        juce::Colour tintedColour;
    };

    Mask* findOrMake(const juce::Path& shape, float scale);
    void draw(juce::Graphics& g, Mask& mask, const juce::Path& shape, float scale) const;
    juce::Image makeMask(const juce::Path& shape, float scale, juce::Rectangle<int> pixels) const;

    Kind kind;
    juce::Colour colour;
    int radius;
    juce::Point<int> offset;
    int spread;

    std::vector<Mask> cache;
    std::uint64_t useCounter = 0;
    int blurCount = 0;

    JUCE_LEAK_DETECTOR(QMShadow)
};

class QMDropShadow : public QMShadow
{
public:
    QMDropShadow(juce::Colour c, int r, juce::Point<int> o = {}, int s = 0) : QMShadow(Kind::drop, c, r, o, s)
    {
    }
};

class QMInnerShadow : public QMShadow
{
public:
    QMInnerShadow(juce::Colour c, int r, juce::Point<int> o = {}, int s = 0)
        : QMShadow(Kind::inner, c, r, o, s)
    {
    }
};

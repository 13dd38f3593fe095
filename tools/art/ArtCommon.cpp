/*
 * Supplies the card table, fonts, metal texture, glows, shadows and PNG output that the picture
 * makers share. loadFonts fills four file-level typeface pointers that the font getters read, so
 * it has to run before them; until then they give JUCE's default face. brushTexture takes its
 * streaks from hashNoise, and glowText turns letters into a path and hands it to glowFill.
 * Output::save writes a PNG and also keeps the image, which is what find searches. A font that
 * cannot be read or a PNG that cannot be written is reported on stderr and the run goes on.
 */
#include "ArtCommon.h"

#include <cmath>
#include <iostream>

namespace art
{
const CardInfo& card(int index)
{
    static const CardInfo cards[numCards] = {
        {"NOTCHES", "PHASER", juce::Colour(0xffffbd59)},
        {"SINGULARITY", "SPAGHETTIFICATION", juce::Colour(0xff20201e)},
        {"DEATH FLANGE", "SWEPT REVERB", juce::Colour(0xff6c7e54)},
        {"CANYON", "REVERB", juce::Colour(0xff89593f)},
        {"MICRO PITCH SHIFT", "MICRO PITCH", juce::Colour(0xff293274)},
    };
    // Out-of-range indices are clamped: -1 gives NOTCHES and 9 gives MICRO PITCH SHIFT.
    return cards[juce::jlimit(0, numCards - 1, index)];
}

namespace
{
juce::Typeface::Ptr boldFace, mediumFace, lightFace, screenFace;

juce::Typeface::Ptr loadFace(const juce::File& file)
{
    juce::MemoryBlock data;
    if (!file.loadFileAsData(data))
    {
        std::cerr << "art: cannot read font " << file.getFullPathName() << "\n";
        return nullptr;
    }
    return juce::Typeface::createSystemTypefaceFor(data.getData(), data.getSize());
}

juce::Font fontOn(const juce::Typeface::Ptr& face, float height)
{
    // A face that failed to load leaves the text in the default typeface at the same height, so
    // pictures still come out, with other lettering.
    if (face == nullptr)
        return juce::Font(height);
    return juce::Font(face).withHeight(height);
}
} // namespace

void loadFonts(const juce::File& resourcesRoot)
{
    boldFace = loadFace(resourcesRoot.getChildFile("product/InterBold.ttf"));
    mediumFace = loadFace(resourcesRoot.getChildFile("frame/QMFontInterMedium.otf"));
    lightFace = loadFace(resourcesRoot.getChildFile("frame/QMFontInterLight.otf"));
    screenFace = loadFace(resourcesRoot.getChildFile("product/Checkbook.ttf"));
}

juce::Font interBold(float height)
{
    return fontOn(boldFace, height);
}
juce::Font interMedium(float height)
{
    return fontOn(mediumFace, height);
}
juce::Font interLight(float height)
{
    return fontOn(lightFace, height);
}
juce::Font screenFont(float height)
{
    return fontOn(screenFace, height);
}

// The unsigned casts let negative coordinates wrap in a defined way. The low 24 bits, which a
// float holds exactly, are divided by their own maximum, so both 0 and 1 can come out.
float hashNoise(int x, int y, uint32_t seed) noexcept
{
    auto h =
        static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xffffffu) / static_cast<float>(0xffffff);
}

juce::Image makeImage(int width, int height, bool withAlpha)
{
    return juce::Image(withAlpha ? juce::Image::ARGB : juce::Image::RGB, width, height, true,
                       juce::SoftwareImageType());
}

void brushTexture(juce::Image& image, juce::Rectangle<int> area, juce::Colour base, int amplitude,
                  uint32_t seed, juce::Point<int> origin)
{
    // Clipping to the image keeps the direct pixel writes below in bounds; an area wholly outside
    // it paints nothing.
    area = area.getIntersection(image.getBounds());
    juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readWrite);
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        const int ty = y + origin.y;
        // Streaks: runs of 40 to 240 pixels of one level; the run grid is fixed in texture
        // coordinates so that every render of the same spot agrees.
        int x = area.getX();
        while (x < area.getRight())
        {
            const int tx = x + origin.x;
            const int cell = 160;
            // Rounds down for negative coordinates too, where plain division would round towards
            // zero: tx -1 and -160 both give cell start -160, and -161 gives -320.
            const int cellStart = (tx >= 0 ? tx / cell : (tx - cell + 1) / cell) * cell;
            // The cut lies 40 to 120 pixels into the 160-pixel cell, so the run after it is also
            // 40 to 120 long.
            const int split = cellStart + 40 + static_cast<int>(hashNoise(cellStart, ty, seed) * 80.0f);
            const int runStart = tx < split ? cellStart : split;
            const int runEnd = tx < split ? split : cellStart + cell;
            // Hashing the run's start gives all its pixels one level, wherever the drawn area
            // begins. With amplitude 2 the hash is scaled to 0..5 and truncated, giving -2 to 2,
            // and 3 when the hash is exactly 1.
            const int level =
                static_cast<int>(hashNoise(runStart, ty, seed + 7) * static_cast<float>(2 * amplitude + 1)) -
                amplitude;
            const auto colour =
                juce::Colour::fromRGB(static_cast<juce::uint8>(juce::jlimit(0, 255, base.getRed() + level)),
                                      static_cast<juce::uint8>(juce::jlimit(0, 255, base.getGreen() + level)),
                                      static_cast<juce::uint8>(juce::jlimit(0, 255, base.getBlue() + level)));
            // Back to image coordinates. The run ends beyond tx, so x advances by at least one
            // pixel and the loop ends.
            const int end = juce::jmin(area.getRight(), runEnd - origin.x);
            for (; x < end; ++x)
                pixels.setPixelColour(x, y, colour);
        }
    }
}

// A width of 4 with glow 1 gives strokes of 20 pixels at 10% alpha, 10.4 at 22%, then 4 at full
// colour. Glow 0 leaves the plain line.
void glowStroke(juce::Graphics& g, const juce::Path& path, juce::Colour colour, float width, float glow)
{
    if (glow > 0.0f)
    {
        g.setColour(colour.withMultipliedAlpha(0.10f * glow));
        g.strokePath(path, juce::PathStrokeType(width * 5.0f, juce::PathStrokeType::curved,
                                                juce::PathStrokeType::rounded));
        g.setColour(colour.withMultipliedAlpha(0.22f * glow));
        g.strokePath(path, juce::PathStrokeType(width * 2.6f, juce::PathStrokeType::curved,
                                                juce::PathStrokeType::rounded));
    }
    g.setColour(colour);
    g.strokePath(path,
                 juce::PathStrokeType(width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// The halo widths are fixed, unlike glowStroke's: they reach 5 and 2 pixels beyond the outline
// whatever the shape's size.
void glowFill(juce::Graphics& g, const juce::Path& path, juce::Colour colour, float glow)
{
    if (glow > 0.0f)
    {
        g.setColour(colour.withMultipliedAlpha(0.12f * glow));
        g.strokePath(
            path, juce::PathStrokeType(10.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setColour(colour.withMultipliedAlpha(0.25f * glow));
        g.strokePath(path,
                     juce::PathStrokeType(4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
    g.setColour(colour);
    g.fillPath(path);
}

void glowText(juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
              const juce::Font& font, juce::Justification justification, juce::Colour colour)
{
    juce::GlyphArrangement glyphs;
    glyphs.addFittedText(font, text, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                         justification, 1, 1.0f);
    juce::Path path;
    glyphs.createPath(path);
    glowFill(g, path, colour, 0.7f);
}

// Pass i reaches radius * i / 6 beyond the outline, so six passes overlap beside the shape and one
// at the rim. With alpha 0.6 the six fills alone build up to 1 - 0.9^6, about 0.47.
void softShadow(juce::Graphics& g, const juce::Path& path, juce::Point<float> offset, float radius,
                float alpha)
{
    const auto moved = path.createPathWithRoundedCorners(0.0f);
    constexpr int steps = 6;
    for (int i = steps; i >= 1; --i)
    {
        const float w = radius * static_cast<float>(i) / steps;
        g.setColour(juce::Colours::black.withAlpha(alpha / steps));
        juce::Path shifted(moved);
        shifted.applyTransform(juce::AffineTransform::translation(offset));
        g.strokePath(shifted, juce::PathStrokeType(w * 2.0f, juce::PathStrokeType::curved,
                                                   juce::PathStrokeType::rounded));
        g.fillPath(shifted);
    }
}

void toSingleColour(juce::Image& image, juce::Colour colour, int alphaLevels)
{
    juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readWrite);
    const float reference = juce::jmax(1.0f, static_cast<float>(colour.getGreen()));
    // alphaLevels counts both 0 and 255, so it must be at least 2. With 24 levels the step is
    // about 11.09: an opaque pixel of green 149 against a colour of green 210 has alpha 180.9,
    // which snaps to level 16 and is stored as 177.
    const float step = 255.0f / static_cast<float>(alphaLevels - 1);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = pixels.getPixelColour(x, y);
            if (c.getAlpha() == 0)
                continue;
            const float brightness = juce::jmin(1.0f, static_cast<float>(c.getGreen()) / reference);
            const float alpha = static_cast<float>(c.getAlpha()) * brightness;
            const auto level =
                static_cast<juce::uint8>(juce::jlimit(0.0f, 255.0f, std::round(alpha / step) * step));
            pixels.setPixelColour(x, y, colour.withAlpha(level));
        }
}

Output::Output(juce::File resourcesRoot, juce::File reviewFolder)
    : root(std::move(resourcesRoot)), review(std::move(reviewFolder))
{
    review.createDirectory();
}

static void writePng(const juce::File& file, const juce::Image& image)
{
    file.getParentDirectory().createDirectory();
    // FileOutputStream appends to an existing file, so without this the new PNG would follow the
    // old bytes.
    file.deleteFile();
    juce::FileOutputStream stream(file);
    juce::PNGImageFormat png;
    if (!stream.openedOk() || !png.writeImageToStream(image, stream))
        std::cerr << "art: cannot write " << file.getFullPathName() << "\n";
}

void Output::save(const juce::String& set, const juce::String& fileName, const juce::Image& image)
{
    writePng(root.getChildFile(set).getChildFile(fileName), image);
    // Kept even when the write failed. A juce::Image copy shares its pixels, so drawing into the
    // image after saving changes this entry too.
    written.push_back({set, fileName, image});
    std::cout << "  " << set << "/" << fileName << "  " << image.getWidth() << " x " << image.getHeight()
              << "\n";
}

void Output::saveReview(const juce::String& fileName, const juce::Image& image) const
{
    writePng(review.getChildFile(fileName), image);
    std::cout << "  review: " << review.getChildFile(fileName).getFullPathName() << "\n";
}

// Compares the file name alone, not the set, and the first match wins. An unknown name gives a
// null image. The reference points into the vector, so a later save can invalidate it.
const juce::Image& Output::find(const juce::String& fileName) const
{
    for (const auto& e : written)
        if (e.fileName == fileName)
            return e.image;
    static const juce::Image none;
    return none;
}
} // namespace art

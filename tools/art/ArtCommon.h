// Shared helpers of the art generator: palette, fonts, deterministic noise, glow strokes and
// PNG output. Everything is drawn with JUCE's software renderer, so no display is needed and
// the same inputs always give the same pixels.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

namespace art
{
// --- palette --------------------------------------------------------------------------------
namespace colours
{
// The device face: dark graphite metal with cream legends.
const juce::Colour face{0xff2a2a28};
const juce::Colour faceLight{0xff3a3a37};
const juce::Colour faceDark{0xff1c1c1b};
const juce::Colour recess{0xff111110};
const juce::Colour cream{0xfffaf3e3};
const juce::Colour legend{0xffe6dcc4};
const juce::Colour metal{0xffb9b6ae};
const juce::Colour metalDark{0xff5e5c57};
const juce::Colour knobBlack{0xff161616};
// The frame's bars and texts.
const juce::Colour bar{0xff222222};
// Screen phosphor: close to the screen's own green brightened by 0.2 (42, 149, 42), a little
// lighter so that line art stands out from the captions.
const juce::Colour phosphor{0xff46d25a};
const juce::Colour phosphorDim{0xff2a952a};
const juce::Colour glass{0xff050c06};
} // namespace colours

// --- card identities --------------------------------------------------------------------------
struct CardInfo
{
    const char* title;    // printed on the cartridge
    const char* subtitle; // the effect kind, printed under the title
    juce::Colour colour;  // the card's colour
};

// In effect order: Notches, Singularity, Death Flange, Canyon, Micro Pitch Shift.
const CardInfo& card(int index);
constexpr int numCards = 5;

// --- fonts ----------------------------------------------------------------------------------
// The generator prints with the same Inter faces that the plug-in embeds; they are read from the
// resource folders given at start-up.
void loadFonts(const juce::File& resourcesRoot);
juce::Font interBold(float height);
juce::Font interMedium(float height);
juce::Font interLight(float height);
juce::Font screenFont(float height);

// --- noise ----------------------------------------------------------------------------------
// A stable hash of integer coordinates, 0..1.
float hashNoise(int x, int y, uint32_t seed) noexcept;

// --- images ---------------------------------------------------------------------------------
juce::Image makeImage(int width, int height, bool withAlpha = true);

// Fills the image with a brushed-metal texture: flat streaks along x of a few levels, so that
// the PNG filters find long runs and the file stays small. originX/Y place the texture in the
// device background's coordinates, so crops of separate renders line up pixel for pixel.
void brushTexture(juce::Image& image, juce::Rectangle<int> area, juce::Colour base, int amplitude,
                  uint32_t seed, juce::Point<int> origin = {});

// A path stroked several times, wide and faint to thin and bright: a phosphor line with glow.
void glowStroke(juce::Graphics& g, const juce::Path& path, juce::Colour colour, float width,
                float glow = 1.0f);
void glowFill(juce::Graphics& g, const juce::Path& path, juce::Colour colour, float glow = 1.0f);
void glowText(juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
              const juce::Font& font, juce::Justification justification, juce::Colour colour);

// A soft shadow of a path, drawn as rings of decreasing alpha.
void softShadow(juce::Graphics& g, const juce::Path& path, juce::Point<float> offset, float radius,
                float alpha);

// Turns line art drawn in several greens into one colour whose alpha carries the brightness,
// in a few steps: the PNG then holds one colour and a short alpha ramp, which packs tightly.
void toSingleColour(juce::Image& image, juce::Colour colour, int alphaLevels = 24);

// --- output ---------------------------------------------------------------------------------
class Output
{
public:
    Output(juce::File resourcesRoot, juce::File reviewFolder);

    // Writes a picture into resources/<set>/<fileName>; set is "frame" or "product".
    void save(const juce::String& set, const juce::String& fileName, const juce::Image& image);
    // Writes a review picture (not embedded) into the review folder.
    void saveReview(const juce::String& fileName, const juce::Image& image) const;

    // Every picture written so far, for the contact sheet.
    struct Entry
    {
        juce::String set, fileName;
        juce::Image image;
    };
    const std::vector<Entry>& entries() const noexcept { return written; }
    const juce::Image& find(const juce::String& fileName) const;

private:
    juce::File root, review;
    std::vector<Entry> written;
};
} // namespace art

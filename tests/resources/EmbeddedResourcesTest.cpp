// Every picture and font the editor draws is embedded under its resource name, with the pixel
// size the editor's layout is built on, and every font loads under the family its users select.
#include <BinaryData.h>
#include <QMFrameData.h>
#include <ScreenFont.h>

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

namespace
{
// Selects which of the two generated resource namespaces a name is looked up in: frame goes to
// QMFrameData, product to BinaryData. A name is only found in the set that embeds it, so each
// table row and each lookup states its set.
enum class Set
{
    frame,
    product
};

// A view of one embedded resource. The bytes belong to the binary and last as long as the program,
// so nobody frees them; null bytes with size 0 mean the name was not found.
struct Data
{
    const char* bytes = nullptr;
    int size = 0;
};

Data find(Set set, const char* name)
{
    Data d;
    // getNamedResource returns the pointer and writes the length through its reference argument,
    // so both members are filled by this one statement. An unknown name gives nullptr, which
    // callers check before they decode.
    d.bytes = set == Set::frame ? QMFrameData::getNamedResource(name, d.size)
                                : BinaryData::getNamedResource(name, d.size);
    return d;
}

// One expected picture: where it is embedded and its exact size in pixels. For a filmstrip the
// size is that of the whole sheet, not of one frame.
struct Picture
{
    Set set;
    const char* name;
    int width, height;
};

// clang-format off
const Picture pictures[] = {
    // Frame: header, footer, logo menu, dialogs, preset panel.
    {Set::frame, "QMHeaderLogo_png", 323, 75},
    {Set::frame, "QMFooterLogo_png", 84, 75},
    {Set::frame, "QMHeaderUpdateNotification_png", 96, 75},
    {Set::frame, "QMIconUpdate_png", 90, 75},
    {Set::frame, "QMIconManual_png", 66, 75},
    {Set::frame, "QMIconAbout_png", 75, 75},
    {Set::frame, "QMIconX_png", 38, 38},
    {Set::frame, "__ABOUTLOGO___png", 815, 381},
    {Set::frame, "QMHeaderPresetBG_png", 750, 74},
    {Set::frame, "QMIconArrowUp_png", 118, 90},
    {Set::frame, "QMIconArrowDown_png", 118, 90},
    {Set::frame, "QMHeaderIconHeartOutline_png", 60, 56},
    {Set::frame, "QMHeaderIconHeartSolid_png", 60, 56},
    // Device face and hardware controls.
    {Set::product, "Orvani_BG_png", 1800, 1837},
    {Set::product, "quillkininsert_png", 618, 148},
    {Set::product, "Death_flange_insert_png", 618, 148},
    {Set::product, "Singularity_insert_png", 618, 148},
    {Set::product, "Canyon_insert_png", 618, 148},
    {Set::product, "Micro_Pitch_shift_insert_png", 618, 148},
    {Set::product, "Maskinsert_png", 618, 148},
    {Set::product, "Switch_eject_png", 105, 76},
    {Set::product, "Switch_eject_mask_png", 105, 76},
    {Set::product, "knobGrid_png", 1020, 1050},
    {Set::product, "wheelGrid_png", 3170, 1110},
    {Set::product, "switch1_png", 86, 122},
    {Set::product, "Switch_1_Mask_png", 86, 122},
    {Set::product, "switch2_png", 86, 122},
    {Set::product, "switch_2_mask_png", 86, 122},
    // Card chooser.
    {Set::product, "Notches_png", 1188, 954},
    {Set::product, "singularity_png", 1188, 953},
    {Set::product, "Death_Flange_png", 1188, 954},
    {Set::product, "Canyon_png", 1188, 954},
    {Set::product, "Micro_pitch_shift_png", 1188, 954},
    {Set::product, "Close_icon_png", 72, 72},
    {Set::product, "Left_arrow_png", 87, 99},
    {Set::product, "Right_arrow_png", 87, 99},
    {Set::product, "down_small_png", 31, 28},
    {Set::product, "up_small_png", 31, 28},
    // Retro screen and visualisers.
    {Set::product, "crtMask_png", 1470, 1125},
    {Set::product, "scanlines_png", 1280, 720},
    {Set::product, "Frame_png", 1331, 754},
    {Set::product, "Notches_crt_new_png", 1331, 754},
    {Set::product, "rotating_silouette_opt70_png", 1960, 4150},
    {Set::product, "milky_way_crt_opt_png", 1331, 754},
    {Set::product, "Singularity_crt_png", 1331, 754},
    {Set::product, "Death_flange_crt_static_part_png", 1331, 754},
    {Set::product, "Death_flange_crt_moving_part_png", 596, 590},
    {Set::product, "Canyon_crt_png", 1331, 754},
    {Set::product, "Micro_pitch_shift_base_png", 1331, 754},
    {Set::product, "Micro_pitch_shift_peacock_png", 727, 534},
};
// clang-format on

juce::Image load(const Picture& p)
{
    const auto d = find(p.set, p.name);
    // Missing data becomes an invalid image, the same result as data that fails to decode, so the
    // caller needs one check for both.
    if (d.bytes == nullptr)
        return {};
    return juce::ImageCache::getFromMemory(d.bytes, d.size);
}

TEST(EmbeddedPictures, EveryPictureHasItsSize)
{
    for (const auto& p : pictures)
    {
        SCOPED_TRACE(p.name);
        const auto image = load(p);
        // ASSERT leaves the test at the first picture that does not load, so later rows go
        // unchecked in that run. A wrong size below is only an EXPECT and lets the loop go on.
        ASSERT_TRUE(image.isValid()) << "missing or not decodable";
        EXPECT_EQ(image.getWidth(), p.width);
        EXPECT_EQ(image.getHeight(), p.height);
    }
}

// The face clips to these pictures' alpha: each must have an opaque inside and a clear outside.
TEST(EmbeddedPictures, MasksHaveAnOpaqueShapeOnClearGround)
{
    for (const char* name :
         {"crtMask_png", "Maskinsert_png", "Switch_eject_mask_png", "Switch_1_Mask_png", "switch_2_mask_png"})
    {
        SCOPED_TRACE(name);
        const auto d = find(Set::product, name);
        ASSERT_NE(d.bytes, nullptr);
        const auto image = juce::ImageCache::getFromMemory(d.bytes, d.size);
        // Without an alpha channel every pixel reads as opaque, so the corner check below could
        // not pass; stopping here names the real cause.
        ASSERT_TRUE(image.hasAlphaChannel());
        // The shape is sampled at two points only, the centre and the top left corner. For
        // crtMask_png, 1470 by 1125, the centre is pixel (735, 562). A mask whose shape leaves its
        // centre open or reaches that corner fails.
        EXPECT_EQ(image.getPixelAt(image.getWidth() / 2, image.getHeight() / 2).getAlpha(), 255);
        EXPECT_EQ(image.getPixelAt(0, 0).getAlpha(), 0);
    }
}

// Each frame of a filmstrip or sprite sheet differs from the one before: the picture moves
// visibly at every step of its travel.
TEST(EmbeddedPictures, FilmstripFramesAllDiffer)
{
    for (const char* name : {"knobGrid_png", "wheelGrid_png", "rotating_silouette_opt70_png"})
    {
        SCOPED_TRACE(name);
        const auto d = find(Set::product, name);
        ASSERT_NE(d.bytes, nullptr);
        const auto image = juce::ImageCache::getFromMemory(d.bytes, d.size);
        ASSERT_TRUE(image.isValid());
        // Each sheet is a grid of 10 by 10 frames, read row by row. knobGrid_png, 1020 by 1050,
        // gives frames of 102 by 105.
        const int w = image.getWidth() / 10, h = image.getHeight() / 10;
        // Starts at 1 because each frame is compared with its predecessor; the last frame is not
        // compared with the first.
        for (int f = 1; f < 100; ++f)
        {
            bool differs = false;
            // Compares every second pixel in both directions and stops both loops at the first
            // difference. In knobGrid_png, frame 10 (column 0, row 1) starts at (0, 105) and is
            // compared with frame 9 (column 9, row 0) at (918, 0). A change confined to odd rows
            // or columns counts as no change.
            for (int y = 0; y < h && !differs; y += 2)
                for (int x = 0; x < w && !differs; x += 2)
                    differs = image.getPixelAt(w * (f % 10) + x, h * (f / 10) + y) !=
                              image.getPixelAt(w * ((f - 1) % 10) + x, h * ((f - 1) / 10) + y);
            EXPECT_TRUE(differs) << "frame " << f << " equals frame " << f - 1;
        }
    }
}

// One embedded font with the family and, where given, the weight it must report once loaded.
struct FontCase
{
    Set set;
    const char* name;
    const char* family;
    const char* style; // nullptr: not checked
};

TEST(EmbeddedFonts, EveryFontLoadsUnderItsFamily)
{
    const FontCase fonts[] = {
        {Set::frame, "QMFontInterLight_otf", "Inter", "Light"},
        {Set::frame, "QMFontInterMedium_otf", "Inter", "Medium"},
        {Set::product, "InterBold_ttf", "Inter", "Bold"},
        {Set::product, "Checkbook_ttf", orvani::screenFontFamily, nullptr},
    };
    for (const auto& f : fonts)
    {
        SCOPED_TRACE(f.name);
        const auto d = find(f.set, f.name);
        ASSERT_NE(d.bytes, nullptr);
        auto typeface = juce::Typeface::createSystemTypefaceFor(d.bytes, static_cast<size_t>(d.size));
        ASSERT_NE(typeface, nullptr);
        // The weight may be reported in the family name or in the style, so it is searched for in
        // both joined: "Inter Medium" with style "Regular" passes for "Medium". For the same
        // reason the family is matched only as a prefix.
        const auto fullName = typeface->getName() + " " + typeface->getStyle();
        EXPECT_TRUE(typeface->getName().startsWith(f.family)) << fullName;
        if (f.style != nullptr)
        {
            EXPECT_TRUE(fullName.contains(f.style)) << fullName;
        }
        // A face that loaded but has no outlines would draw nothing.
        juce::Path glyphs;
        // Built from the typeface just loaded rather than from a family name, so an installed font
        // of that name cannot stand in for it.
        juce::Font font(typeface);
        juce::GlyphArrangement arrangement;
        arrangement.addLineOfText(font.withHeight(36.0f), "SPEED 50%", 0.0f, 0.0f);
        arrangement.createPath(glyphs);
        EXPECT_FALSE(glyphs.isEmpty()) << fullName;
    }
}

// The two Inter faces of the frame are Debian's files as they are: the whole resource is the font.
TEST(EmbeddedFonts, FrameInterFacesHaveTheirKnownSizes)
{
    // A missing resource has size 0 and fails here too. Replacing either font file means updating
    // its byte count.
    EXPECT_EQ(find(Set::frame, "QMFontInterLight_otf").size, 265000);
    EXPECT_EQ(find(Set::frame, "QMFontInterMedium_otf").size, 269692);
}
} // namespace

// The product's fonts are the embedded faces themselves, made once.

#include "EditorFonts.h"

#include <gtest/gtest.h>

namespace
{
// Calls each typeface getter more than once and compares name, style and pointer, so a getter that
// built a new face per call would fail.
TEST(EditorFonts, AreTheEmbeddedFacesMadeOnce)
{
    struct Case
    {
        juce::Typeface::Ptr (*face)();
        const char* family;
        const char* style;
    };
    for (const auto& c : {Case{orvani::interBoldTypeface, "Inter", "Bold"},
                          Case{orvani::screenTypeface, "Glass TTY VT220", "Medium"}})
    {
        const auto face = c.face();
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->getName(), c.family);
        EXPECT_EQ(face->getStyle(), c.style);
        EXPECT_EQ(c.face().get(), face.get());
        // The font must carry this very object, not another face matched by name.
        EXPECT_EQ(orvani::fontOf(face, 36.0f).getTypefacePtr().get(), face.get());
    }
}
} // namespace

// The frame's fonts are the embedded faces themselves, made once: a font by family name would
// find the system's Inter or a fallback instead.

#include "QMFonts.h"

#include <gtest/gtest.h>

namespace
{
TEST(FrameFonts, AreTheEmbeddedFacesMadeOnce)
{
    struct Case
    {
        juce::Typeface::Ptr (*face)();
        const char* style;
    };
    for (const auto& c :
         {Case{orvani::interLightTypeface, "Light"}, Case{orvani::interMediumTypeface, "Medium"}})
    {
        const auto face = c.face();
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->getName(), "Inter");
        EXPECT_EQ(face->getStyle(), c.style);
        EXPECT_EQ(c.face().get(), face.get());

        const auto font = orvani::fontOf(face, 45.0f, 0.12f);
        EXPECT_EQ(font.getTypefacePtr().get(), face.get());
        EXPECT_FLOAT_EQ(font.getHeight(), 45.0f);
        EXPECT_FLOAT_EQ(font.getExtraKerningFactor(), 0.12f);
    }
}
} // namespace

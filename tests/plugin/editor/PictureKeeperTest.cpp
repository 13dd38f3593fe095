// The picture keeper: what an editor decoded stays decoded while an editor is open and for a while
// after the last one closed, whatever JUCE's image cache lets go meanwhile, and is let go then.

#include "EditorImages.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "QMAudioProcessorEditor.h"

#include "frame/support/MessagePump.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace
{
using orvani::PictureKeeper;
using orvani::test::pumpMessagesFor;
using orvani::test::pumpMessagesUntil;

class Keeper : public ::testing::Test
{
protected:
    void SetUp() override
    {
        keeper().release();
        keeper().setKeepTime(PictureKeeper::keepMs);
    }
    void TearDown() override
    {
        editors.clear();
        keeper().release();
        keeper().setKeepTime(PictureKeeper::keepMs);
    }

    static PictureKeeper& keeper() { return PictureKeeper::get(); }

    PluginEditor& open(PluginProcessor& p)
    {
        editors.emplace_back(p.createEditor());
        auto* frame = dynamic_cast<QMAudioProcessorEditor*>(editors.back().get());
        return *dynamic_cast<PluginEditor*>(frame->component.content.get());
    }

    PluginProcessor first, second;
    std::vector<std::unique_ptr<juce::AudioProcessorEditor>> editors;
};
} // namespace

TEST_F(Keeper, AReopenedEditorFindsThePicturesStillDecoded)
{
    const auto* const before = open(first).background.getPixelData();
    EXPECT_GE(keeper().keptCount(), 50); // every picture of the product and the frame
    EXPECT_GT(keeper().keptBytes(), 100u * 1024 * 1024);
    EXPECT_FALSE(keeper().isReleaseDue());

    editors.clear();
    EXPECT_TRUE(keeper().isReleaseDue());
    // JUCE's cache lets go of what nobody holds 5 s after it was last used: the keeper holds it.
    juce::ImageCache::releaseUnusedImages();
    EXPECT_GE(keeper().keptCount(), 50);

    // The same pixels, not decoded again.
    EXPECT_EQ(open(first).background.getPixelData(), before);
    EXPECT_FALSE(keeper().isReleaseDue());
}

TEST_F(Keeper, ThePicturesGoAMomentAfterTheLastEditorClosed)
{
    keeper().setKeepTime(300);
    open(first);
    open(second);

    // One of two editors closes: the other still shows the pictures.
    editors.erase(editors.begin());
    EXPECT_FALSE(keeper().isReleaseDue());
    pumpMessagesFor(500);
    EXPECT_GE(keeper().keptCount(), 50);

    // The last one closes; another opening within the keep time holds them on.
    editors.clear();
    EXPECT_TRUE(keeper().isReleaseDue());
    open(first);
    pumpMessagesFor(500);
    EXPECT_GE(keeper().keptCount(), 50);

    editors.clear();
    EXPECT_TRUE(pumpMessagesUntil([] { return keeper().keptCount() == 0; }, 3000));
    EXPECT_FALSE(keeper().isReleaseDue());
    // Once nothing holds them, JUCE's cache lets them go too.
    juce::ImageCache::releaseUnusedImages();
    const auto fresh = orvani::softwareImage(BinaryData::Orvani_BG_png, BinaryData::Orvani_BG_pngSize);
    EXPECT_EQ(keeper().keptCount(), 1);
    EXPECT_TRUE(fresh.isValid());
}

// In a bundle on Linux the editor may open on the host's UI thread while the bundle's own JUCE
// runs its timers, and so the release, on another: the keeper is safe from either.
TEST_F(Keeper, PicturesAskedForOnAnotherThreadAreKeptAndShared)
{
    juce::Image elsewhere;
    std::thread worker(
        [&] { elsewhere = orvani::softwareImage(BinaryData::Canyon_png, BinaryData::Canyon_pngSize); });
    const auto here = orvani::softwareImage(BinaryData::Canyon_png, BinaryData::Canyon_pngSize);
    worker.join();
    ASSERT_TRUE(elsewhere.isValid());
    EXPECT_TRUE(keeper().isKept(BinaryData::Canyon_png));
    // Both threads may have decoded it; the keeper hands out the one it kept from then on.
    EXPECT_EQ(orvani::softwareImage(BinaryData::Canyon_png, BinaryData::Canyon_pngSize).getPixelData(),
              orvani::softwareImage(BinaryData::Canyon_png, BinaryData::Canyon_pngSize).getPixelData());
    juce::ignoreUnused(here);
}

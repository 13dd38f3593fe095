// Finding the plug-in on a machine that has other LV2 plug-ins and an older installed copy of
// this one: the hosted tests must load the bundle just built, by its own identity.

#include "HostedSupport.h"

#include <gtest/gtest.h>

namespace
{
const juce::File builtLv2()
{
    return juce::File(juce::String::fromUTF8(ORVANI_LV2_BUNDLE));
}

// A copy of the built bundle with every mention of its URI replaced.
juce::File copyBundle(const juce::File& into, const juce::String& newUri)
{
    const auto bundle = builtLv2();
    const auto copy = into.getChildFile(bundle.getFileName());
    EXPECT_TRUE(into.createDirectory());
    EXPECT_TRUE(bundle.copyDirectoryTo(copy));
    if (newUri.isNotEmpty())
    {
        const auto uri = orvani::hosted::lv2UriOf(bundle);
        for (const auto& ttl : copy.findChildFiles(juce::File::findFiles, false, "*.ttl"))
            EXPECT_TRUE(ttl.replaceWithText(ttl.loadFileAsString().replace(uri, newUri)));
    }
    return copy;
}

juce::File home()
{
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory);
}

TEST(HostedDiscovery, FindsTheBuiltLv2PluginByItsUriAmongOthersOfTheSameName)
{
    // Same name and maker, another URI, in a folder searched together with the build's.
    const auto others = home().getChildFile("other-plugins");
    copyBundle(others, "https://example.invalid/plugins/not-orvani");

    auto format = orvani::hosted::makeFormat("LV2");
    const auto uris =
        format->searchPathsForPlugins(juce::FileSearchPath(builtLv2().getParentDirectory().getFullPathName() +
                                                           ";" + others.getFullPathName()),
                                      false, false);
    ASSERT_TRUE(uris.contains("https://example.invalid/plugins/not-orvani")) << uris.joinIntoString(", ");

    juce::PluginDescription description;
    juce::String error;
    ASSERT_TRUE(
        orvani::hosted::findBuiltPlugin(*format, builtLv2(), description, error, {others.getFullPathName()}))
        << error;
    EXPECT_EQ(description.fileOrIdentifier, orvani::hosted::lv2UriOf(builtLv2()));
}

TEST(HostedDiscovery, LoadsTheBuiltLv2BinaryWhenAnOlderCopyIsInstalled)
{
    // What the run command leaves in ~/.lv2, under the same URI and version.
    const auto installed = copyBundle(home().getChildFile(".lv2"), {});
    ASSERT_TRUE(installed.getChildFile("libQM Orvani.so").existsAsFile());

    auto format = orvani::hosted::makeFormat("LV2");
    juce::PluginDescription description;
    juce::String error;
    ASSERT_TRUE(orvani::hosted::findBuiltPlugin(*format, builtLv2(), description, error)) << error;

    auto instance = format->createInstanceFromDescription(description, 48000.0, 512, error);
    ASSERT_NE(instance, nullptr) << error;
    const auto wrongBinary = orvani::hosted::checkLoadedFromBuild("LV2", builtLv2());
    EXPECT_TRUE(wrongBinary.isEmpty()) << wrongBinary;
}

TEST(HostedDiscovery, SaysWhatWasFoundWhenThePluginIsMissing)
{
    // A bundle whose only mention of its URI is a comment: lilv finds no plug-in in it.
    const auto fake = home().getChildFile("broken/Missing.lv2");
    ASSERT_TRUE(fake.createDirectory());
    ASSERT_TRUE(fake.getChildFile("manifest.ttl")
                    .replaceWithText("# <https://example.invalid/missing> a lv2:Plugin\n"));

    auto format = orvani::hosted::makeFormat("LV2");
    juce::PluginDescription description;
    juce::String error;
    EXPECT_FALSE(orvani::hosted::findBuiltPlugin(*format, fake, description, error));
    EXPECT_TRUE(error.contains("<https://example.invalid/missing> is not among")) << error;
}
} // namespace

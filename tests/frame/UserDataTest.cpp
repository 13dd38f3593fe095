#include "QMUserData.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(UserData, FolderIsTheConfigFolderOfTheTestHome)
{
    // The test runner gives each executable a HOME of its own; the folder must follow it, so no
    // test ever writes into the real user folder.
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    const auto expected = juce::File(juce::String(home)).getChildFile(".config/Quillmarch/Orvani");
    EXPECT_EQ(userDataFolder.getFullPathName(), expected.getFullPathName());
    EXPECT_EQ(userDataFolder.getFileName(), "Orvani");
    EXPECT_EQ(userDataFolder.getParentDirectory().getFileName(), "Quillmarch");
}

TEST(UserData, EmptyBaseStillGetsBothChildren)
{
    const auto folder = orvani::userDataFolderIn(juce::File());
    EXPECT_TRUE(
        folder.getFullPathName().endsWith("Quillmarch" + juce::File::getSeparatorString() + "Orvani"));
#if !JUCE_WINDOWS
    EXPECT_EQ(folder.getFullPathName(), "/Quillmarch/Orvani");
#endif
}

TEST(UserData, PresetNames)
{
    EXPECT_EQ(presetFileExtension, ".preset");
    EXPECT_EQ(presetNameId, "presetName");
}

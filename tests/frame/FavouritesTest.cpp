#include "PresetTestSupport.h"

using presettest::factoryTexts;
using presettest::fileText;

namespace
{
class Favourites : public presettest::PresetFixture
{
protected:
    juce::File favouritesFile() const { return dataFolder.getChildFile("FavouritePresets.qm"); }

    void writeFavourites(const juce::String& json) const
    {
        ASSERT_TRUE(favouritesFile().replaceWithText(json));
    }

    // The file as the writer lays it out: "[", indented entries with commas between, "]".
    static juce::String layout(const juce::StringArray& escapedEntries)
    {
        if (escapedEntries.isEmpty())
            return "[]";
        return "[\r\n  \"" + escapedEntries.joinIntoString("\",\r\n  \"") + "\"\r\n]";
    }
};
} // namespace

TEST_F(Favourites, LoadSortsByNaturalNameAcrossFactoryAndUserPresets)
{
    const auto preset2 = writeUserPreset("Deep/Folder/Preset 2.preset", "Preset 2");
    const auto json =
        layout({"$FACTORY/Preset 10.preset", preset2.getFullPathName(), "$FACTORY/bass.preset"});
    writeFavourites(json);

    auto& m = makeManager(factoryTexts({"Preset 10", "bass"}));
    m.loadFavourites();
    EXPECT_EQ(m.favourites, (juce::StringArray{"$FACTORY/bass.preset", preset2.getFullPathName(),
                                               "$FACTORY/Preset 10.preset"}));
    EXPECT_EQ(fileText(favouritesFile()), json); // nothing dropped, nothing rewritten
}

TEST_F(Favourites, CompareFavouritesOrdersByNameThenPath)
{
    EXPECT_LT(QMPresetManager::compareFavourites("$FACTORY/bass.preset", "/x/Preset 2.preset"), 0);
    EXPECT_LT(QMPresetManager::compareFavourites("/x/Preset 2.preset", "$FACTORY/Preset 10.preset"), 0);
    EXPECT_GT(QMPresetManager::compareFavourites("$FACTORY/Preset 10.preset", "$FACTORY/Bass.preset"), 0);
    // Equal names fall back to the full paths, case-sensitively.
    EXPECT_LT(QMPresetManager::compareFavourites("/a/Lead.preset", "/b/Lead.preset"), 0);
    EXPECT_GT(QMPresetManager::compareFavourites("/b/lead.preset", "/b/Lead.preset"), 0);
    EXPECT_EQ(QMPresetManager::compareFavourites("/a/Lead.preset", "/a/Lead.preset"), 0);
}

TEST_F(Favourites, LoadDropsMissingAndOutdatedEntriesAndRewritesTheFile)
{
    const auto kept = writeUserPreset("Kept.preset", "Kept");
    const auto gone = writeUserPreset("Gone.preset", "Gone");
    ASSERT_TRUE(gone.deleteFile());
    writeUserPreset("Relative.preset", "Relative");
    writeFavourites("[\"" + gone.getFullPathName() + "\", 42, \"$FACTORY/Old.preset\", \"\", \"" +
                    kept.getFullPathName() + "\", \"$FACTORY/Default.preset\", \"Relative.preset\", null]");

    auto& m = makeManager(factoryTexts({"Default"}));
    m.loadFavourites();
    // A relative entry names a file below the user folder and is kept as it was stored.
    const juce::StringArray expected{"$FACTORY/Default.preset", kept.getFullPathName(), "Relative.preset"};
    EXPECT_EQ(m.favourites, expected);
    EXPECT_EQ(fileText(favouritesFile()), layout(expected));
}

TEST_F(Favourites, MissingOrDamagedFile)
{
    auto& m = makeManager(factoryTexts({"Default"}));
    m.favourites = {"$FACTORY/Default.preset"};
    m.loadFavourites(); // no file: the list stays as it is
    EXPECT_EQ(m.favourites, juce::StringArray{"$FACTORY/Default.preset"});
    EXPECT_FALSE(favouritesFile().exists());

    for (const juce::String damaged : {"not JSON", "{\"a\": 1}", "\"text\""})
    {
        writeFavourites(damaged);
        m.favourites = {"$FACTORY/Default.preset"};
        m.loadFavourites();
        EXPECT_TRUE(m.favourites.isEmpty()) << damaged;
        EXPECT_EQ(fileText(favouritesFile()), damaged);
    }

    // The next add overwrites the damaged file.
    m.loadFactoryPreset(0);
    m.addCurrentToFavourites();
    EXPECT_EQ(fileText(favouritesFile()), layout({"$FACTORY/Default.preset"}));
}

TEST_F(Favourites, FileLayoutAndEscapes)
{
    auto& m = makeManager(factoryTexts({"bass"}));
    m.loadFactoryPreset(0);
    m.addCurrentToFavourites();
    processor.presetPath = "C:\\Users\\Me\\Lead.preset";
    m.addCurrentToFavourites();
    EXPECT_EQ(fileText(favouritesFile()),
              "[\r\n  \"$FACTORY/bass.preset\",\r\n  \"" +
                  juce::File("C:\\Users\\Me\\Lead.preset").getFullPathName().replace("\\", "\\\\") +
                  "\"\r\n]");
    juce::StringArray lines;
    lines.addLines(fileText(favouritesFile()));
    EXPECT_EQ(lines.size(), 4);
    EXPECT_FALSE(fileText(favouritesFile()).endsWith("\n"));

    // Quotes, control characters and non-ASCII text.
    m.favourites = {juce::String::fromUTF8("/p/\"q\"\t\b\f\n\r\x01/Gr\xc3\xbc\xc3\x9f.preset")};
    m.saveFavourites();
    EXPECT_EQ(fileText(favouritesFile()),
              juce::String::fromUTF8(
                  "[\r\n  \"/p/\\\"q\\\"\\t\\b\\f\\n\\r\\u0001/Gr\xc3\xbc\xc3\x9f.preset\"\r\n]"));
    // And it reads back to the same text.
    const auto parsed = juce::JSON::parse(fileText(favouritesFile()));
    ASSERT_TRUE(parsed.isArray());
    EXPECT_EQ((*parsed.getArray())[0].toString(), m.favourites[0]);

    m.favourites.clear();
    m.saveFavourites();
    EXPECT_EQ(fileText(favouritesFile()), "[]");
}

TEST_F(Favourites, AddRemoveAndMembership)
{
    auto& m = makeManager(factoryTexts({"Default", "Lead"}));
    m.loadFactoryPreset(1);
    EXPECT_FALSE(m.isCurrentPresetFavourite());
    m.addCurrentToFavourites();
    m.addCurrentToFavourites();
    EXPECT_EQ(m.favourites, (juce::StringArray{"$FACTORY/Lead.preset", "$FACTORY/Lead.preset"}));
    EXPECT_TRUE(m.isCurrentPresetFavourite());

    m.removeCurrentFromFavourites();
    EXPECT_EQ(m.favourites, juce::StringArray{"$FACTORY/Lead.preset"});
    EXPECT_TRUE(m.isCurrentPresetFavourite());
    m.removeCurrentFromFavourites();
    EXPECT_FALSE(m.isCurrentPresetFavourite());
    EXPECT_EQ(fileText(favouritesFile()), "[]");

    // Removing what is not there still rewrites the file.
    ASSERT_TRUE(favouritesFile().deleteFile());
    m.removeCurrentFromFavourites();
    EXPECT_EQ(fileText(favouritesFile()), "[]");

    // A user preset's key is its full path; added at the end without sorting.
    const auto user = writeUserPreset("Aaa.preset", "Aaa");
    m.loadFactoryPreset(0);
    m.addCurrentToFavourites();
    m.loadPreset(user);
    m.addCurrentToFavourites();
    EXPECT_EQ(m.favourites, (juce::StringArray{"$FACTORY/Default.preset", user.getFullPathName()}));
}

TEST_F(Favourites, AnEmptyEntryFromNoPresetIsDroppedAtTheNextLoad)
{
    auto& m = makeManager(factoryTexts({"Default"}));
    m.addCurrentToFavourites();
    EXPECT_EQ(fileText(favouritesFile()), layout({""}));
    m.loadFavourites();
    EXPECT_TRUE(m.favourites.isEmpty());
    EXPECT_EQ(fileText(favouritesFile()), "[]");
}

TEST_F(Favourites, ConstructionKeepsFactoryEntriesItCannotCheckYet)
{
    // The manager loads the favourites before the processor hands it the factory texts.
    const auto user = writeUserPreset("Pad.preset", "Pad");
    const auto json = layout({"$FACTORY/Default.preset", user.getFullPathName()});
    writeFavourites(json);

    auto& m = makeManager(factoryTexts({"Default"}));
    EXPECT_EQ(fileText(favouritesFile()), json);
    m.loadFactoryPreset(0);
    EXPECT_TRUE(m.isCurrentPresetFavourite());

    // Once the factory list is known an outdated entry goes as usual.
    writeFavourites(layout({"$FACTORY/Old.preset", user.getFullPathName()}));
    m.loadFavourites();
    EXPECT_EQ(m.favourites, juce::StringArray{user.getFullPathName()});
}

TEST_F(Favourites, SteppingIsCyclic)
{
    const auto user = writeUserPreset("Middle.preset", "Middle");
    auto& m = makeManager(factoryTexts({"Alpha", "Zulu"}));
    m.favourites = {"$FACTORY/Alpha.preset", user.getFullPathName(), "$FACTORY/Zulu.preset"};

    m.loadFactoryPreset(0);
    m.nextFavourite();
    EXPECT_EQ(identity(), user.getFullPathName());
    m.nextFavourite();
    EXPECT_EQ(identity(), "$FACTORY/Zulu.preset");
    m.nextFavourite(); // last to first
    EXPECT_EQ(identity(), "$FACTORY/Alpha.preset");
    m.previousFavourite(); // first to last
    EXPECT_EQ(identity(), "$FACTORY/Zulu.preset");
    m.previousFavourite();
    EXPECT_EQ(identity(), user.getFullPathName());

    // The current preset is no favourite: nothing happens.
    m.favourites = {"$FACTORY/Zulu.preset"};
    m.loadFactoryPreset(0);
    m.nextFavourite();
    m.previousFavourite();
    EXPECT_EQ(identity(), "$FACTORY/Alpha.preset");

    // A single favourite that is current reloads itself.
    m.favourites = {"$FACTORY/Alpha.preset"};
    processor.set("KNOB1", 0.9f);
    m.nextFavourite();
    EXPECT_EQ(identity(), "$FACTORY/Alpha.preset");
    EXPECT_NEAR(processor.get("KNOB1"), 0.5f, 1e-6);
    EXPECT_TRUE(recorder.boxes.empty());
}

TEST_F(Favourites, SteppingToAFavouriteWhoseFileHasGoneShowsTheLoadBox)
{
    const auto gone = writeUserPreset("Gone.preset", "Gone");
    auto& m = makeManager(factoryTexts({"Alpha"}));
    m.favourites = {"$FACTORY/Alpha.preset", gone.getFullPathName()};
    ASSERT_TRUE(gone.deleteFile());
    m.loadFactoryPreset(0);
    m.nextFavourite();
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].title, "Unable to load preset");
    EXPECT_EQ(identity(), "$FACTORY/Alpha.preset");
}

TEST_F(Favourites, WhatCanBeWrittenIsReadBackAndAnAddPastTheLimitIsRefused)
{
    // 4,000 entries of 274 bytes: a 1.1 MB file, which the next start used to read as no list.
    juce::StringArray entries;
    const auto padding = juce::String::repeatedString("p", 245);
    for (int i = 0; i < 4000; ++i)
        entries.add("$FACTORY/" + padding + juce::String(i).paddedLeft('0', 5) + ".preset");
    entries.sort(false);
    writeFavourites(layout(entries));
    ASSERT_GT(favouritesFile().getSize(), 1 << 20);
    auto& m = makeManager();
    EXPECT_EQ(m.favourites.size(), 4000);

    // 100 bytes below the limit: one more entry would write a file the next start cannot read.
    // Names that differ at once: the natural order reads them from the front.
    const auto tail = juce::String::repeatedString("q", 65000) + ".preset";
    m.favourites.clear();
    for (int i = 0; i < 250; ++i)
        m.favourites.add("$FACTORY/" + juce::String(i).paddedLeft('0', 3) + tail);
    m.saveFavourites();
    // Each entry adds its length, two quotes, the indent, a comma and a line end.
    const auto room = static_cast<int>(QMPresetManager::maximumFavouritesBytes) -
                      static_cast<int>(favouritesFile().getSize()) - 100 - 7;
    ASSERT_GT(room, 20);
    m.favourites.add("$FACTORY/" + juce::String::repeatedString("s", room - 16) + ".preset");
    m.saveFavourites();
    ASSERT_EQ(favouritesFile().getSize(),
              static_cast<juce::int64>(QMPresetManager::maximumFavouritesBytes) - 100);
    const auto before = fileText(favouritesFile());
    const auto count = m.favourites.size();

    const auto current = writeUserPreset(juce::String::repeatedString("r", 200) + ".preset", "r");
    m.loadPreset(current);
    recorder.boxes.clear();
    m.addCurrentToFavourites();
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].title, "Unable to add favourite");
    EXPECT_EQ(recorder.boxes[0].message,
              "The list of favourites is full - please remove some favourites first.");
    EXPECT_EQ(m.favourites.size(), count);
    EXPECT_FALSE(m.isCurrentPresetFavourite());
    EXPECT_TRUE(fileText(favouritesFile()) == before);
}

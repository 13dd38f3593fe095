/*
 * Exercises saving, loading, naming and change detection of presets, for factory texts held in
 * memory and for files on disk. Most tests build a manager through the fixture, change values on
 * the shared processor, call the manager, then check four places: the processor's parameters, its
 * state tree, the identity string and the message boxes caught by the recorder. The identity is a
 * full file path or a name wrapped as $FACTORY/name.preset, and it decides which reference the
 * change test uses and whether a save may write. A refused operation has to leave state, identity
 * and files as they were, so the tests set a distinctive value beforehand and look for it
 * afterwards.
 */
#include "PresetTestSupport.h"

using presettest::factoryText;
using presettest::factoryTexts;
using presettest::fileText;

namespace
{
// GoogleTest uses the fixture class as the suite name, so this empty class groups the tests under
// PresetFile while the base supplies makeManager, processor, recorder and the folders. The unnamed
// namespace keeps it from clashing with a class of the same name in another test source.
class PresetFile : public presettest::PresetFixture
{
};

// Reads the text stored in the state tree, not the live parameter. An unknown id gives an invalid
// child and so an empty string, which makes a comparison with a number fail instead of crashing.
juce::String paramValue(const juce::ValueTree& state, const juce::String& id)
{
    return state.getChildWithProperty("id", id).getProperty("value").toString();
}
} // namespace

// A text that does not parse keeps its slot with an empty name, so an index means the same entry
// in presetNames, presetTexts and getPreset. Indexes below zero or past the end give an invalid
// tree.
TEST(FactoryPresetListTest, NamesIdentitiesAndLookups)
{
    FactoryPresetList list;
    list.setPresets({factoryText("Default"), "not xml", factoryText("Lead")});
    EXPECT_EQ(list.presetNames, (juce::StringArray{"Default", "", "Lead"}));
    EXPECT_EQ(list.presetTexts.size(), 3);

    EXPECT_TRUE(list.getPreset(0).isValid());
    EXPECT_FALSE(list.getPreset(1).isValid());
    EXPECT_FALSE(list.getPreset(-1).isValid());
    EXPECT_FALSE(list.getPreset(3).isValid());
    EXPECT_EQ(list.getPresetName(2), "Lead");

    EXPECT_EQ(FactoryPresetList::getPresetNameFromPath("$FACTORY/Default.preset"), "Default");
    // The prefix takes 9 characters and the suffix 7, so a path of 16 characters or fewer leaves
    // no name. The last case below has 20 characters: 9 and 7 are cut and the 4 of Lead remain.
    EXPECT_EQ(FactoryPresetList::getPresetNameFromPath("x"), "");
    EXPECT_EQ(FactoryPresetList::getPresetNameFromPath("$FACTORY/.preset"), "");
    // Prefix and suffix are cut by length only.
    EXPECT_EQ(FactoryPresetList::getPresetNameFromPath("123456789Lead1234567"), "Lead");

    EXPECT_EQ(list.indexOfPresetPath("$FACTORY/Lead.preset"), 2);
    // The lookup is case-sensitive: lead does not find Lead.
    EXPECT_EQ(list.indexOfPresetPath("$FACTORY/lead.preset"), -1);
    EXPECT_TRUE(list.containsPresetPath("$FACTORY/Default.preset"));
    EXPECT_FALSE(list.containsPresetPath("$FACTORY/Gone.preset"));
}

TEST_F(PresetFile, FactoryIdentityNeedsBothPrefixAndKnownName)
{
    // Two questions with different strictness: isFactoryIdentity wants the prefix and a name in
    // the list, while isCurrentPresetFactory goes by the current path alone. A preset that has
    // left the list therefore still counts as a factory one for the second.
    auto& m = makeManager(factoryTexts({"Default", "Lead"}));
    EXPECT_TRUE(m.isFactoryIdentity("$FACTORY/Default.preset"));
    EXPECT_FALSE(m.isFactoryIdentity("$FACTORY/Gone.preset"));
    // Same length as the factory prefix and suffix, but not the prefix.
    EXPECT_FALSE(m.isFactoryIdentity("/tmp/xyz/Default.preset"));
    EXPECT_FALSE(m.isFactoryIdentity(""));

    processor.presetPath = "$FACTORY/Gone.preset";
    EXPECT_TRUE(m.isCurrentPresetFactory()); // the list is not consulted
    processor.presetPath = "/tmp/Default.preset";
    EXPECT_FALSE(m.isCurrentPresetFactory());
}

TEST_F(PresetFile, ConstructionCreatesTheUserFolderAndBindsTheName)
{
    auto& m = makeManager();
    EXPECT_TRUE(userFolder.isDirectory());
    EXPECT_EQ(m.userPresetFolder, userFolder);
    EXPECT_EQ(m.dataFolder, dataFolder);
    EXPECT_TRUE(recorder.boxes.empty());

    // Both values are shared: the identity with the processor, the name with the state.
    m.presetPath = "/x/y.preset";
    EXPECT_EQ(processor.presetPath.toString(), "/x/y.preset");
    m.presetName = "Written";
    EXPECT_EQ(processor.apvts.state.getProperty("presetName").toString(), "Written");
}

TEST_F(PresetFile, FolderThatCannotBeCreatedShowsTheBoxAndTheManagerWorksOn)
{
    const auto blocker = dataFolder.getChildFile("blocker");
    ASSERT_TRUE(blocker.replaceWithText("a file where a folder should go"));
    // The data folder passed here is a plain file, so Presets/User cannot be created beneath it.
    // The constructor must report that once and still leave an object whose factory presets load.
    QMPresetManager m(processor.apvts, processor.presetPath, blocker);
    m.factoryPresets.setPresets(factoryTexts({"Default"}));

    const auto folder = blocker.getChildFile("Presets").getChildFile("User");
    // ASSERT rather than EXPECT, because boxes[0] is read next and must not be touched when no box
    // was recorded.
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].title, "Unable to create preset directory");
    EXPECT_EQ(recorder.boxes[0].message, "Unable to create preset directory in the following location: \"" +
                                             folder.getFullPathName() +
                                             "\" - please make sure the specified location is valid.");
    EXPECT_EQ(m.userPresetFiles.size(), 0);
    m.loadFactoryPreset(0);
    EXPECT_EQ(processor.presetPath.toString(), "$FACTORY/Default.preset");
}

TEST_F(PresetFile, SavedFileHasTheDefaultXmlLayout)
{
    auto& m = makeManager(factoryTexts({"Default"}));
    m.loadFactoryPreset(0);
    // Set on the root after the factory load, so it becomes the last attribute in the expected
    // text. Setting it earlier would let the load replace the tree that holds it.
    processor.apvts.state.setProperty("dspSelection", 3, nullptr);
    processor.set("KNOB2", 0.25f);
    processor.set("SWITCH", 1.0f);

    const auto file = userFolder.getChildFile("Lead.preset");
    m.savePresetAs(file);

    // The new name, the factory preset's company, plug-in and version, and the current card.
    const juce::String expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "\r\n"
        "<Parameters presetName=\"Lead\" companyName=\"Quillmarch\" pluginName=\"QMOrvani\"\r\n"
        "            version=\"0.0.4\" dspSelection=\"3\">\r\n"
        "  <PARAM id=\"BYPASS\" value=\"0.0\"/>\r\n"
        "  <PARAM id=\"KNOB1\" value=\"0.5\"/>\r\n"
        "  <PARAM id=\"KNOB2\" value=\"0.25\"/>\r\n"
        "  <PARAM id=\"KNOB3\" value=\"0.5\"/>\r\n"
        "  <PARAM id=\"KNOB4\" value=\"0.5\"/>\r\n"
        "  <PARAM id=\"SWITCH\" value=\"1.0\"/>\r\n"
        "  <PARAM id=\"WHEEL\" value=\"0.5\"/>\r\n"
        "</Parameters>\r\n";
    // Compares the whole text, so line endings, attribute order, the wrap of the root attributes
    // and number formatting are all part of the file format. A change in any of them fails here
    // even if the file would still load.
    EXPECT_EQ(fileText(file), expected);
    EXPECT_EQ(processor.presetPath.toString(), file.getFullPathName());
    EXPECT_EQ(m.presetName.toString(), "Lead");
    EXPECT_TRUE(recorder.boxes.empty());
    // The save rescans, so the new file is in the menu at once.
    ASSERT_EQ(m.userPresetFiles.size(), 1);
    EXPECT_EQ(m.userPresetFiles[0], file);
    // No temporary file is left beside it.
    EXPECT_EQ(userFolder.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);
}

// Proves that a value survives text and back without drift. The float 0.5858586 widens to the
// double 0.5858585834503174; reading that and narrowing it gives the same float, so the second
// save prints the same digits.
TEST_F(PresetFile, SaveLoadSaveIsByteIdentical)
{
    auto& m = makeManager(factoryTexts({"Default"}));
    processor.set("KNOB1", 0.5858586f);
    processor.set("WHEEL", 0.1234f);
    const auto file = userFolder.getChildFile("Round.preset");
    m.savePresetAs(file);
    const auto written = fileText(file);
    ASSERT_TRUE(written.contains("value=\"0.5858585834503174\""));

    // Loading the factory preset first moves KNOB1 back to 0.5, so the value checked after
    // loadPreset can only have come from the file.
    m.loadFactoryPreset(0);
    m.loadPreset(file);
    EXPECT_FLOAT_EQ(processor.get("KNOB1"), 0.5858586f);
    m.savePreset();
    EXPECT_EQ(fileText(file), written);
}

TEST_F(PresetFile, LoadSetsIdentityAndNameFromTheFile)
{
    auto& m = makeManager(factoryTexts({"Default"}));
    // The name inside the file differs from the file's own name on purpose of the check: after
    // loading, Warm from the path wins over the stored text. The subfolder shows that the identity
    // is the full path.
    const auto file = writeUserPreset("Sub/Warm.preset", "Stored name", 0.75f);
    m.loadPreset(file);
    EXPECT_EQ(identity(), file.getFullPathName());
    EXPECT_EQ(m.presetName.toString(), "Warm");
    EXPECT_EQ(processor.apvts.state.getProperty("presetName").toString(), "Warm");
    EXPECT_FLOAT_EQ(processor.get("KNOB1"), 0.75f);
    // The name stays bound to the new tree after the replacement.
    m.presetName = "Renamed";
    EXPECT_EQ(processor.apvts.state.getProperty("presetName").toString(), "Renamed");

    m.loadFactoryPreset(0);
    EXPECT_EQ(identity(), "$FACTORY/Default.preset");
    EXPECT_EQ(m.presetName.toString(), "Default");
    EXPECT_EQ(processor.apvts.state.getProperty("version").toString(), "0.0.4");
}

TEST_F(PresetFile, PresetsOfOtherProgramsLeaveTheStateUnchanged)
{
    auto& m = makeManager(factoryTexts({"Default"}));
    m.loadFactoryPreset(0);
    processor.set("KNOB1", 0.25f);
    // Another host's export, and documents that only look like ours in part: loading one used to
    // replace the state's type, so every later host restore was refused.
    const std::vector<std::pair<const char*, juce::String>> foreign{
        {"another host's export", "<ExportPreset pluginName=\"QMOrvani\"><PARAM id=\"KNOB1\" value=\"0.1\"/>"
                                  "</ExportPreset>"},
        {"another plug-in's parameters", "<Parameters pluginName=\"Elsewhere\"><PARAM id=\"KNOB1\" "
                                         "value=\"0.1\"/></Parameters>"},
        {"no plug-in name", "<Parameters><PARAM id=\"KNOB1\" value=\"0.1\"/></Parameters>"}};
    // Each case breaks one condition: the root type, the plug-in name, or the presence of that
    // name. All of them carry 0.1 for KNOB1 against 0.25 in the processor, so a partial load would
    // show up in the value.
    for (const auto& [what, text] : foreign)
    {
        const auto file = userFolder.getChildFile("Other.preset");
        ASSERT_TRUE(file.replaceWithText(text));
        recorder.boxes.clear();
        m.loadPreset(file);
        ASSERT_EQ(recorder.boxes.size(), 1u) << what;
        EXPECT_EQ(recorder.boxes[0].title, "Unable to load preset") << what;
        EXPECT_EQ(processor.apvts.state.getType().toString(), "Parameters") << what;
        EXPECT_EQ(processor.apvts.state.getProperty("pluginName").toString(), "QMOrvani") << what;
        EXPECT_NEAR(processor.get("KNOB1"), 0.25f, 1e-6) << what;
        EXPECT_EQ(identity(), "$FACTORY/Default.preset") << what;
    }
}

TEST_F(PresetFile, ValuesThatAreNoFiniteNumbersLoadAsTheDefault)
{
    auto& m = makeManager();
    auto text = factoryText("Odd", 0.25f);
    // String::replace returns the text unchanged when nothing matches, so these literals must
    // follow the layout that factoryText writes.
    text = text.replace("<PARAM id=\"KNOB2\" value=\"0.5\"/>", "<PARAM id=\"KNOB2\" value=\"nan\"/>")
               .replace("<PARAM id=\"KNOB3\" value=\"0.5\"/>", "<PARAM id=\"KNOB3\" value=\"-inf\"/>");
    const auto file = userFolder.getChildFile("Odd.preset");
    ASSERT_TRUE(file.replaceWithText(text));
    // Moves both knobs away from 0.5 first; otherwise the default could not be told from a value
    // that the load had simply left alone.
    processor.set("KNOB2", 0.9f);
    processor.set("KNOB3", 0.9f);
    m.loadPreset(file);
    EXPECT_NEAR(processor.get("KNOB1"), 0.25f, 1e-6);
    EXPECT_EQ(processor.get("KNOB2"), 0.5f);
    EXPECT_EQ(processor.get("KNOB3"), 0.5f);
    // The state holds the default, so a save writes a number back.
    EXPECT_EQ(paramValue(processor.apvts.state, "KNOB2"), "0.5");
    EXPECT_EQ(paramValue(processor.apvts.state, "KNOB3"), "0.5");
}

TEST_F(PresetFile, BypassIsKeptAcrossLoads)
{
    // The third argument stores BYPASS as 1.0 in the factory text, and the file below does the
    // same. With the live switch at 0.0, either load would turn it on if the stored value were
    // applied.
    auto& m = makeManager({factoryText("Default", 0.5f, 1.0f)});
    const auto bypassedFile = userFolder.getChildFile("Bypassed.preset");
    ASSERT_TRUE(bypassedFile.replaceWithText(factoryText("Bypassed", 0.3f, 1.0f)));
    EXPECT_EQ(m.bypassChildIndex(), 0);

    processor.set("BYPASS", 0.0f);
    m.loadPreset(bypassedFile);
    EXPECT_EQ(processor.get("BYPASS"), 0.0f);
    EXPECT_NEAR(processor.get("KNOB1"), 0.3f, 1e-6);
    m.loadFactoryPreset(0);
    EXPECT_EQ(processor.get("BYPASS"), 0.0f);

    processor.set("BYPASS", 1.0f);
    const auto plainFile = writeUserPreset("Plain.preset", "Plain");
    // The opposite direction: the live switch is on and stays on. The state tree is checked as
    // well as the parameter, since a later save writes from the state.
    m.loadPreset(plainFile);
    EXPECT_EQ(processor.get("BYPASS"), 1.0f);
    EXPECT_EQ(paramValue(processor.apvts.state, "BYPASS"), "1.0");

    // Toggling the bypass after a load is no modification.
    EXPECT_TRUE(m.isCurrentPresetUnchanged());
    // The switch is tried both on and off against the same file, so whichever value the file
    // holds, one of the two checks differs from it. The comparison must therefore skip the BYPASS
    // child.
    processor.set("BYPASS", 0.0f);
    EXPECT_TRUE(m.isCurrentPresetUnchanged());
    m.loadFactoryPreset(0);
    processor.set("BYPASS", 1.0f);
    EXPECT_TRUE(m.isCurrentPresetUnchanged());
}

TEST_F(PresetFile, ModifiedTestRoundsToThousandths)
{
    auto& m = makeManager(factoryTexts({"Default"}));
    struct Case
    {
        float knob1;
        bool unchanged;
    };
    // With 0.5 as reference, which is 500 thousandths, 0.5004 and 0.4996 both round to 500 and
    // count as equal. 0.5006 rounds to 501 and 0.4994 to 499, so both count as modified.
    const Case cases[] = {{0.5f, true}, {0.5004f, true}, {0.4996f, true}, {0.5006f, false}, {0.4994f, false}};

    const auto file = writeUserPreset("User.preset", "User");
    for (const bool factory : {true, false})
        for (const auto& c : cases)
        {
            // Reloads before every case so that the previous value cannot leak in, and runs both
            // sources because factory presets are compared with the list and user presets with the
            // file.
            if (factory)
                m.loadFactoryPreset(0);
            else
                m.loadPreset(file);
            processor.set("KNOB1", c.knob1);
            EXPECT_EQ(m.isCurrentPresetUnchanged(), c.unchanged)
                << c.knob1 << (factory ? " factory" : " user");
        }
}

TEST_F(PresetFile, ModifiedTestIgnoresRootAttributes)
{
    // Only parameter values count as modifications. Root attributes such as dspSelection and
    // version may change freely, for either kind of preset, while a moved WHEEL is noticed.
    auto& m = makeManager(factoryTexts({"Default"}));
    const auto file = writeUserPreset("User.preset", "User");
    m.loadPreset(file);
    processor.apvts.state.setProperty("dspSelection", 4, nullptr);
    processor.apvts.state.setProperty("version", "9.9.9", nullptr);
    EXPECT_TRUE(m.isCurrentPresetUnchanged());

    m.loadFactoryPreset(0);
    processor.apvts.state.setProperty("dspSelection", 5, nullptr);
    EXPECT_TRUE(m.isCurrentPresetUnchanged());
    processor.set("WHEEL", 0.9f);
    EXPECT_FALSE(m.isCurrentPresetUnchanged());
}

TEST_F(PresetFile, ModifiedTestWithoutAReference)
{
    auto& m = makeManager(factoryTexts({"Default"}));
    EXPECT_FALSE(m.isCurrentPresetUnchanged()); // nothing loaded yet

    const auto file = writeUserPreset("Gone.preset", "Gone");
    m.loadPreset(file);
    ASSERT_TRUE(file.deleteFile());
    // The reference is read from disk at the time of the call, not remembered from the load, so a
    // deleted file means the preset can no longer be called unchanged.
    EXPECT_FALSE(m.isCurrentPresetUnchanged());

    const auto damaged = userFolder.getChildFile("Damaged.preset");
    ASSERT_TRUE(damaged.replaceWithText("not XML at all"));
    // Sets the identity directly, because loadPreset would refuse this file and keep the old
    // identity.
    processor.presetPath = damaged.getFullPathName();
    EXPECT_FALSE(m.isCurrentPresetUnchanged());

    // A factory identity whose name is no longer in the list.
    m.loadFactoryPreset(0);
    // The identity still reads $FACTORY/Default.preset here, so the answer shows that the
    // reference is looked up by presetName.
    m.presetName = "Renamed";
    EXPECT_FALSE(m.isCurrentPresetUnchanged());
}

TEST_F(PresetFile, LoadingAMissingOrDamagedFileShowsTheBoxAndChangesNothing)
{
    auto& m = makeManager(factoryTexts({"Default"}));
    m.loadFactoryPreset(0);
    // An unsaved edit that each failed load must leave in place.
    processor.set("KNOB3", 0.9f);

    const auto missing = userFolder.getChildFile("Missing.preset");
    const auto damaged = userFolder.getChildFile("Damaged.preset");
    ASSERT_TRUE(damaged.replaceWithText(""));
    // Four ways to fail share one message: no such file, a folder, an empty file, and a
    // default-constructed File, whose empty path leaves nothing between the quotes.
    for (const auto& file : {missing, userFolder, damaged, juce::File()})
    {
        recorder.boxes.clear();
        m.loadPreset(file);
        ASSERT_EQ(recorder.boxes.size(), 1u) << file.getFullPathName();
        EXPECT_EQ(recorder.boxes[0].title, "Unable to load preset");
        EXPECT_EQ(recorder.boxes[0].message,
                  "Unable to load the following preset: \"" + file.getFullPathName() +
                      "\" - please make sure the preset file exists on your disk.");
        EXPECT_EQ(identity(), "$FACTORY/Default.preset");
        EXPECT_EQ(m.presetName.toString(), "Default");
        EXPECT_NEAR(processor.get("KNOB3"), 0.9f, 1e-6);
    }
}

TEST_F(PresetFile, SaveAsOntoAnExistingPathDoesNothing)
{
    auto& m = makeManager(factoryTexts({"Default"}));
    m.loadFactoryPreset(0);
    const auto existing = writeUserPreset("Existing.preset", "Existing");
    const auto before = fileText(existing);
    processor.set("KNOB1", 0.1f);

    // An existing target is refused silently, without a box, and the identity and name stay with
    // the factory preset. Overwriting is left to savePreset, which works on the current identity.
    m.savePresetAs(existing);
    m.savePresetAs(userFolder); // a folder counts as existing too
    EXPECT_EQ(fileText(existing), before);
    EXPECT_EQ(identity(), "$FACTORY/Default.preset");
    EXPECT_EQ(m.presetName.toString(), "Default");
    EXPECT_TRUE(recorder.boxes.empty());
}

TEST_F(PresetFile, SaveAsThatFailsShowsTheBoxAndKeepsTheIdentity)
{
    auto& m = makeManager(factoryTexts({"Default"}));
    m.loadFactoryPreset(0);
    // The parent folder does not exist, so the write itself fails, unlike the silent refusal of an
    // existing target.
    const auto file = dataFolder.getChildFile("no such folder").getChildFile("New.preset");
    m.savePresetAs(file);
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].title, "Unable to save preset");
    EXPECT_EQ(recorder.boxes[0].message, "Unable to save the following preset: \"" + file.getFullPathName() +
                                             "\" - please make sure the specified location is valid.");
    EXPECT_FALSE(file.exists());
    // The identity never moves to a file that was not written.
    EXPECT_EQ(identity(), "$FACTORY/Default.preset");
    EXPECT_EQ(m.presetName.toString(), "Default");
}

TEST_F(PresetFile, NamesUpToTheFileSystemsLimitAreSaved)
{
    // 71 CJK characters are 213 bytes; with ".preset", 248 bytes are the longest name that fits.
    auto& m = makeManager();
    // With the 7 bytes of the extension the names take 220 and 255 bytes. The second fills a
    // 255-byte limit completely, so saving through a temporary file whose name extends the
    // target's would fail on it.
    for (const auto& name :
         {juce::String::repeatedString("\xe9\x9f\xb3", 71), juce::String::repeatedString("n", 248)})
    {
        const auto file = userFolder.getChildFile(name + ".preset");
        m.savePresetAs(file);
        EXPECT_TRUE(recorder.boxes.empty()) << name.getNumBytesAsUTF8();
        EXPECT_TRUE(file.existsAsFile()) << name.getNumBytesAsUTF8();
        EXPECT_EQ(identity(), file.getFullPathName());
        EXPECT_EQ(m.presetName.toString(), name);
    }
}

TEST_F(PresetFile, SaveRewritesTheCurrentUserFile)
{
    auto& m = makeManager(factoryTexts({"Default"}));
    const auto file = writeUserPreset("Mine.preset", "Mine");
    m.loadPreset(file);
    processor.set("KNOB4", 0.125f);
    EXPECT_FALSE(m.isCurrentPresetUnchanged());
    m.savePreset();
    // The save makes the file match the current values, so the change test turns true again
    // without a reload.
    EXPECT_TRUE(m.isCurrentPresetUnchanged());
    EXPECT_TRUE(fileText(file).contains("<PARAM id=\"KNOB4\" value=\"0.125\"/>"));
    EXPECT_EQ(identity(), file.getFullPathName());
    EXPECT_TRUE(recorder.boxes.empty());
}

TEST_F(PresetFile, SaveWithAFactoryOrEmptyIdentityDoesNothing)
{
    auto& m = makeManager(factoryTexts({"Default"}));
    // The first call runs with no preset loaded, the second after a factory load and an edit.
    // Neither has a file to write to, so nothing is created and no box appears.
    m.savePreset();
    m.loadFactoryPreset(0);
    processor.set("KNOB1", 0.9f);
    m.savePreset();
    EXPECT_TRUE(recorder.boxes.empty());
    EXPECT_EQ(userFolder.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0);
    EXPECT_EQ(identity(), "$FACTORY/Default.preset");
}

TEST_F(PresetFile, SaveNeverOverwritesAFileThatIsNotAPreset)
{
    // The identity can come from a host project, so it may name any file at all.
    auto& m = makeManager(factoryTexts({"Default"}));
    const auto project = dataFolder.getChildFile("Song.wav");
    ASSERT_TRUE(project.replaceWithText("RIFF audio that must survive"));
    const auto noExtension = dataFolder.getChildFile("notes");
    ASSERT_TRUE(noExtension.replaceWithText("keep me"));

    // Targets without the .preset extension, including a folder, are skipped without a box. The
    // extension is compared without regard to case, as the capitals case below shows.
    for (const auto& target : {project, noExtension, dataFolder})
    {
        processor.presetPath = target.getFullPathName();
        m.savePreset();
        EXPECT_TRUE(recorder.boxes.empty()) << target.getFullPathName();
    }
    EXPECT_EQ(fileText(project), "RIFF audio that must survive");
    EXPECT_EQ(fileText(noExtension), "keep me");
    EXPECT_TRUE(dataFolder.isDirectory());

    // A preset file written in capitals is still a preset file.
    const auto capitals = dataFolder.getChildFile("Loud.PRESET");
    ASSERT_TRUE(capitals.replaceWithText(factoryText("Loud")));
    processor.presetPath = capitals.getFullPathName();
    processor.set("KNOB2", 0.75f);
    m.savePreset();
    EXPECT_TRUE(fileText(capitals).contains("<PARAM id=\"KNOB2\" value=\"0.75\"/>"));

    // A file named like a preset that is not one of this plug-in's: the save box, the file kept.
    juce::XmlElement otherPlugin("Parameters");
    otherPlugin.setAttribute("pluginName", "SomethingElse");
    // Four contents that must not be overwritten: no XML, the right root with another plug-in's
    // name, the right name under another root, and an empty file. The existing file has to pass
    // both the root and the name check before a save replaces it.
    const juce::String foreignTexts[] = {"another program's data", otherPlugin.toString(),
                                         "<Settings pluginName=\"QMOrvani\"/>", ""};
    for (const auto& text : foreignTexts)
    {
        const auto foreign = dataFolder.getChildFile("Foreign.preset");
        // Must come before create(), which leaves an existing file's contents alone; the empty
        // case would otherwise still hold the previous text. deleteFile also returns true when
        // there is nothing to delete, so the first round passes.
        ASSERT_TRUE(foreign.deleteFile());
        ASSERT_TRUE(text.isEmpty() ? foreign.create().wasOk() : foreign.replaceWithText(text));
        processor.presetPath = foreign.getFullPathName();
        recorder.boxes.clear();
        m.savePreset();
        ASSERT_EQ(recorder.boxes.size(), 1u) << text;
        EXPECT_EQ(recorder.boxes[0].title, "Unable to save preset");
        EXPECT_EQ(recorder.boxes[0].message, "Unable to save the following preset: \"" +
                                                 foreign.getFullPathName() +
                                                 "\" - please make sure the specified location is valid.");
        EXPECT_EQ(fileText(foreign), text);
    }
}

TEST_F(PresetFile, HostStateRestoreRebindsTheName)
{
    auto& m = makeManager();
    juce::ValueTree restored("Parameters");
    restored.setProperty("presetName", "From host", nullptr);
    // replaceState swaps the whole tree, so a name bound to the old one would go stale. The two
    // checks cover both directions: the manager sees the host's name, and its own write lands in
    // the new tree.
    processor.apvts.replaceState(restored);
    EXPECT_EQ(m.presetName.toString(), "From host");
    m.presetName = "Changed";
    EXPECT_EQ(processor.apvts.state.getProperty("presetName").toString(), "Changed");
}

TEST_F(PresetFile, LoadingAnInvalidFactoryTextLeavesTheStateAlone)
{
    auto& m = makeManager({factoryText("Default"), "not XML at all"});
    m.loadFactoryPreset(0);
    // Index 1 exists but does not parse, and index 7 is out of range. Both must return before the
    // state or the identity is touched.
    m.loadFactoryPreset(1);
    m.loadFactoryPreset(7);
    EXPECT_TRUE(processor.apvts.state.isValid());
    EXPECT_EQ(identity(), "$FACTORY/Default.preset");

    // No factory presets at all: nothing happens.
    auto& empty = makeManager();
    empty.loadFactoryPreset(0);
    // The identity belongs to the processor, so it outlasts the switch to another manager and
    // still names the preset loaded earlier.
    EXPECT_EQ(identity(), "$FACTORY/Default.preset");
}

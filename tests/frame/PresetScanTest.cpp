#include "PresetTestSupport.h"

#if !JUCE_WINDOWS
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#endif

using presettest::factoryText;
using presettest::factoryTexts;
using presettest::fileText;
using presettest::numberedNames;

namespace
{
class PresetScan : public presettest::PresetFixture
{
};

// One line per menu entry: "id text" for items, "[text]" then the indented entries for sub-menus.
void describe(const juce::PopupMenu& menu, juce::StringArray& lines, const juce::String& indent = {})
{
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.subMenu != nullptr)
        {
            lines.add(indent + "[" + item.text + "]" + (item.isEnabled ? "" : " disabled"));
            describe(*item.subMenu, lines, indent + "  ");
        }
        else
            lines.add(indent + juce::String(item.itemID) + " " + item.text +
                      (item.isEnabled ? "" : " disabled") + (item.isTicked ? " ticked" : ""));
    }
}

juce::StringArray describe(const juce::PopupMenu& menu)
{
    juce::StringArray lines;
    describe(menu, lines);
    return lines;
}
} // namespace

TEST_F(PresetScan, MenuIsDepthFirstInCaseInsensitiveOrderAfterTheFactoryIds)
{
    const auto b = writeUserPreset("b.preset", "b");
    const auto z = writeUserPreset("A/z.preset", "z");
    const auto c = writeUserPreset("c.preset", "c");
    ASSERT_TRUE(userFolder.getChildFile("notes.txt").replaceWithText("not a preset"));
    ASSERT_TRUE(userFolder.getChildFile("X.PRESET").replaceWithText(factoryText("X")));
    ASSERT_TRUE(userFolder.getChildFile("Empty").createDirectory().wasOk());

    auto& m = makeManager(factoryTexts(numberedNames(27)));
    m.scanPresetFolder(m.userPresetFolder, m.userPresetMenu, 0);

    // A folder without presets keeps its entry; the framework greys out an empty sub-menu.
    EXPECT_EQ(describe(m.userPresetMenu),
              (juce::StringArray{"[A]", "  28 z", "29 b", "30 c", "[Empty] disabled"}));
    EXPECT_EQ(m.userPresetFiles, (juce::Array<juce::File>{z, b, c}));
}

TEST_F(PresetScan, NestedFoldersNumberTheirPresetsWhereTheySort)
{
    writeUserPreset("a.preset", "a");
    writeUserPreset("m/deep/x.preset", "x");
    writeUserPreset("m/y.preset", "y");
    writeUserPreset("Z.preset", "Z");

    auto& m = makeManager(factoryTexts(numberedNames(2)));
    const auto next = m.scanPresetFolder(m.userPresetFolder, m.userPresetMenu, 0);
    EXPECT_EQ(next, 5);
    EXPECT_EQ(describe(m.userPresetMenu),
              (juce::StringArray{"3 a", "[m]", "  [deep]", "    4 x", "  5 y", "6 Z"}));
    ASSERT_EQ(m.userPresetFiles.size(), 4);
    EXPECT_EQ(m.userPresetFiles[1].getFileName(), "x.preset");
}

TEST_F(PresetScan, TopLevelScanReplacesTheMenuAndTheList)
{
    const auto first = writeUserPreset("First.preset", "First");
    auto& m = makeManager(factoryTexts({"Default"}));
    m.scanPresetFolder(m.userPresetFolder, m.userPresetMenu, 0);
    ASSERT_TRUE(first.deleteFile());
    writeUserPreset("Second.preset", "Second");
    m.scanPresetFolder(m.userPresetFolder, m.userPresetMenu, 0);
    EXPECT_EQ(describe(m.userPresetMenu), (juce::StringArray{"2 Second"}));
    EXPECT_EQ(m.userPresetFiles.size(), 1);

    // A missing folder finds nothing.
    ASSERT_TRUE(userFolder.deleteRecursively());
    m.scanPresetFolder(m.userPresetFolder, m.userPresetMenu, 0);
    EXPECT_EQ(m.userPresetMenu.getNumItems(), 0);
    EXPECT_TRUE(m.userPresetFiles.isEmpty());
}

TEST_F(PresetScan, StoredNameFollowsTheFileName)
{
    const auto lead = writeUserPreset("Lead.preset", "Old lead");
    // Written on one line: a rewrite would change its layout.
    const auto same = userFolder.getChildFile("Same.preset");
    const juce::String sameText = "<Parameters presetName=\"Same\" pluginName=\"QMOrvani\"><PARAM "
                                  "id=\"KNOB1\" value=\"0.5\"/></Parameters>";
    ASSERT_TRUE(same.replaceWithText(sameText));
    const auto nameless = userFolder.getChildFile("Nameless.preset");
    ASSERT_TRUE(nameless.replaceWithText("<Parameters pluginName=\"QMOrvani\" version=\"0.0.4\"/>"));
    const auto damaged = userFolder.getChildFile("Damaged.preset");
    ASSERT_TRUE(damaged.replaceWithText("not XML"));
    // Another host's export and another plug-in's preset, one of them under a folder link.
    const juce::String exportText = "<ExportPreset name=\"x\">\n<Data/>\n</ExportPreset>\n";
    const auto exported = userFolder.getChildFile("Export.preset");
    ASSERT_TRUE(exported.replaceWithData(exportText.toRawUTF8(), exportText.getNumBytesAsUTF8()));
    const juce::String otherText = "<Parameters pluginName=\"Elsewhere\" presetName=\"y\"/>";
    const auto other = userFolder.getChildFile("Other/Other plug-in.preset");
    ASSERT_TRUE(other.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE(other.replaceWithText(otherText));

    auto& m = makeManager();
    m.scanPresetFolder(m.userPresetFolder, m.userPresetMenu, 0);

    const auto leadXml = juce::parseXML(lead);
    ASSERT_NE(leadXml, nullptr);
    EXPECT_EQ(leadXml->getStringAttribute("presetName"), "Lead");
    EXPECT_EQ(leadXml->getStringAttribute("companyName"), "Quillmarch");
    EXPECT_TRUE(fileText(lead).startsWith(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Parameters presetName=\"Lead\""));
    EXPECT_EQ(fileText(same), sameText);
    // A missing name is appended after the other attributes.
    EXPECT_TRUE(fileText(nameless).contains(
        "<Parameters pluginName=\"QMOrvani\" version=\"0.0.4\" presetName=\"Nameless\"/>"));
    // Files that do not read as this plug-in's presets are neither rewritten nor listed.
    EXPECT_EQ(fileText(damaged), "not XML");
    EXPECT_EQ(fileText(exported), exportText);
    EXPECT_EQ(fileText(other), otherText);
    EXPECT_EQ(m.userPresetFiles, (juce::Array<juce::File>{lead, nameless, same}));
}

namespace
{
// Stepping through Alpha, Beta, Gamma and the user presets u1, u2.
struct StepCase
{
    const char* from; // a factory name, "u1"/"u2", "elsewhere" (a file outside the folder), "gone", or ""
    bool forward;
    const char* to;
};

class PresetStepping : public presettest::PresetFixture
{
protected:
    juce::String start(const juce::String& from, const juce::File& elsewhere)
    {
        if (from == "u1" || from == "u2")
            return userFolder.getChildFile(from + ".preset").getFullPathName();
        if (from == "elsewhere")
            return elsewhere.getFullPathName();
        if (from == "gone")
            return "$FACTORY/Gone.preset";
        if (from.isEmpty())
            return {};
        return "$FACTORY/" + from + ".preset";
    }

    void run(const std::vector<StepCase>& cases, const juce::StringArray& factory, bool withUserPresets)
    {
        if (withUserPresets)
        {
            writeUserPreset("u1.preset", "u1");
            writeUserPreset("u2.preset", "u2");
        }
        const auto elsewhere = dataFolder.getChildFile("elsewhere.preset");
        ASSERT_TRUE(elsewhere.replaceWithText(factoryText("elsewhere")));
        auto& m = makeManager(presettest::factoryTexts(factory));
        m.scanPresetFolder(m.userPresetFolder, m.userPresetMenu, 0);

        for (const auto& c : cases)
        {
            processor.presetPath = start(c.from, elsewhere);
            if (c.forward)
                m.nextPreset();
            else
                m.previousPreset();
            EXPECT_EQ(identity(), start(c.to, elsewhere))
                << (c.forward ? "next from " : "previous from ") << c.from;
        }
        EXPECT_TRUE(recorder.boxes.empty());
    }
};
} // namespace

TEST_F(PresetStepping, FactoryThenUserPresetsCyclically)
{
    run({{"Alpha", true, "Beta"},
         {"Gamma", true, "u1"},
         {"u1", true, "u2"},
         {"u2", true, "Alpha"},
         {"", true, "Alpha"},
         {"elsewhere", true, "u1"},
         {"gone", true, "u1"},
         {"Beta", false, "Alpha"},
         {"Alpha", false, "u2"},
         {"u2", false, "u1"},
         {"u1", false, "Gamma"},
         {"", false, "u2"},
         {"elsewhere", false, "u2"},
         {"gone", false, "u2"}},
        {"Alpha", "Beta", "Gamma"}, true);
}

TEST_F(PresetStepping, WithoutUserPresets)
{
    run({{"Gamma", true, "Alpha"},
         {"Alpha", false, "Gamma"},
         {"", true, "Alpha"},
         {"", false, "Gamma"},
         {"elsewhere", true, "Alpha"},
         {"elsewhere", false, "Gamma"}},
        {"Alpha", "Beta", "Gamma"}, false);
}

TEST_F(PresetStepping, WithoutFactoryPresets)
{
    run({{"", true, "u1"}, {"u1", true, "u2"}, {"", false, "u2"}, {"u2", false, "u1"}}, {}, true);
}

TEST_F(PresetStepping, NothingToStepThrough)
{
    auto& m = makeManager();
    processor.set("KNOB1", 0.2f);
    m.nextPreset();
    m.previousPreset();
    EXPECT_EQ(identity(), "");
    EXPECT_NEAR(processor.get("KNOB1"), 0.2f, 1e-6);
}

TEST_F(PresetStepping, UsesTheListOfTheLastScan)
{
    const auto u1 = writeUserPreset("u1.preset", "u1");
    auto& m = makeManager(factoryTexts({"Alpha"}));
    m.scanPresetFolder(m.userPresetFolder, m.userPresetMenu, 0);
    writeUserPreset("u2.preset", "u2"); // not scanned yet
    ASSERT_TRUE(u1.deleteFile());

    m.loadFactoryPreset(0);
    m.nextPreset(); // the stale entry: the load box, nothing else changes
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].title, "Unable to load preset");
    EXPECT_TRUE(recorder.boxes[0].message.contains("\"" + u1.getFullPathName() + "\""));
    EXPECT_EQ(identity(), "$FACTORY/Alpha.preset");
}

TEST_F(PresetStepping, CurrentPresetFileFollowsTheIdentity)
{
    auto& m = makeManager(factoryTexts({"Alpha"}));
    const auto file = writeUserPreset("u1.preset", "u1");
    m.loadPreset(file);
    EXPECT_EQ(m.getCurrentPresetFile(), file);
    m.loadFactoryPreset(0);
    EXPECT_FALSE(m.getCurrentPresetFile().exists());
}

#if !JUCE_WINDOWS
namespace
{
// Sets the modification time of everything below folder, the folder included, an hour back: what
// is that old counts as settled, and only a real change gives it a new time.
void ageTree(const juce::File& folder)
{
    const timespec old[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
    for (const auto& entry : folder.findChildFiles(juce::File::findFilesAndDirectories, true, "*"))
        ASSERT_EQ(::utimensat(AT_FDCWD, entry.getFullPathName().toRawUTF8(), old, 0), 0);
    ASSERT_EQ(::utimensat(AT_FDCWD, folder.getFullPathName().toRawUTF8(), old, 0), 0);
}

// Rewrites the file in place (same file, new contents) and gives it back its old time.
void rewriteInPlace(const juce::File& file, const std::string& bytes)
{
    struct stat before
    {
    };
    ASSERT_EQ(::stat(file.getFullPathName().toRawUTF8(), &before), 0);
    {
        std::ofstream out(file.getFullPathName().toStdString(), std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.getFullPathName().toRawUTF8(), times, 0), 0);
}
} // namespace

TEST_F(PresetScan, FoldersThatDidNotChangeAreNotReadAgain)
{
    const auto a = writeUserPreset("A/a.preset", "a");
    const auto b = writeUserPreset("B/b.preset", "b");
    ageTree(userFolder);
    auto& m = makeManager();
    ASSERT_EQ(m.userPresetFiles, (juce::Array<juce::File>{a, b}));

    // The folder's time says nothing changed: the scan keeps what it knew, the file is not read.
    rewriteInPlace(b, "<ExportPreset/>");
    m.scanPresetFolder(m.userPresetFolder, m.userPresetMenu, 0);
    EXPECT_EQ(m.userPresetFiles, (juce::Array<juce::File>{a, b}));
    EXPECT_EQ(describe(m.userPresetMenu), (juce::StringArray{"[A]", "  1 a", "[B]", "  2 b"}));

    // A new file in B changes B's time: B is read again, A is not.
    const auto c = writeUserPreset("B/c.preset", "c");
    rewriteInPlace(a, "<ExportPreset/>");
    m.scanPresetFolder(m.userPresetFolder, m.userPresetMenu, 0);
    EXPECT_EQ(m.userPresetFiles, (juce::Array<juce::File>{a, c}));

    // A save changes the folder of the saved file: A is read again, and the file rewritten in
    // place there is now seen for what it is.
    m.savePresetAs(userFolder.getChildFile("A/d.preset"));
    EXPECT_EQ(m.userPresetFiles, (juce::Array<juce::File>{userFolder.getChildFile("A/d.preset"), c}));
}

TEST_F(PresetScan, VisitsABoundedNumberOfFilesAndFolders)
{
    // A link to a large folder made the scan take seconds at every opening of the menu.
    const auto many = userFolder.getChildFile("Many");
    ASSERT_TRUE(many.createDirectory().wasOk());
    for (int i = 0; i < QMPresetManager::maximumScanEntries; ++i)
    {
        const auto path = many.getChildFile("f" + juce::String(i).paddedLeft('0', 5)).getFullPathName();
        const auto fd = ::open(path.toRawUTF8(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    const auto first = writeUserPreset("A.preset", "A");
    const auto last = writeUserPreset("Z.preset", "Z");
    writeUserPreset("Many/zzz.preset", "past the bound"); // read after the other entries of Many
    auto& m = makeManager();
    EXPECT_EQ(m.userPresetFiles, (juce::Array<juce::File>{first, last}));
    EXPECT_EQ(describe(m.userPresetMenu), (juce::StringArray{"1 A", "[Many] disabled", "2 Z"}));
}
#endif

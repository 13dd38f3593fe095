// Documents a host, a disk or another program can hand the frame: each one is refused the way an
// unreadable document is, without hanging, reading past a buffer or running out of stack.

#include "PresetTestSupport.h"
#include "QMSafeFile.h"
#include "QMSafeJson.h"
#include "QMSafeXml.h"
#include "QMSettings.h"

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#if !JUCE_WINDOWS
#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace
{
// Well-formed at any depth above zero, so depth is the only ground for refusing the result:
// nested(2) is "<a><a></a></a>".
std::string nested(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return text;
}

// The file's bytes exactly (JUCE's own comparison of two empty blocks is undefined behaviour).
std::string bytesOf(const juce::File& file)
{
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value. The
    // string is built with an explicit length, so zero bytes inside a document survive the
    // comparison.
    juce::MemoryBlock block;
    EXPECT_TRUE(file.loadFileAsData(block)) << file.getFullPathName();
    return std::string(static_cast<const char*>(block.getData()), block.getSize());
}

// One refused input: a label for the failure message and the raw bytes. The bytes are a
// std::string because some entries hold zeros or invalid UTF-8 and need their length carried
// along.
struct HostileDocument
{
    const char* what;
    std::string bytes;
};

// Each of these either hangs JUCE's parser, makes it read past the end of its buffer or overflow
// the stack, or is not a document at all.
std::vector<HostileDocument> hostileXml()
{
    // Entries built from a limit go just past it: the depth entry by one level, the size entry by
    // the seven bytes of its two tags. The UTF-16 entry gives its length of 10, since the text
    // would otherwise end at its first zero byte.
    return {
        {"processing instruction before text (hangs JUCE)", "<a><?x?>t</a>"},
        {"processing instruction in a preset", "<Parameters presetName=\"x\"><?pi data?>text</Parameters>"},
        {"invalid UTF-8 at the end", std::string("<V>") + '\xff'},
        {"invalid UTF-8 in an attribute", std::string("<V a=\"\xc3\"/>")},
        {"30000 nested elements", nested(30000)},
        {"one level too deep", nested(orvani::maximumXmlDepth + 1)},
        {"not well-formed", "<a><b></a></b>"},
        {"unterminated", "<Parameters presetName=\"x\">"},
        {"document type with entities", "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>"},
        {"empty", ""},
        {"larger than the limit", "<a>" + std::string(orvani::maximumXmlBytes, ' ') + "</a>"},
        // The check's own rule, which expat would not keep: it follows a UTF-16 byte-order mark.
        {"UTF-16 with a byte-order mark", std::string("\xff\xfe<\0a\0/\0>\0", 10)},
        // JUCE collects an exponent in an int when a value is read as a number.
        {"exponent JUCE's number reader overflows", "<Parameters pluginName=\"QMOrvani\"><PARAM id=\"KNOB1\" "
                                                    "value=\"1e999999999999999\"/></Parameters>"},
        {"negative exponent behind a sign and spaces", "<V val=\"  -0.5E-000123456789012\"/>"}};
}
} // namespace

// The check and the parser are asked separately, because parseSafeXml has to refuse on its own and
// not rely on a caller that ran isSafeXml first. A document that reached JUCE's parser could hang
// or crash the whole run instead of failing one expectation.
TEST(SafeXml, RefusesWhatJuceCannotParseSafely)
{
    for (const auto& [what, bytes] : hostileXml())
    {
        EXPECT_FALSE(orvani::isSafeXml(bytes.data(), bytes.size())) << what;
        EXPECT_EQ(orvani::parseSafeXml(bytes.data(), bytes.size()), nullptr) << what;
    }
}

// Guards the other side of the check, that it refuses no good document and alters none: each text
// is parsed through the wrapper and by JUCE directly, and the two trees must match.
TEST(SafeXml, ReadsValidDocumentsAsJuceDoes)
{
    // The counterparts of the refused entries. The depth is exactly the limit. An exponent of nine
    // digits passes, as 999999999 fits an int, and leading zeros do not count, so
    // "1e00000000000000000005" is simply 5. "Take 1e999999999999" and "e999999999999" do not begin
    // with a number, so their digits are no exponent.
    const std::vector<std::string> valid{
        presettest::factoryText("Default").toStdString(),
        juce::XmlElement("Parameters").toString().toStdString(),
        "\xef\xbb\xbf<Parameters presetName=\"B\xc3\xb6se\"/>", // byte-order mark, non-ASCII name
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a><!-- note -->t<![CDATA[<x>]]></a>",
        nested(orvani::maximumXmlDepth),
        // Numbers JUCE reads safely, and long digit runs that are no exponent of a leading number.
        "<P a=\"1e-7\" b=\"-2.5E+0300\" c=\"1.e5\" d=\"e999999999999\" n=\"Take 1e999999999999\" "
        "g=\"1e999999999\" "
        "e=\"12345678901234567890\" f=\"1e00000000000000000005\"/>"};
    // Messages quote the first 80 bytes only, which keeps the deeply nested document out of the
    // log.
    for (const auto& bytes : valid)
    {
        const auto safe = orvani::parseSafeXml(bytes.data(), bytes.size());
        ASSERT_NE(safe, nullptr) << bytes.substr(0, 80);
        auto text = juce::String::fromUTF8(bytes.data(), static_cast<int>(bytes.size()));
        // Only the text for the direct parse loses its byte-order mark here; parseSafeXml was
        // given the bytes with the mark and has to cope with it.
        if (text.startsWithChar(0xfeff))
            text = text.substring(1);
        const auto plain = juce::parseXML(text);
        ASSERT_NE(plain, nullptr);
        // The false makes the order of attributes count as well.
        EXPECT_TRUE(safe->isEquivalentTo(plain.get(), false)) << bytes.substr(0, 80);
    }
}

TEST(SafeFile, ReadsOnlyRegularFilesUpToTheLimit)
{
    orvani::test::TemporaryFolder temporary;
    const auto folder = temporary.get();
    const auto small = folder.getChildFile("small.preset");
    ASSERT_TRUE(small.replaceWithText("12345"));

    juce::MemoryBlock contents;
    // The limit is inclusive: five bytes pass with a limit of 5 and are refused with 4.
    EXPECT_TRUE(orvani::readRegularFile(small, 5, contents));
    EXPECT_EQ(contents.toString(), "12345");
    EXPECT_FALSE(orvani::readRegularFile(small, 4, contents));
    // A refused read empties the block, which still held "12345" from the call before, so old
    // contents cannot be taken for the new file's.
    EXPECT_EQ(contents.getSize(), 0u);
    // A folder, a missing file and a File without a path all end in the same plain refusal as a
    // file that is too large.
    EXPECT_FALSE(orvani::readRegularFile(folder, 1000, contents));
    EXPECT_FALSE(orvani::readRegularFile(folder.getChildFile("missing"), 1000, contents));
    EXPECT_FALSE(orvani::readRegularFile(juce::File(), 1000, contents));
    EXPECT_TRUE(orvani::isRegularFile(small));
    EXPECT_FALSE(orvani::isRegularFile(folder));

#if !JUCE_WINDOWS
    // Opening a named pipe for reading would wait for a writer forever.
    const auto pipe = folder.getChildFile("x.preset");
    // Each of the three functions is tried on the pipe, because each has to find out what the path
    // is before anything opens it.
    ASSERT_EQ(::mkfifo(pipe.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_FALSE(orvani::isRegularFile(pipe));
    EXPECT_FALSE(orvani::readRegularFile(pipe, 1000, contents));
    EXPECT_EQ(orvani::readSafeXmlFile(pipe), nullptr);
#endif
}

namespace
{
// Adds a way to put exact bytes into the user folder behind the manager's back, as another program
// would.
class HostilePresetFile : public presettest::PresetFixture
{
protected:
    juce::File writeBytes(const juce::String& name, const std::string& bytes) const
    {
        const auto file = userFolder.getChildFile(name);
        // The name may contain sub-folders, so the parent is created first. An empty document
        // needs create(), or the scan would have no file to meet.
        EXPECT_TRUE(file.getParentDirectory().createDirectory().wasOk());
        // JUCE deletes a file that is replaced with nothing.
        EXPECT_TRUE(bytes.empty() ? file.create().wasOk() : file.replaceWithData(bytes.data(), bytes.size()));
        return file;
    }
};
} // namespace

TEST_F(HostilePresetFile, ScanNeitherListsNorRewritesThemAndLoadingShowsTheBox)
{
    // In the user folder before the manager exists: its constructor scans them.
    const auto documents = hostileXml();
    // Kept in the order of the documents, so files[i] holds documents[i] in the loop below.
    std::vector<juce::File> files;
    for (size_t i = 0; i < documents.size(); ++i)
        files.push_back(
            writeBytes("Hostile " + juce::String(static_cast<int>(i)) + ".preset", documents[i].bytes));

    auto& m = makeManager(presettest::factoryTexts({"Default"}));
    EXPECT_TRUE(m.userPresetFiles.isEmpty());
    // A known state to fall back on: a failed load must leave both this preset and the moved knob
    // as they are. KNOB2 is changed so that a reload of the factory preset would show too.
    m.loadFactoryPreset(0);
    processor.set("KNOB2", 0.25f);

    for (size_t i = 0; i < documents.size(); ++i)
    {
        const auto& [what, bytes] = documents[i];
        // Compared inside EXPECT_TRUE so that a failure does not print a document as large as the
        // size limit.
        EXPECT_TRUE(bytesOf(files[i]) == bytes) << what << ": rewritten by the scan";

        // Cleared in each round, so the count below is of this load's boxes alone; it is asserted
        // because boxes[0] is read next.
        recorder.boxes.clear();
        m.loadPreset(files[i]);
        ASSERT_EQ(recorder.boxes.size(), 1u) << what;
        EXPECT_EQ(recorder.boxes[0].title, "Unable to load preset") << what;
        EXPECT_EQ(identity(), "$FACTORY/Default.preset") << what;
        EXPECT_NEAR(processor.get("KNOB2"), 0.25f, 1e-6f) << what;

        // The modified test reads the current file too.
        processor.presetPath = files[i].getFullPathName();
        // A current file that cannot be read counts as changed, without hanging the comparison.
        EXPECT_FALSE(m.isCurrentPresetUnchanged()) << what;
        // Put back, because the next round expects the factory preset to be the current one.
        processor.presetPath = "$FACTORY/Default.preset";
    }
}

namespace
{
// The entry for the size limit must stay last: the favourites test replaces documents.back() with
// one for its own, larger limit.
std::vector<HostileDocument> hostileJson()
{
    // Several entries aim at the depth count itself. With 100 closers before 150 openers, a count
    // allowed to fall to -100 would end at 50 and miss the real depth of 150. With 100 closers
    // inside a single-quoted string, counting them would cancel the 100 openers that follow. So
    // the count may not go below zero, and quoted text may not touch it.
    const std::string deep(100000, '[');
    return {
        {"100000 nested brackets", deep + std::string(100000, ']')},
        {"unclosed nesting", deep},
        {"one level too deep",
         std::string(orvani::maximumJsonDepth + 1, '{') + std::string(orvani::maximumJsonDepth + 1, '}')},
        {"integer too long (signed overflow in JUCE)", "{\"linux\": 88888888888888888888}"},
        {"long integer part of a real", "[-12345678901234567890.5]"},
        {"long exponent", "[1e1234567890123456]"},
        {"exponent JUCE's number reader overflows", "[1e999999999999999]"},
        {"long exponent behind a sign", "{\"x\": -2.5E+9999999999}"},
        // JUCE takes single-quoted strings too: a double quote inside one must not hide what
        // follows from the check.
        {"nesting behind a single-quoted double quote",
         "['\"', " + std::string(400000, '[') + std::string(400000, ']') + "]"},
        {"long integer behind a single-quoted double quote",
         "{\"linux\": '\"', \"n\": 1234567890123456789012345}"},
        {"closers inside single quotes do not lower the depth",
         "['" + std::string(100, ']') + "', " + std::string(100, '[') + std::string(100, ']') + "]"},
        {"more closers than openers", std::string(100, ']') + std::string(150, '[') + std::string(150, ']')},
        {"invalid UTF-8", std::string("[\"") + '\xff' + "\"]"},
        {"overlong UTF-8", std::string("[\"") + "\xc0\xaf" + "\"]"},
        {"truncated UTF-8 at the end", std::string("[\"x\"]") + '\xe2'},
        {"larger than the limit", "[\"" + std::string(orvani::maximumJsonBytes, 'x') + "\"]"}};
}
} // namespace

// A refusal comes back as a void var, the JSON counterpart of the null pointer that parseSafeXml
// returns.
TEST(SafeJson, RefusesWhatJuceCannotParseSafely)
{
    for (const auto& [what, bytes] : hostileJson())
    {
        EXPECT_FALSE(orvani::isSafeJson(bytes.data(), bytes.size())) << what;
        EXPECT_TRUE(orvani::parseSafeJson(bytes.data(), bytes.size()).isVoid()) << what;
    }
    // The update answer has a smaller limit of its own.
    const std::string answer = "{\"linux\": \"1.0.1\"}";
    // The third argument sets the limit for one call; one byte below the document's own length is
    // enough to refuse it.
    EXPECT_FALSE(orvani::isSafeJson(answer.data(), answer.size(), answer.size() - 1));
}

TEST(SafeJson, ReadsValidDocumentsAsJuceDoes)
{
    // Brackets and long digit runs inside strings must not count, in either kind of quotes and
    // behind escaped quotes. Outside strings, 15 digits of an integer and nine of an exponent
    // pass, and so does nesting at exactly the limit.
    const std::vector<std::string> valid{
        "[\r\n  \"$FACTORY/Default.preset\",\r\n  \"C:\\\\Presets\\\\B\xc3\xb6se [1] {2}.preset\"\r\n]",
        "{\"win\": \"1.0.1\", \"mac\": 2, \"linux\": 123456789012345, \"x\": [1.5e10, -0.25, null, true]}",
        "\xef\xbb\xbf[\"with a byte-order mark\"]",
        "\"\\\"[[[[ brackets and digits 12345678901234567890 inside a string\"",
        "['single \"quoted\" ]] {12345678901234567890}', 'it\\'s', \"it's\"]",
        "[1.5e-7, 2E+300, -0.25e0, 1.e5, 1e999999999]",
        std::string(orvani::maximumJsonDepth, '[') + std::string(orvani::maximumJsonDepth, ']'),
        "[\"\xf0\x9f\x8e\xb8\"]"};
    for (const auto& bytes : valid)
    {
        ASSERT_TRUE(orvani::isSafeJson(bytes.data(), bytes.size())) << bytes;
        auto text = juce::String::fromUTF8(bytes.data(), static_cast<int>(bytes.size()));
        if (text.startsWithChar(0xfeff))
            text = text.substring(1);
        // Both results are written out as text again, which compares nested values of every kind
        // in one step.
        EXPECT_EQ(juce::JSON::toString(orvani::parseSafeJson(bytes.data(), bytes.size())),
                  juce::JSON::toString(juce::JSON::parse(text)))
            << bytes;
    }
}

TEST_F(HostilePresetFile, FavouritesFileThatIsUnsafeToParseCountsAsDamaged)
{
    const auto file = dataFolder.getChildFile("FavouritePresets.qm");
    // Made while no favourites file exists, so the loads below are the first to meet the damaged
    // ones.
    auto& m = makeManager(presettest::factoryTexts({"Default"}));
    // A copy that may be changed: its last entry, sized for the general JSON limit, is swapped for
    // one that exceeds the favourites limit.
    auto documents = hostileJson();
    // The favourites file has a larger limit of its own.
    documents.back() = {"larger than the favourites limit",
                        "[\"" + std::string(QMPresetManager::maximumFavouritesBytes, 'x') + "\"]"};
    for (const auto& [what, bytes] : documents)
    {
        ASSERT_TRUE(file.replaceWithData(bytes.data(), bytes.size()));
        // Filled before each load, so an empty list afterwards shows that the load cleared it. The
        // file must stay as it was, leaving the user's data there to be repaired.
        m.favourites = {"$FACTORY/Default.preset"};
        m.loadFavourites();
        EXPECT_TRUE(m.favourites.isEmpty()) << what;
        EXPECT_TRUE(bytesOf(file) == bytes) << what << ": file changed";
    }
}

#if !JUCE_WINDOWS
TEST_F(HostilePresetFile, ScanVisitsEachRealFolderOnceAndOpensOnlyRegularFiles)
{
    namespace fs = std::filesystem;
    // Takes the target first and the place of the link second. A link that cannot be made throws,
    // which ends the test instead of leaving it with less to check.
    const auto link = [](const juce::File& target, const juce::File& at) {
        fs::create_directory_symlink(target.getFullPathName().toStdString(),
                                     at.getFullPathName().toStdString());
    };

    writeUserPreset("b.preset", "b");
    writeUserPreset("A/z.preset", "z");
    const auto shared = dataFolder.getChildFile("Shared");
    ASSERT_TRUE(shared.createDirectory().wasOk());
    ASSERT_TRUE(shared.getChildFile("s.preset").replaceWithText(presettest::factoryText("s")));
    // Two links back to the user folder itself, one from a sub-folder to its parent, two to one
    // folder outside, and a named pipe with a preset's name: the constructor's scan used to hang
    // or block on them, or list the same preset dozens of times.
    link(userFolder, userFolder.getChildFile("Loop 1"));
    link(userFolder, userFolder.getChildFile("Loop 2"));
    link(userFolder, userFolder.getChildFile("A/Up"));
    link(shared, userFolder.getChildFile("Shared 1"));
    link(shared, userFolder.getChildFile("Shared 2"));
    // Has the extension of a preset, so the name alone would let it through; only the file type
    // gives it away.
    ASSERT_EQ(::mkfifo(userFolder.getChildFile("x.preset").getFullPathName().toRawUTF8(), 0600), 0);

    auto& m = makeManager();
    juce::StringArray listed;
    for (const auto& file : m.userPresetFiles)
        listed.add(file.getRelativePathFrom(userFolder));
    // Both loops and "A/Up" lead to the user folder, which is already being visited, so they add
    // nothing. "Shared 1" and "Shared 2" are one real folder, listed once under the name that
    // sorts first. The pipe is left out.
    EXPECT_EQ(listed, (juce::StringArray{"A/z.preset", "b.preset", "Shared 1/s.preset"}));

    juce::StringArray entries;
    // The iterator stays on the top level, so a folder appears as one entry and its presets do
    // not. Folders that yield no presets, such as the loops, must not leave an entry either.
    for (juce::PopupMenu::MenuItemIterator it(m.userPresetMenu); it.next();)
        entries.add(it.getItem().text);
    EXPECT_EQ(entries, (juce::StringArray{"A", "b", "Shared 1"}));
}

TEST_F(HostilePresetFile, ScanStopsAtADepthLimit)
{
    // The deep preset lies 40 folders down and the shallow one two folders down on the same path.
    // Finding just the second shows that the scan gives up on the depth but keeps what it met on
    // the way.
    juce::String path;
    for (int level = 0; level < 40; ++level)
        path += "d/";
    writeUserPreset(path + "deep.preset", "deep");
    writeUserPreset("d/d/shallow.preset", "shallow");
    auto& m = makeManager();
    ASSERT_EQ(m.userPresetFiles.size(), 1);
    EXPECT_EQ(m.userPresetFiles[0].getFileName(), "shallow.preset");
}
#endif

#if !JUCE_WINDOWS
namespace
{
// Lowers this process's file size limit while it lives, as a full disk or a quota would stop a
// write part-way. A write past the limit then fails with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit
{
public:
    // The signal is ignored before the limit is lowered, because its default action ends the
    // process. The limit holds for every file the process writes, the test's own output included,
    // so an instance should live only around the writes under test.
    explicit FileSizeLimit(rlim_t bytes) : previousHandler(std::signal(SIGXFSZ, SIG_IGN))
    {
        ::getrlimit(RLIMIT_FSIZE, &saved);
        // Only the soft limit is lowered. The hard limit stays, since an ordinary process could
        // not raise it again and the destructor would be unable to restore the old value.
        auto limited = saved;
        limited.rlim_cur = bytes;
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved);
        // Comes after the limit is lifted, so no write in between can meet the default action of
        // the signal.
        std::signal(SIGXFSZ, previousHandler);
    }
    // A copy would restore the limit and the handler a second time, perhaps in the middle of
    // another instance's life.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved{};
    void (*previousHandler)(int);
};

// Counts every entry once, in two passes: first those that are not hidden, then the names that
// start with a dot. The second pass matters because the temporary files of a write have such
// names.
int entriesIn(const juce::File& folder)
{
    return folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles,
                                        "*") +
           folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories, ".*");
}
} // namespace

TEST(SafeFile, AFailedWriteLeavesTheOldFile)
{
    orvani::test::TemporaryFolder temporary;
    const auto target = temporary.get().getChildFile("target.preset");
    ASSERT_TRUE(target.replaceWithText("the old contents"));
    // A mode unlike the usual one for a new file, so a replacement that did not take it over would
    // be noticed below.
    ASSERT_EQ(::chmod(target.getFullPathName().toRawUTF8(), 0640), 0);
    const std::string longer(4096, 'x');
    {
        const FileSizeLimit limit(100);
        EXPECT_FALSE(orvani::writeFileSafely(target, longer.data(), longer.size()));
        EXPECT_TRUE(orvani::writeFileSafely(target, "fits", 4)); // below the limit
    }
    EXPECT_EQ(bytesOf(target), "fits");
    // The same bytes that failed above now go through, so it was the limit and nothing else about
    // them that stopped the write.
    EXPECT_TRUE(orvani::writeFileSafely(target, longer.data(), longer.size()));
    EXPECT_EQ(bytesOf(target), longer);
    struct stat info
    {
    };
    ASSERT_EQ(::stat(target.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u); // the replacement keeps the permissions
    // One entry is the target itself; the count covers the failed write as well as the two that
    // worked.
    EXPECT_EQ(entriesIn(temporary.get()), 1) << "a temporary file was left behind";

    // Nothing to write into: no folder, or a folder as the target.
    EXPECT_FALSE(orvani::writeFileSafely(temporary.get().getChildFile("missing/x.preset"), "x", 1));
    EXPECT_FALSE(orvani::writeFileSafely(temporary.get(), "x", 1));
    EXPECT_FALSE(orvani::writeFileSafely(juce::File(), "x", 1));
}

TEST_F(HostilePresetFile, WritesThatStopPartWayKeepWhatTheUserHad)
{
    auto& m = makeManager(presettest::factoryTexts({"Default"}));
    const auto preset = writeUserPreset("Mine.preset", "Mine");
    m.loadPreset(preset);
    // Two favourites are added so that removing one leaves a full path to write. An emptied list
    // would be just "[]", two bytes that fit below the limit.
    m.addCurrentToFavourites();
    m.loadFactoryPreset(0);
    m.addCurrentToFavourites();
    const auto favouritesFile = dataFolder.getChildFile("FavouritePresets.qm");
    const auto favouritesBefore = bytesOf(favouritesFile);
    const auto presetBefore = bytesOf(preset);
    // Stored under another name: the scan would rewrite it.
    const auto renamed = writeUserPreset("Renamed.preset", "Old name");
    // Still has the old name inside: the manager's constructor ran its scan before this file was
    // written.
    const auto renamedBefore = bytesOf(renamed);
    recorder.boxes.clear();
    {
        const FileSizeLimit limit(64);

        m.removeCurrentFromFavourites(); // the favourites file is rewritten, and fails
        EXPECT_TRUE(bytesOf(favouritesFile) == favouritesBefore) << "favourites lost";

        // The factory preset was current for the removal above; savePreset needs the user's file
        // as the current one to have something to overwrite.
        m.loadPreset(preset);
        processor.set("KNOB1", 0.9f);
        m.savePreset(); // also rescans: the rewrite of the stored name fails too
        // One box for three failed writes: the favourites file and the scan's rewrite fail
        // silently, and only the save that the user asked for is reported.
        ASSERT_EQ(recorder.boxes.size(), 1u);
        EXPECT_EQ(recorder.boxes[0].title, "Unable to save preset");
        EXPECT_EQ(recorder.boxes[0].message, "Unable to save the following preset: \"" +
                                                 preset.getFullPathName() +
                                                 "\" - please make sure the specified location is valid.");
        EXPECT_TRUE(bytesOf(preset) == presetBefore) << "preset truncated";
        EXPECT_TRUE(bytesOf(renamed) == renamedBefore) << "preset truncated by the scan";

        const auto fresh = userFolder.getChildFile("New.preset");
        m.savePresetAs(fresh);
        ASSERT_EQ(recorder.boxes.size(), 2u);
        EXPECT_EQ(recorder.boxes[1].title, "Unable to save preset");
        EXPECT_FALSE(fresh.exists()) << "a partial file was left";
    }
    // The two are Mine.preset and Renamed.preset.
    EXPECT_EQ(entriesIn(userFolder), 2) << "a temporary file was left behind";

    // With room again, everything is written.
    m.loadPreset(preset);
    // Set again because loading the preset has just put the stored value back.
    processor.set("KNOB1", 0.9f);
    m.savePreset();
    // 0.9 has no exact float, so the nearest one is written out with the digits of a double.
    EXPECT_TRUE(presettest::fileText(preset).contains("<PARAM id=\"KNOB1\" value=\"0.8999999761581421\"/>"));
    // The rescan after the save now succeeds in putting the file's own name into it.
    EXPECT_TRUE(presettest::fileText(renamed).contains("presetName=\"Renamed\""));
}

TEST_F(HostilePresetFile, AReadOnlyFolderKeepsItsFiles)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the super-user";
    auto& m = makeManager(presettest::factoryTexts({"Default"}));
    const auto preset = writeUserPreset("Mine.preset", "Mine");
    m.loadPreset(preset);
    m.addCurrentToFavourites();
    const auto favouritesFile = dataFolder.getChildFile("FavouritePresets.qm");
    const auto favouritesBefore = bytesOf(favouritesFile);
    const auto presetBefore = bytesOf(preset);

    // Mode 0555 still allows reading and listing but no creating, renaming or deleting in the
    // folder. The files themselves stay writable, so a save that fell back to writing in place
    // would succeed here and change them.
    ASSERT_EQ(::chmod(userFolder.getFullPathName().toRawUTF8(), 0555), 0);
    ASSERT_EQ(::chmod(dataFolder.getFullPathName().toRawUTF8(), 0555), 0);
    processor.set("KNOB1", 0.9f);
    m.savePreset();
    m.removeCurrentFromFavourites();
    // Given back before any check on the results, so that a failed one cannot leave folders whose
    // contents can no longer be deleted.
    ASSERT_EQ(::chmod(dataFolder.getFullPathName().toRawUTF8(), 0755), 0);
    ASSERT_EQ(::chmod(userFolder.getFullPathName().toRawUTF8(), 0755), 0);

    // The box is from the save; the failed favourites write shows none.
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].title, "Unable to save preset");
    EXPECT_TRUE(bytesOf(preset) == presetBefore);
    EXPECT_TRUE(bytesOf(favouritesFile) == favouritesBefore);
}
#endif

namespace
{
// Settings files JUCE's parser cannot read safely: it hangs on the first, reads past the end of
// the second and runs out of stack on the third.
std::vector<HostileDocument> hostileSettings()
{
    // The documents use the element names of a real settings file, and two of them name sizeRatio,
    // a key the tests read, so a refusal cannot be put down to unfamiliar content.
    std::string deep;
    for (int i = 0; i < 30000; ++i)
        deep += "<VALUE>";
    return {{"processing instruction before text", "<PROPERTIES><?x?>t</PROPERTIES>"},
            {"invalid UTF-8", std::string("<PROPERTIES><VALUE name=\"sizeRatio\" val=\"0.5") + '\xff'},
            {"30000 nested elements", "<PROPERTIES>" + deep},
            {"exponent JUCE's number reader overflows",
             "<PROPERTIES><VALUE name=\"sizeRatio\" val=\"1e999999999999999\"/></PROPERTIES>"}};
}

// Gives each test its own settings file in a temporary folder, so neither the user's settings nor
// another test's leftovers play a part.
class SafeSettings : public ::testing::Test
{
protected:
    SafeSettings() { settings.setStorageParameters(orvani::settingsOptions(folder.get())); }

    juce::File file() const { return folder.get().getChildFile("QMOrvani.settings"); }
    // Where a refused file is moved: the same folder and name with ".damaged" added.
    juce::File damaged() const { return folder.get().getChildFile("QMOrvani.settings.damaged"); }

    // Declared before the settings so that it is destroyed after them; they may still write to the
    // folder when they close.
    orvani::test::TemporaryFolder folder;
    juce::ApplicationProperties settings;
};
} // namespace

TEST_F(SafeSettings, ARefusedFileIsKeptAsideAndTheDefaultsApply)
{
    for (const auto& document : hostileSettings())
    {
        // Plain names: a lambda cannot capture a structured binding in C++17.
        const auto* what = document.what;
        const auto& bytes = document.bytes;
        // Either function may be the first to open the settings, so each has to set the file aside
        // by itself. Both must then answer with their default, 0.4 in the case of the size ratio.
        for (const auto& read :
             std::vector<std::function<void()>>{
                 [&] { EXPECT_DOUBLE_EQ(orvani::readSizeRatio(settings), 0.4) << what; }, [&]
                 { EXPECT_EQ(orvani::updateServerAddress(settings), "https://www.quillmarch.com") << what; }})
        {
            // Drops what is loaded, so the next read goes to the disk. Without it the second
            // function would answer from memory and never see the new file.
            settings.closeFiles();
            ASSERT_TRUE(file().replaceWithData(bytes.data(), bytes.size()));
            read();
            EXPECT_FALSE(file().exists()) << what;
            EXPECT_TRUE(bytesOf(damaged()) == bytes) << what;
        }

        // A write starts a new file and keeps the damaged one as it is.
        orvani::writeSizeRatio(settings, 0.5f);
        // 0.5 is exact as a float and as a double, so the value survives the trip through the file
        // without a tolerance.
        EXPECT_DOUBLE_EQ(orvani::readSizeRatio(settings), 0.5) << what;
        EXPECT_TRUE(bytesOf(damaged()) == bytes) << what;
        // Closed and cleared away, so that the damaged copy found in the next round can only come
        // from that round's document.
        settings.closeFiles();
        ASSERT_TRUE(damaged().deleteFile());
    }
}

TEST_F(SafeSettings, AValidFileReadsAsBefore)
{
    // Laid out just as the framework writes it, down to the line ends and the indent, because the
    // file is compared byte for byte after a write.
    const std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PROPERTIES>\r\n"
        "  <VALUE name=\"sizeRatio\" val=\"0.5\"/>\r\n"
        "  <VALUE name=\"notification_menu_show\" val=\"1\"/>\r\n"
        "  <VALUE name=\"updateServer\" val=\"http://127.0.0.1:1\"/>\r\n</PROPERTIES>\r\n";
    ASSERT_TRUE(file().replaceWithData(text.data(), text.size()));
    EXPECT_DOUBLE_EQ(orvani::readSizeRatio(settings), 0.5);
    EXPECT_TRUE(orvani::readShowUpdateNotification(settings));
    EXPECT_EQ(orvani::updateServerAddress(settings), "http://127.0.0.1:1");
    EXPECT_FALSE(damaged().exists());

    // Written back through the safe write in the framework's own layout.
    orvani::hideUpdateNotification(settings);
    auto expected = text;
    // No other value is just "1", so this finds the notification entry; 7 is the length of
    // val="1". All other keys and their order must come through unchanged.
    expected.replace(expected.find("val=\"1\""), 7, "val=\"0\"");
    EXPECT_EQ(bytesOf(file()), expected);
}

#if !JUCE_WINDOWS
TEST_F(SafeSettings, AWriteThatStopsPartWayKeepsEveryKey)
{
    // Two keys are stored first, so that there is something to lose.
    orvani::writeSizeRatio(settings, 0.5f);
    orvani::showUpdateNotificationOnce(settings);
    const auto before = bytesOf(file());
    {
        // The old contents plus 16 bytes would fit, but the new address has 307 characters, so the
        // write runs into the limit after it has begun.
        const FileSizeLimit limit(static_cast<rlim_t>(before.size() + 16));
        orvani::writeUpdateServerAddress(settings, "http://" + juce::String::repeatedString("x", 300));
    }
    EXPECT_EQ(bytesOf(file()), before);
    EXPECT_EQ(entriesIn(folder.get()), 1) << "a temporary file was left behind";
}

TEST(SafeFile, TemporaryNamesFitBesideLongNamesAndStayInTheirFolder)
{
    orvani::test::TemporaryFolder temporary;
    // 248 bytes and ".preset": the longest name the file system takes.
    const auto longName = juce::String::repeatedString("\xe9\x9f\xb3", 82) + "xx.preset";
    // 82 characters of three bytes are 246, and 2 and 7 more make 255. A temporary name formed by
    // adding to the target's name would not fit here.
    ASSERT_EQ(longName.getNumBytesAsUTF8(), 255u);
    const auto target = temporary.get().getChildFile(juce::CharPointer_UTF8(longName.toRawUTF8()));
    EXPECT_TRUE(orvani::writeFileSafely(target, "long", 4));
    EXPECT_EQ(bytesOf(target), "long");
    EXPECT_EQ(entriesIn(temporary.get()), 1);

    // A folder link swapped to another folder while writes go through it: each write lands in one
    // of the two, and no temporary file is left in either.
    namespace fs = std::filesystem;
    const auto a = temporary.get().getChildFile("A"), b = temporary.get().getChildFile("B");
    ASSERT_TRUE(a.createDirectory().wasOk() && b.createDirectory().wasOk());
    const auto link = temporary.get().getChildFile("link").getFullPathName().toStdString();
    const auto swapping = temporary.get().getChildFile("swapping").getFullPathName().toStdString();
    fs::create_directory_symlink(a.getFullPathName().toStdString(), link);
    std::atomic<bool> stop{false};
    std::thread swapper(
        [&]
        {
            // The link starts at A and the first turn sends it to B, then back and forth. Each new
            // link is made under another name and renamed over the old one, which replaces it in
            // one step, so the writer always finds a link.
            for (int i = 0; !stop.load(); ++i)
            {
                // A turn that fails is skipped; the next one tries again.
                std::error_code ignored;
                fs::create_directory_symlink(((i % 2) != 0 ? a : b).getFullPathName().toStdString(), swapping,
                                             ignored);
                fs::rename(swapping, link, ignored);
            }
        });
    const auto throughLink = juce::File(juce::String(link)).getChildFile("x.preset");
    // Large enough to give the other thread time to move the link between the steps of a write.
    const std::string text(20000, 'x');
    // The results are ignored, as a write may fail when the folder changes under it. What counts
    // is that nothing is left behind over many rounds.
    for (int i = 0; i < 2000; ++i)
        (void)orvani::writeFileSafely(throughLink, text.data(), text.size());
    stop.store(true);
    // Joined before the folders are inspected and before the variables the thread refers to go
    // away. A thread destroyed while still joinable ends the program, so no ASSERT may stand
    // between its start and this line.
    swapper.join();
    // Looks for temporary files by the form of their names, a leading dot and ".tmp" at the end;
    // if that form changes, this pattern has to change with it.
    for (const auto& folder : {a, b})
        EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFiles, ".*.tmp"), 0)
            << folder.getFullPathName();
}
#endif

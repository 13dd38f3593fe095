#include "QMPresetManager.h"

#include "QMMessageBox.h"
#include "QMSafeFile.h"
#include "QMSafeXml.h"
#include "QMUserData.h"

#include <cmath>
#include <ctime>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#if !JUCE_WINDOWS
#include <sys/stat.h>
#endif

namespace
{
const juce::String factoryPrefix{"$FACTORY"};
const juce::String bypassId{"BYPASS"};
const juce::Identifier idProperty{"id"};
const juce::Identifier valueProperty{"value"};

juce::String quoted(const juce::File& file)
{
    return "\"" + file.getFullPathName() + "\"";
}

void showLoadFailure(const juce::File& file)
{
    orvani::showMessageBox("Unable to load preset",
                           "Unable to load the following preset: " + quoted(file) +
                               " - please make sure the preset file exists on your disk.");
}

void showSaveFailure(const juce::File& file)
{
    orvani::showMessageBox("Unable to save preset",
                           "Unable to save the following preset: " + quoted(file) +
                               " - please make sure the specified location is valid.");
}

// Invalid when the file does not parse as XML or is refused as unsafe to parse.
juce::ValueTree readPresetTree(const juce::File& file)
{
    if (const auto xml = orvani::readSafeXmlFile(file))
        return juce::ValueTree::fromXml(*xml);
    return {};
}

// The default text format: XML declaration, attributes wrapped after 60 characters, "\r\n" line
// ends; written through a temporary file in the same folder that then replaces the target, so a
// failed write leaves the old file.
bool writePresetXml(const juce::XmlElement& xml, const juce::File& file)
{
    return orvani::writeFileSafely(file, xml.toString());
}

bool writePresetFile(const juce::ValueTree& state, const juce::File& file)
{
    if (const auto xml = state.createXml())
        return writePresetXml(*xml, file);
    return false;
}

// True when the document reads as a preset of this plug-in: a "Parameters" document carrying the
// plug-in name the processor base stores in every state.
bool isOwnPreset(const juce::XmlElement* xml)
{
    return xml != nullptr && xml->hasTagName("Parameters") &&
           xml->getStringAttribute("pluginName") == "QMOrvani";
}

bool readsAsOwnPreset(const juce::File& file)
{
    const auto xml = orvani::readSafeXmlFile(file);
    return isOwnPreset(xml.get());
}

// Stores the file's name as the preset's name when the stored one differs; false when the file
// had to be rewritten and could not be.
bool syncStoredName(juce::XmlElement& xml, const juce::File& file)
{
    const auto name = file.getFileNameWithoutExtension();
    if (xml.getStringAttribute(presetNameId) == name)
        return true;
    xml.setAttribute(presetNameId, name);
    return writePresetXml(xml, file);
}

// Folders nested deeper below the user folder are not scanned.
constexpr int maximumScanDepth = 16;

// What tells a file or folder apart from the one seen before at the same path: which file it is,
// when it was last modified and its size. A change in a folder's entries changes its time.
struct Stamp
{
    juce::int64 device = 0, inode = 0, seconds = 0, nanoseconds = 0, size = -1;
    bool folder = false, regular = false;

    bool exists() const noexcept { return size >= 0; }
    bool operator==(const Stamp& other) const noexcept
    {
        return device == other.device && inode == other.inode && seconds == other.seconds &&
               nanoseconds == other.nanoseconds && size == other.size && folder == other.folder &&
               regular == other.regular;
    }
    bool operator!=(const Stamp& other) const noexcept { return !(*this == other); }

    // Times are kept in clock ticks of a few milliseconds (whole seconds on some file systems): a
    // change within the tick of a look could go unseen, so what was read while the stamp was that
    // recent is not trusted later.
    bool settled() const noexcept
    {
        constexpr juce::int64 settleSeconds = 2;
        return exists() && seconds + settleSeconds < static_cast<juce::int64>(std::time(nullptr));
    }
};

// The stamp of what the path names, links followed; size -1 when nothing is there.
Stamp stampOf(const juce::File& file)
{
    Stamp stamp;
#if JUCE_WINDOWS
    if (file.exists())
    {
        stamp.folder = file.isDirectory();
        stamp.regular = orvani::isRegularFile(file);
        stamp.seconds = file.getLastModificationTime().toMilliseconds() / 1000;
        stamp.nanoseconds = (file.getLastModificationTime().toMilliseconds() % 1000) * 1000000;
        stamp.size = stamp.folder ? 0 : file.getSize();
    }
#else
    struct stat info
    {
    };
    if (file.getFullPathName().isNotEmpty() && ::stat(file.getFullPathName().toRawUTF8(), &info) == 0)
    {
        stamp.device = static_cast<juce::int64>(info.st_dev);
        stamp.inode = static_cast<juce::int64>(info.st_ino);
        stamp.seconds = static_cast<juce::int64>(info.st_mtim.tv_sec);
        stamp.nanoseconds = static_cast<juce::int64>(info.st_mtim.tv_nsec);
        stamp.size = static_cast<juce::int64>(info.st_size);
        stamp.folder = S_ISDIR(info.st_mode);
        stamp.regular = S_ISREG(info.st_mode);
    }
#endif
    return stamp;
}

// Which real folder a path leads to, or "" when it cannot be told: each is scanned once.
std::string folderKey(const juce::File& folder, const Stamp& stamp)
{
#if JUCE_WINDOWS
    juce::ignoreUnused(stamp);
    std::error_code error;
    const auto path = std::filesystem::canonical(folder.getFullPathName().toWideCharPointer(), error);
    return error ? std::string() : path.string();
#else
    juce::ignoreUnused(folder);
    return std::to_string(stamp.device) + ":" + std::to_string(stamp.inode);
#endif
}

// File order of the scan: full paths compared after conversion to upper case, so the menu reads the
// same on every platform; exact order only breaks ties between names that differ in case alone.
struct CaseInsensitivePathOrder
{
    static int compareElements(const juce::File& a, const juce::File& b) noexcept
    {
        const auto& pa = a.getFullPathName();
        const auto& pb = b.getFullPathName();
        if (const auto r = pa.compareIgnoreCase(pb); r != 0)
            return r;
        return pa.compare(pb);
    }
};
} // namespace

// What the scans learnt about the user folder, so that a scan reads only what changed.
struct QMPresetManager::ScanCache
{
    // A folder's entries in scan order: its sub-folders and its presets of this plug-in.
    struct Entry
    {
        juce::File file;
        bool folder = false;
    };
    struct Listing
    {
        Stamp stamp;
        bool trusted = false; // whole, and read once the stamp had settled
        std::vector<Entry> entries;
        int visited = 0; // files and folders the listing took to build
    };
    // Whether a preset file, as last read, is one of this plug-in's.
    struct FileFacts
    {
        Stamp stamp;
        bool trusted = false;
        bool own = false;
    };

    // By path. Entries of paths no longer scanned stay until the maps grow past a bound; each is
    // checked against its stamp before use.
    std::map<juce::String, Listing> folders;
    std::map<juce::String, FileFacts> files;

    // The last complete top-level scan: its folder, the folders it read with their stamps, the
    // factory count its IDs were given with and the next free ID it returned.
    juce::String root;
    std::vector<std::pair<juce::File, Stamp>> scanned;
    int factoryCount = -1, nextId = 0;
    bool complete = false;

    // The current preset file's tree as last read.
    juce::String treePath;
    Stamp treeStamp;
    bool treeTrusted = false;
    juce::ValueTree tree;
};

// One top-level scan: the real folders it has entered, what it has visited and what it learnt.
struct QMPresetManager::ScanPass
{
    std::set<std::string> visited;
    int entries = 0;
    bool settled = true;
    std::vector<std::pair<juce::File, Stamp>> scanned;
};

QMPresetManager::QMPresetManager(juce::AudioProcessorValueTreeState& state, juce::Value& processorPresetPath,
                                 juce::File dataFolderIn)
    : apvts(state), userPresetFolder(dataFolderIn.getChildFile("Presets").getChildFile("User")),
      dataFolder(std::move(dataFolderIn)), scanCache(std::make_unique<ScanCache>())
{
    if (!userPresetFolder.exists() && userPresetFolder.createDirectory().failed())
        orvani::showMessageBox(
            "Unable to create preset directory",
            "Unable to create preset directory in the following location: " + quoted(userPresetFolder) +
                " - please make sure the specified location is valid.");

    scanPresetFolder(userPresetFolder, userPresetMenu, 0);
    loadFavourites();
    apvts.state.addListener(this);
    presetName.referTo(apvts.state.getPropertyAsValue(presetNameId, nullptr, false));
    presetPath.referTo(processorPresetPath);
}

QMPresetManager::~QMPresetManager()
{
    apvts.state.removeListener(this);
}

juce::String QMPresetManager::currentIdentity() const
{
    const juce::ScopedLock lock(stateLock);
    return presetPath.toString();
}

int QMPresetManager::factoryPresetCount() const noexcept
{
    return factoryPresets.presetTexts.size();
}

bool QMPresetManager::isCurrentPresetFactory() const
{
    return currentIdentity().startsWith(factoryPrefix);
}

bool QMPresetManager::isFactoryIdentity(const juce::String& identity) const
{
    return factoryPresets.containsPresetPath(identity) && identity.startsWith(factoryPrefix);
}

int QMPresetManager::bypassChildIndex() const
{
    const juce::ScopedLock lock(stateLock);
    int position = -1;
    const auto count = apvts.processor.getParameters().size();
    for (int i = 0; i < count; ++i)
        if (apvts.state.getChild(i).getProperty(idProperty).toString() == bypassId)
            position = i;
    return position;
}

void QMPresetManager::keepBypass(juce::ValueTree& loaded) const
{
    // Factory and saved presets share the child order, so the current position names the loaded
    // tree's bypass child too.
    const auto position = bypassChildIndex();
    if (position < 0)
        return;
    auto child = loaded.getChild(position);
    const auto* raw = apvts.getRawParameterValue(bypassId);
    if (child.isValid() && raw != nullptr)
        child.setProperty(valueProperty, static_cast<double>(raw->load()), nullptr);
}

void QMPresetManager::loadPreset(const juce::File& file)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    const juce::ScopedLock lock(stateLock);
    if (!file.existsAsFile())
    {
        showLoadFailure(file);
        return;
    }

    // A damaged file, or a preset of another program, leaves the state as it is: a state of another
    // type would make every later host restore fail the type check.
    const auto xml = orvani::readSafeXmlFile(file);
    if (!isOwnPreset(xml.get()))
    {
        showLoadFailure(file);
        return;
    }

    auto tree = juce::ValueTree::fromXml(*xml);
    replaceNonFiniteValues(tree);
    keepBypass(tree);
    apvts.replaceState(tree);
    presetPath = file.getFullPathName();
    presetName = file.getFileNameWithoutExtension();
}

void QMPresetManager::loadFactoryPreset(int index)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    const juce::ScopedLock lock(stateLock);
    if (factoryPresets.presetTexts.isEmpty())
        return;

    auto tree = factoryPresets.getPreset(index);
    if (!tree.isValid())
        return; // an invalid tree would leave the processor without a state

    keepBypass(tree);
    apvts.replaceState(tree);
    const auto name = tree.getProperty(presetNameId).toString();
    presetPath = "$FACTORY/" + name + presetFileExtension;
    presetName = name;
}

void QMPresetManager::savePreset()
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    const juce::ScopedLock lock(stateLock);
    // The identity may come from a host project, so only ever rewrite an existing preset file.
    const auto file = getCurrentPresetFile();
    if (!file.existsAsFile() || !file.getFileExtension().equalsIgnoreCase(presetFileExtension))
        return;

    // A file that merely ends in ".preset" may belong to another program: it is left as it is.
    if (!readsAsOwnPreset(file) || !writePresetFile(apvts.copyState(), file))
        showSaveFailure(file);

    scanPresetFolder(userPresetFolder, userPresetMenu, 0);
}

void QMPresetManager::savePresetAs(const juce::File& file)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    const juce::ScopedLock lock(stateLock);
    if (file.exists())
        return;

    // The name goes into the file; the identity moves only to a file that was written.
    const auto previousName = presetName.getValue();
    presetName = file.getFileNameWithoutExtension();
    if (!writePresetFile(apvts.copyState(), file))
    {
        presetName = previousName;
        showSaveFailure(file);
        return;
    }

    presetPath = file.getFullPathName();
    scanPresetFolder(userPresetFolder, userPresetMenu, 0);
}

bool QMPresetManager::isCurrentPresetUnchanged()
{
    const juce::ScopedLock lock(stateLock);
    juce::ValueTree reference;
    if (isCurrentPresetFactory())
    {
        const auto key = "$FACTORY/" + apvts.state.getProperty(presetNameId).toString() + presetFileExtension;
        if (isFactoryIdentity(key))
            reference = factoryPresets.getPreset(factoryPresets.indexOfPresetPath(key));
    }

    if (!reference.isValid())
    {
        const auto file = getCurrentPresetFile();
        if (!file.existsAsFile())
            return false;
        reference = currentPresetFileTree(file);
        if (!reference.isValid())
            return false;
    }

    const auto current = apvts.copyState();
    bool unchanged = true;
    for (int i = 0; i < reference.getNumChildren(); ++i)
    {
        const auto child = current.getChild(i);
        if (child.getProperty(idProperty).toString() == bypassId)
            continue;

        // Compared in thousandths; both rounded half away from zero. Compared as whole floats so a
        // stored value out of int range cannot overflow.
        const auto a = static_cast<float>(static_cast<double>(child.getProperty(valueProperty)));
        const auto b =
            static_cast<float>(static_cast<double>(reference.getChild(i).getProperty(valueProperty)));
        if (std::roundf(a * 1000.0f) != std::roundf(b * 1000.0f))
            unchanged = false;
    }
    return unchanged;
}

juce::ValueTree QMPresetManager::currentPresetFileTree(const juce::File& file)
{
    // The label asks after every parameter change a host sends: the file is read again only when
    // it is another one or has changed (a new file, time or size).
    auto& cache = *scanCache;
    const auto stamp = stampOf(file);
    if (cache.treeTrusted && cache.treePath == file.getFullPathName() && cache.treeStamp == stamp)
        return cache.tree;

    cache.tree = readPresetTree(file);
    cache.treePath = file.getFullPathName();
    cache.treeStamp = stamp;
    cache.treeTrusted = stamp.settled();
    return cache.tree;
}

void QMPresetManager::replaceNonFiniteValues(juce::ValueTree& loaded) const
{
    // "nan" or "inf" would stay in the state and be written back at every save.
    for (auto child : loaded)
    {
        if (!child.hasProperty(valueProperty))
            continue;
        if (std::isfinite(static_cast<double>(child.getProperty(valueProperty))))
            continue;
        if (auto* parameter = apvts.getParameter(child.getProperty(idProperty).toString()))
            child.setProperty(valueProperty,
                              static_cast<double>(parameter->convertFrom0to1(parameter->getDefaultValue())),
                              nullptr);
    }
}

void QMPresetManager::valueTreeRedirected(juce::ValueTree& tree)
{
    // No lock here: the state's own lock is held while this runs, and every replacement of ours
    // already holds stateLock; taking it here would invert that order.
    presetName.referTo(tree.getPropertyAsValue(presetNameId, nullptr, false));
}

int QMPresetManager::scanPresetFolder(const juce::File& folder, juce::PopupMenu& menu, int firstId)
{
    auto& cache = *scanCache;
    const auto factoryCount = factoryPresetCount();
    if (firstId == 0)
    {
        // Nothing changed since the last complete scan: its menu and list still hold.
        const auto unchanged = [&]
        {
            if (!cache.complete || cache.root != folder.getFullPathName() ||
                cache.factoryCount != factoryCount)
                return false;
            for (const auto& [scannedFolder, stamp] : cache.scanned)
                if (stampOf(scannedFolder) != stamp)
                    return false;
            return true;
        };
        if (unchanged())
        {
            if (&menu != &userPresetMenu)
                menu = userPresetMenu;
            return cache.nextId;
        }

        userPresetMenu.clear();
        userPresetFiles.clear();
        menu.clear();
    }

    constexpr std::size_t mostRemembered = 2 * static_cast<std::size_t>(maximumScanEntries);
    if (cache.folders.size() > mostRemembered)
        cache.folders.clear();
    if (cache.files.size() > mostRemembered)
        cache.files.clear();

    ScanPass pass;
    const auto stamp = stampOf(folder);
    if (const auto key = folderKey(folder, stamp); !key.empty())
        pass.visited.insert(key);
    const auto next = scanFolder(folder, menu, firstId == 0 ? 1 : firstId, pass, 0);

    if (firstId == 0)
    {
        cache.scanned = std::move(pass.scanned);
        cache.root = folder.getFullPathName();
        cache.factoryCount = factoryCount;
        cache.nextId = next;
        cache.complete = pass.settled;
    }
    else
        cache.complete = false;
    return next;
}

int QMPresetManager::scanFolder(const juce::File& folder, juce::PopupMenu& menu, int id, ScanPass& pass,
                                int depth)
{
    auto& cache = *scanCache;
    const auto stamp = stampOf(folder);
    pass.settled = pass.settled && stamp.settled();
    pass.scanned.emplace_back(folder, stamp);

    auto& listing = cache.folders[folder.getFullPathName()];
    if (listing.trusted && listing.stamp == stamp && pass.entries + listing.visited <= maximumScanEntries)
        pass.entries += listing.visited;
    else
    {
        listing = {};
        listing.stamp = stamp;
        listing.trusted = stamp.settled();
        auto children = folder.findChildFiles(juce::File::findFilesAndDirectories, false, "*");
        CaseInsensitivePathOrder order;
        children.sort(order, true);
        for (const auto& child : children)
        {
            if (child.getFileName().isEmpty())
                continue;
            // Bounded: a link to a large folder would otherwise hold the message thread for seconds.
            if (pass.entries >= maximumScanEntries)
            {
                pass.settled = false;
                listing.trusted = false;
                break;
            }
            ++pass.entries;
            ++listing.visited;

            const auto childStamp = stampOf(child);
            if (childStamp.folder)
            {
                listing.entries.push_back({child, true});
                continue;
            }
            // Only regular files: opening a named pipe would block until something writes to it.
            if (!childStamp.regular || child.getFileExtension() != presetFileExtension)
                continue;

            auto& facts = cache.files[child.getFullPathName()];
            if (!facts.trusted || facts.stamp != childStamp)
            {
                // Files of other programs are neither listed nor touched.
                const auto xml = orvani::readSafeXmlFile(child);
                facts.own = isOwnPreset(xml.get());
                if (facts.own)
                    (void)syncStoredName(*xml, child); // one that cannot be rewritten keeps its name
                facts.stamp = facts.own ? stampOf(child) : childStamp;
                facts.trusted = facts.stamp.settled();
            }
            if (facts.own)
                listing.entries.push_back({child, false});
        }
    }

    // The listing stays where it is while sub-folders add theirs: a map keeps its elements in place.
    const auto factoryCount = factoryPresetCount();
    for (const auto& entry : listing.entries)
    {
        if (entry.folder)
        {
            const auto key = folderKey(entry.file, stampOf(entry.file));
            if (depth + 1 > maximumScanDepth || key.empty() || !pass.visited.insert(key).second)
                continue;
            juce::PopupMenu subMenu;
            id = scanFolder(entry.file, subMenu, id, pass, depth + 1);
            menu.addSubMenu(entry.file.getFileName(), subMenu, true);
        }
        else
        {
            userPresetFiles.add(entry.file);
            menu.addItem(factoryCount + id, entry.file.getFileNameWithoutExtension(), true, false);
            ++id;
        }
    }
    return id;
}

void QMPresetManager::syncPresetNameWithFile(juce::File file)
{
    // A file of another program keeps its bytes.
    const auto xml = orvani::readSafeXmlFile(file);
    if (isOwnPreset(xml.get()))
        (void)syncStoredName(*xml, file); // a file that cannot be rewritten keeps its stored name
}

juce::File QMPresetManager::getCurrentPresetFile() const
{
    return juce::File(currentIdentity());
}

void QMPresetManager::nextPreset()
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    const auto identity = currentIdentity();
    const auto factoryCount = factoryPresetCount();
    const auto userCount = userPresetFiles.size();

    if (isFactoryIdentity(identity) || identity.isEmpty())
    {
        const auto n = factoryPresets.indexOfPresetPath(identity) + 1;
        if (n == factoryCount && userCount > 0)
            loadPreset(userPresetFiles[0]);
        else if (n == factoryCount)
            loadFactoryPreset(0);
        else
            loadFactoryPreset(n);
        return;
    }

    if (userCount == 0)
    {
        loadFactoryPreset(0);
        return;
    }

    const auto k = userPresetFiles.indexOf(juce::File(identity));
    if (k + 1 == userCount)
        loadFactoryPreset(0);
    else
        loadPreset(userPresetFiles[k + 1]);
}

void QMPresetManager::previousPreset()
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    const auto identity = currentIdentity();
    const auto factoryCount = factoryPresetCount();
    const auto userCount = userPresetFiles.size();

    if (isFactoryIdentity(identity))
    {
        const auto j = factoryPresets.indexOfPresetPath(identity) - 1;
        if (j >= 0)
            loadFactoryPreset(j);
        else if (userCount > 0)
            loadPreset(userPresetFiles[userCount - 1]);
        else
            loadFactoryPreset(factoryCount - 1);
        return;
    }

    if (userCount == 0)
    {
        loadFactoryPreset(factoryCount - 1);
        return;
    }

    const auto k = identity.isEmpty() ? -1 : userPresetFiles.indexOf(juce::File(identity));
    if (k == 0)
        loadFactoryPreset(factoryCount - 1);
    else if (k < 0)
        loadPreset(userPresetFiles[userCount - 1]);
    else
        loadPreset(userPresetFiles[k - 1]);
}

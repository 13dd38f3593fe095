#include "QMPresetManager.h"

#include "QMMessageBox.h"
#include "QMSafeFile.h"
#include "QMSafeXml.h"
#include "QMUserData.h"

#include <cmath>
#include <filesystem>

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

// True when the file reads as a preset of this plug-in: a "Parameters" document carrying the plug-in
// name the processor base stores in every state.
bool readsAsOwnPreset(const juce::File& file)
{
    const auto xml = orvani::readSafeXmlFile(file);
    return xml != nullptr && xml->hasTagName("Parameters") &&
           xml->getStringAttribute("pluginName") == "QMOrvani";
}

// Folders nested deeper below the user folder are not scanned.
constexpr int maximumScanDepth = 16;

// The folder's path with every link resolved, or "" when it cannot be resolved.
std::string canonicalPath(const juce::File& folder)
{
    std::error_code error;
    const auto path = std::filesystem::canonical(folder.getFullPathName().toStdString(), error);
    return error ? std::string() : path.string();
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

QMPresetManager::QMPresetManager(juce::AudioProcessorValueTreeState& state, juce::Value& processorPresetPath,
                                 juce::File dataFolderIn)
    : apvts(state), userPresetFolder(dataFolderIn.getChildFile("Presets").getChildFile("User")),
      dataFolder(std::move(dataFolderIn))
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

    auto tree = readPresetTree(file);
    if (!tree.isValid())
    {
        // A damaged file leaves the state as it is.
        showLoadFailure(file);
        return;
    }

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

    presetName = file.getFileNameWithoutExtension();
    if (!writePresetFile(apvts.copyState(), file))
        showSaveFailure(file);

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
        reference = readPresetTree(file);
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

void QMPresetManager::valueTreeRedirected(juce::ValueTree& tree)
{
    // No lock here: the state's own lock is held while this runs, and every replacement of ours
    // already holds stateLock; taking it here would invert that order.
    presetName.referTo(tree.getPropertyAsValue(presetNameId, nullptr, false));
}

int QMPresetManager::scanPresetFolder(const juce::File& folder, juce::PopupMenu& menu, int firstId)
{
    if (firstId == 0)
    {
        userPresetMenu.clear();
        userPresetFiles.clear();
        menu.clear();
    }

    // Links may lead back into the folder or to one folder twice: each real folder is scanned once.
    std::set<std::string> visited;
    if (const auto path = canonicalPath(folder); !path.empty())
        visited.insert(path);
    return scanFolder(folder, menu, firstId == 0 ? 1 : firstId, visited, 0);
}

int QMPresetManager::scanFolder(const juce::File& folder, juce::PopupMenu& menu, int id,
                                std::set<std::string>& visited, int depth)
{
    auto children = folder.findChildFiles(juce::File::findFilesAndDirectories, false, "*");
    CaseInsensitivePathOrder order;
    children.sort(order, true);

    const auto factoryCount = factoryPresetCount();
    for (const auto& child : children)
    {
        if (child.getFileName().isEmpty())
            continue;

        if (child.isDirectory())
        {
            const auto path = canonicalPath(child);
            if (depth + 1 > maximumScanDepth || path.empty() || !visited.insert(path).second)
                continue;
            juce::PopupMenu subMenu;
            id = scanFolder(child, subMenu, id, visited, depth + 1);
            menu.addSubMenu(child.getFileName(), subMenu, true);
        }
        // Only regular files: opening a named pipe would block until something writes to it.
        else if (orvani::isRegularFile(child) && child.getFileExtension() == presetFileExtension)
        {
            syncPresetNameWithFile(child);
            userPresetFiles.add(child);
            menu.addItem(factoryCount + id, child.getFileNameWithoutExtension(), true, false);
            ++id;
        }
    }
    return id;
}

void QMPresetManager::syncPresetNameWithFile(juce::File file)
{
    const auto xml = orvani::readSafeXmlFile(file);
    if (xml == nullptr)
        return;

    const auto name = file.getFileNameWithoutExtension();
    if (xml->getStringAttribute(presetNameId) == name)
        return;

    xml->setAttribute(presetNameId, name);
    (void)writePresetXml(*xml, file); // a file that cannot be rewritten keeps its stored name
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

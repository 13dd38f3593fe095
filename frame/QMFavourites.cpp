// Favourites of QMPresetManager: a list of preset identities kept in "FavouritePresets.qm".

#include "QMPresetManager.h"

#include "QMMessageBox.h"
#include "QMSafeFile.h"
#include "QMSafeJson.h"

#include <string>

namespace
{
struct FavouritesOrder
{
    static int compareElements(const juce::String& a, const juce::String& b)
    {
        return QMPresetManager::compareFavourites(a, b);
    }
};

// Escapes the text's UTF-8 bytes straight into the output, which grows geometrically: the file text
// is built in time linear in its length.
void appendJsonString(std::string& out, const juce::String& text)
{
    out += '"';
    for (const auto* p = text.toRawUTF8(); *p != 0; ++p)
    {
        const auto c = static_cast<unsigned char>(*p);
        switch (c)
        {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            if (c < 32)
                out +=
                    ("\\u" + juce::String::toHexString(static_cast<int>(c)).paddedLeft('0', 4)).toStdString();
            else
                out += static_cast<char>(c);
            break;
        }
    }
    out += '"';
}

// The favourites file's layout: "[", one indented entry per line with commas between, "]" without a
// final line end; everything from code 32 up, non-ASCII included, is written as it is.
std::string favouritesToJson(const juce::StringArray& entries)
{
    if (entries.isEmpty())
        return "[]";

    std::string text{"[\r\n"};
    for (int i = 0; i < entries.size(); ++i)
    {
        text += "  ";
        appendJsonString(text, entries[i]);
        text += i + 1 < entries.size() ? ",\r\n" : "\r\n";
    }
    return text + "]";
}

// Unwritable: the list stays in memory only, and the file keeps what it held.
void writeFavourites(const juce::File& file, const std::string& text)
{
    (void)file.getParentDirectory().createDirectory();
    (void)orvani::writeFileSafely(file, text.data(), text.size());
}
} // namespace

juce::File QMPresetManager::favouritesFile() const
{
    return dataFolder.getChildFile("FavouritePresets.qm");
}

juce::String QMPresetManager::currentFavouritesKey() const
{
    const auto identity = currentIdentity();
    if (isFactoryIdentity(identity))
        return identity;
    return juce::File(identity).getFullPathName();
}

int QMPresetManager::compareFavourites(juce::String a, juce::String b)
{
    const auto folder = juce::File::getCurrentWorkingDirectory();
    const auto fa = folder.getChildFile(a);
    const auto fb = folder.getChildFile(b);
    if (const auto r =
            fa.getFileNameWithoutExtension().compareNatural(fb.getFileNameWithoutExtension(), false);
        r != 0)
        return r;
    return fa.getFullPathName().compare(fb.getFullPathName());
}

void QMPresetManager::loadFavourites()
{
    const auto file = favouritesFile();
    if (!file.existsAsFile())
        return;

    favourites.clear();
    // Read only when it is a regular file of sane size, parsed only when it is safe to parse.
    juce::MemoryBlock contents;
    const auto parsed =
        orvani::readRegularFile(file, maximumFavouritesBytes, contents)
            ? orvani::parseSafeJson(contents.getData(), contents.getSize(), maximumFavouritesBytes)
            : juce::var();
    const auto* entries = parsed.getArray();
    if (entries == nullptr)
        return;

    // Until the processor has handed over the factory texts (the load during construction), a
    // factory entry cannot be told from an outdated one: keep it rather than wipe it from the file.
    const auto factoryListKnown = !factoryPresets.presetTexts.isEmpty();

    FavouritesOrder order;
    int dropped = 0;
    for (const auto& entry : *entries)
    {
        if (!entry.isString())
            continue;

        const auto identity = entry.toString();
        const auto keep = isFactoryIdentity(identity) ||
                          (!factoryListKnown && identity.startsWith("$FACTORY")) ||
                          userPresetFolder.getChildFile(identity).existsAsFile();
        if (!keep)
        {
            ++dropped;
            continue;
        }
        favourites.strings.addSorted(order, identity);
    }

    if (dropped > 0)
        saveFavourites();
}

void QMPresetManager::saveFavourites()
{
    writeFavourites(favouritesFile(), favouritesToJson(favourites));
}

void QMPresetManager::addCurrentToFavourites()
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    favourites.add(currentFavouritesKey());
    // Never write a file the next start cannot read back: it would list no favourite at all.
    const auto text = favouritesToJson(favourites);
    if (text.size() > maximumFavouritesBytes)
    {
        favourites.remove(favourites.size() - 1);
        orvani::showMessageBox("Unable to add favourite",
                               "The list of favourites is full - please remove some favourites first.");
        return;
    }
    writeFavourites(favouritesFile(), text);
}

void QMPresetManager::removeCurrentFromFavourites()
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    const auto index = favourites.indexOf(currentFavouritesKey());
    if (index >= 0)
        favourites.remove(index);
    saveFavourites();
}

bool QMPresetManager::isCurrentPresetFavourite() const
{
    return favourites.contains(currentFavouritesKey());
}

void QMPresetManager::loadFavouriteEntry(const juce::String& entry)
{
    if (isFactoryIdentity(entry))
        loadFactoryPreset(factoryPresets.indexOfPresetPath(entry));
    else
        loadPreset(juce::File(entry));
}

void QMPresetManager::stepFavourite(int direction)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    const auto count = favourites.size();
    const auto current = favourites.indexOf(currentFavouritesKey());
    if (current < 0)
        return;

    const auto next = current + direction;
    loadFavouriteEntry(favourites[next >= 0 && next < count ? next : (direction > 0 ? 0 : count - 1)]);
}

void QMPresetManager::nextFavourite()
{
    stepFavourite(1);
}

void QMPresetManager::previousFavourite()
{
    stepFavourite(-1);
}

// JUCE's own X11 access, to stop the host side listening to the plug-in's windows before they close.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "HostedSupport.h"

#include "frame/support/MessagePump.h"

#include <link.h>

#include <cstdlib>

namespace orvani::hosted
{
namespace
{
// Sets an environment variable for the life of the object; only used while no plug-in runs.
class ScopedEnvironment
{
public:
    // Keeps the pointer it is given, not a copy of the name, so the name has to outlive the
    // object; a string literal does.
    ScopedEnvironment(const char* name, const juce::String& value) : variable(name)
    {
        // The old value is copied before setenv, which may invalidate the pointer getenv returned.
        if (const char* old = std::getenv(name))
            previous = juce::String::fromUTF8(old);
        // Tells a variable that was set but empty from one that was not set: the destructor writes
        // the first back as empty and removes the second.
        hadPrevious = std::getenv(name) != nullptr;
        setenv(name, value.toRawUTF8(), 1);
    }
    ~ScopedEnvironment()
    {
        if (hadPrevious)
            setenv(variable, previous.toRawUTF8(), 1);
        else
            unsetenv(variable);
    }
    // A copy would restore the variable a second time, perhaps over a value set in between.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* variable;
    juce::String previous;
    bool hadPrevious = false;
};

// Has to run before HOME is replaced, since the folder is made below the current home. In
// makeFormat it does, as a constructor argument.
juce::File emptyHome()
{
    const auto home = juce::File::getSpecialLocation(juce::File::userHomeDirectory);
    const auto folder = home.getChildFile("format-home");
    folder.createDirectory();
    return folder;
}
} // namespace

std::unique_ptr<juce::AudioPluginFormat> makeFormat(const juce::String& name)
{
    if (name == "VST3")
        return std::make_unique<juce::VST3PluginFormat>();
    // Destroyed only after the return value has been built, so the LV2 format's constructor still
    // sees the replaced HOME and the caller gets the old one back.
    const ScopedEnvironment home("HOME", emptyHome().getFullPathName());
    return std::make_unique<juce::LV2PluginFormat>();
}

// Takes the text between the last '<' before the type declaration and the next '>'. In "<urn:x> a
// lv2:Plugin" the type is at 8, the brackets at 0 and 6, and the result is "urn:x".
juce::String lv2UriOf(const juce::File& bundle)
{
    // The subject declared "a lv2:Plugin" in the manifest.
    const auto manifest = bundle.getChildFile("manifest.ttl").loadFileAsString();
    const int type = manifest.indexOf("a lv2:Plugin");
    if (type < 0)
        return {};
    const int open = manifest.substring(0, type).lastIndexOfChar('<');
    const int close = manifest.indexOfChar(open, '>');
    // A '>' after the declaration means that the bracket was not closed before it, so there is no
    // subject to return.
    if (open < 0 || close < 0 || close > type)
        return {};
    return manifest.substring(open + 1, close);
}

// Both branches only collect matches and explain an empty result; the shared end demands exactly
// one. The description is written on success only.
bool findBuiltPlugin(juce::AudioPluginFormat& format, const juce::File& bundle,
                     juce::PluginDescription& description, juce::String& error,
                     const juce::StringArray& extraFolders)
{
    juce::OwnedArray<juce::PluginDescription> found;
    juce::String identity;
    if (format.getName() == "LV2")
    {
        identity = lv2UriOf(bundle);
        if (identity.isEmpty())
        {
            error = "no plug-in URI in " + bundle.getChildFile("manifest.ttl").getFullPathName();
            return false;
        }
        // LV2 plug-ins are found by URI on a search path; the search returns every plug-in the
        // format knows, the system's included, so only the one with this URI counts.
        juce::FileSearchPath path(bundle.getParentDirectory().getFullPathName());
        for (const auto& folder : extraFolders)
            path.add(juce::File(folder));
        const auto uris = format.searchPathsForPlugins(path, false, false);
        for (const auto& uri : uris)
            if (uri == identity)
                format.findAllTypesForFile(found, uri);
        if (found.isEmpty())
            error = "the plug-in <" + identity + "> is not among the " + juce::String(uris.size()) +
                    " LV2 plug-ins found: " + uris.joinIntoString(", ");
    }
    else
    {
        identity = "QM Orvani by Quillmarch";
        // Owns every description in the bundle for this branch only, so a match is copied into the
        // outer list.
        juce::OwnedArray<juce::PluginDescription> all;
        format.findAllTypesForFile(all, bundle.getFullPathName());
        for (auto* d : all)
            if (d->name == "QM Orvani" && d->manufacturerName == "Quillmarch")
                found.add(std::make_unique<juce::PluginDescription>(*d));
        if (found.isEmpty())
            error = "no plug-in named QM Orvani by Quillmarch in " + bundle.getFullPathName() + " (" +
                    juce::String(all.size()) + " found)";
    }
    // Two matches are a failure too: the caller could not tell which copy it would be testing.
    if (found.size() > 1)
    {
        juce::StringArray where;
        for (auto* d : found)
            where.add(d->fileOrIdentifier);
        error = identity + " found " + juce::String(found.size()) + " times: " + where.joinIntoString(", ");
    }
    // With no match, the message was already set in the branch above.
    if (found.size() != 1)
        return false;
    description = *found[0];
    return true;
}

juce::File binaryOf(const juce::String& formatName, const juce::File& bundle)
{
    if (formatName == "LV2")
        return bundle.getChildFile("libQM Orvani.so");
    return bundle.getChildFile("Contents/x86_64-linux/QM Orvani.so");
}

juce::File canonical(const juce::File& file)
{
    // Given a null buffer, realpath allocates the result, which has to be freed here. It fails for
    // a path that does not exist, and then the file comes back unchanged.
    char* resolved = realpath(file.getFullPathName().toRawUTF8(), nullptr);
    if (resolved == nullptr)
        return file;
    const juce::File result(juce::String::fromUTF8(resolved));
    std::free(resolved);
    return result;
}

juce::Array<juce::File> loadedObjectsNamed(const juce::String& fileName)
{
    struct Search
    {
        juce::String name;
        juce::Array<juce::File> files;
    } search{fileName, {}};
    // The callback is a plain C function pointer, so the lambda captures nothing and reaches the
    // search through the data pointer.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data)
        {
            auto& s = *static_cast<Search*>(data);
            // Objects without an absolute path, such as the main program with its empty name, are
            // passed over: juce::File needs a full path.
            if (info->dlpi_name != nullptr && info->dlpi_name[0] == '/')
            {
                const juce::File file(juce::String::fromUTF8(info->dlpi_name));
                if (file.getFileName() == s.name)
                    s.files.addIfNotAlreadyThere(canonical(file));
            }
            // Any other value would end the walk at this object.
            return 0;
        },
        &search);
    return search.files;
}

juce::String checkLoadedFromBuild(const juce::String& formatName, const juce::File& bundle)
{
    // Both sides are resolved before they are compared, so a bundle reached through a link still
    // equals the file the loader reports.
    const auto expected = canonical(binaryOf(formatName, bundle));
    const auto loaded = loadedObjectsNamed(expected.getFileName());
    // A second copy fails the check even when the built one is loaded as well; the message then
    // lists both.
    if (loaded.size() == 1 && loaded[0] == expected)
        return {};
    juce::StringArray names;
    for (const auto& f : loaded)
        names.add(f.getFullPathName());
    return "expected the built binary " + expected.getFullPathName() +
           ", loaded: " + (names.isEmpty() ? juce::String("none") : names.joinIntoString(", "));
}

namespace
{
// Clears this connection's event mask on every window below the given one, at any depth, but not
// on that window itself. Masks belong to one client, so a plug-in with its own connection still
// gets its events.
void stopListeningBelow(::Display* display, ::Window window)
{
    auto* x = juce::X11Symbols::getInstance();
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (x->xQueryTree(display, window, &root, &parent, &children, &count) == 0)
        return;
    for (unsigned int i = 0; i < count; ++i)
    {
        x->xSelectInput(display, children[i], NoEventMask);
        stopListeningBelow(display, children[i]);
    }
    // Xlib allocated the list, so Xlib has to free it.
    if (children != nullptr)
        x->xFree(children);
}
} // namespace

void stopListeningToEmbeddedWindows(juce::Component& editor)
{
    auto* peer = editor.getPeer();
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    // An editor that is not on the desktop has no peer, and so no window to walk.
    if (peer == nullptr || display == nullptr)
        return;
    const auto window =
        static_cast<::Window>(reinterpret_cast<juce::pointer_sized_uint>(peer->getNativeHandle()));
    juce::XWindowSystemUtilities::ScopedXLock lock;
    stopListeningBelow(display, window);
    // Waits until the server has handled the new masks; False keeps the events already queued, for
    // the caller to pump.
    juce::X11Symbols::getInstance()->xSync(display, False);
}

void CloseHostedEditor::operator()(juce::AudioProcessorEditor* editor) const
{
    if (editor == nullptr)
        return;
    stopListeningToEmbeddedWindows(*editor);
    // What the X server sent before that, and every call it posted, runs while the editor lives.
    orvani::test::pumpMessagesFor(20);
    // Posted calls run in order, so once this one has run, those posted before it have run too.
    bool drained = false;
    juce::MessageManager::callAsync([&drained] { drained = true; });
    orvani::test::pumpMessagesUntil([&drained] { return drained; }, 2000);
    std::default_delete<juce::AudioProcessorEditor>{}(editor);
}
} // namespace orvani::hosted

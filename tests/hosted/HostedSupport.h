#pragma once

// Finding and loading the bundles just built, as a host would, shared by the hosted tests.

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <ostream>

namespace orvani::hosted
{
struct FormatCase
{
    const char* name;
    const char* bundle;
};

inline std::ostream& operator<<(std::ostream& os, const FormatCase& c)
{
    return os << c.name;
}

/** The format by name ("VST3" or "LV2"). JUCE's LV2 hosting loads its default folders when it is
    made (~/.lv2 first), and lilv keeps the first bundle it meets for a URI, so an installed copy
    in ~/.lv2 would stand in for the bundle just built: the LV2 format is made while HOME names an
    empty folder of the test's own. */
std::unique_ptr<juce::AudioPluginFormat> makeFormat(const juce::String& name);

/** The plug-in's own identity in a bundle: the LV2 URI its manifest declares (empty for VST3). */
juce::String lv2UriOf(const juce::File& bundle);

/** Finds the plug-in of the given bundle among what the format discovers, by its identity (the
    LV2 URI; for VST3 the name and maker). Extra folders are searched too (LV2 only). On failure
    returns false with a message naming what was found. */
bool findBuiltPlugin(juce::AudioPluginFormat& format, const juce::File& bundle,
                     juce::PluginDescription& description, juce::String& error,
                     const juce::StringArray& extraFolders = {});

/** The shared-object file the format loads for this bundle. */
juce::File binaryOf(const juce::String& formatName, const juce::File& bundle);

/** The file with every link and relative part resolved. */
juce::File canonical(const juce::File& file);

/** Every loaded shared object of this process whose file name is the given one. */
juce::Array<juce::File> loadedObjectsNamed(const juce::String& fileName);

/** Checks that the plug-in's code in this process is the built bundle's binary and no other copy.
    Returns an empty string, or a message naming the binaries loaded. */
juce::String checkLoadedFromBuild(const juce::String& formatName, const juce::File& bundle);

/** Stops the host side (JUCE's X embedding) receiving events of the windows embedded in the
    editor's window. */
void stopListeningToEmbeddedWindows(juce::Component& editor);

/** Closes a hosted editor as a host closes its window. JUCE's X embedding answers a configure
    event of the plug-in's window with an asynchronous call holding a plain pointer to the
    embedding component, and the plug-in's own message thread may resize its window at any time;
    an editor deleted before such a call runs is reached after it is gone. So the host stops
    listening to the embedded windows first, and what was already sent and posted runs before the
    editor goes. */
struct CloseHostedEditor
{
    void operator()(juce::AudioProcessorEditor* editor) const;
};

/** An editor the test opened, closed through CloseHostedEditor. */
using HostedEditorPtr = std::unique_ptr<juce::AudioProcessorEditor, CloseHostedEditor>;
} // namespace orvani::hosted

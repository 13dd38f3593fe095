#pragma once

// The frame's preset model: factory presets, user preset files, favourites and the current preset.
// Message thread only.

#include "FactoryPresetList.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// A preset identity is "$FACTORY/" + name + ".preset" for a factory preset, the full path of a
// user preset file, or "" while no preset has been loaded since the state was created.
class QMPresetManager : public juce::ValueTree::Listener
{
public:
    // presetPath is the processor's identity Value, which the host state stores; the manager
    // shares its value source. dataFolder holds "Presets/User" and the favourites file.
    QMPresetManager(juce::AudioProcessorValueTreeState& state, juce::Value& presetPath,
                    juce::File dataFolder);
    ~QMPresetManager() override;

    // Preset files and the current preset -------------------------------------------------------
    // Both loads replace the whole parameter state but keep the bypass switch as it is.
    void loadPreset(const juce::File& file);
    void loadFactoryPreset(int index);
    // Rewrites the current user preset file; nothing for a factory or empty identity.
    void savePreset();
    // Writes a new preset file and makes it current; nothing when the file already exists.
    void savePresetAs(const juce::File& file);
    // True while every parameter but the bypass still equals the current preset's, to a thousandth.
    bool isCurrentPresetUnchanged();
    bool isCurrentPresetFactory() const;
    bool isFactoryIdentity(const juce::String& identity) const;
    // Position of the "BYPASS" child in the current state, -1 if none.
    int bypassChildIndex() const;
    // Sets every parameter value of a state about to be loaded that does not read as a finite
    // number to the parameter's default.
    void replaceNonFiniteValues(juce::ValueTree& loaded) const;
    // Follows a replaced state tree (a preset load or a host state restore).
    void valueTreeRedirected(juce::ValueTree& tree) override;

    // User folder scan and stepping --------------------------------------------------------------
    // Fills menu with the presets of this plug-in below folder, depth-first in case-insensitive
    // path order, with result IDs F + 1, F + 2 ...; returns the next free ID. A top-level call
    // (firstId 0) first empties userPresetMenu, userPresetFiles and menu. At most
    // maximumScanEntries files and folders are visited; folders unchanged since the last scan are
    // not read again.
    int scanPresetFolder(const juce::File& folder, juce::PopupMenu& menu, int firstId);
    static constexpr int maximumScanEntries = 20000;
    // Makes the presetName stored in the file equal to the file's name.
    void syncPresetNameWithFile(juce::File file);
    // One step through factory presets 0..F-1, then userPresetFiles 0..U-1, cyclically.
    void previousPreset();
    void nextPreset();
    juce::File getCurrentPresetFile() const;

    // Favourites ----------------------------------------------------------------------------------
    // The largest favourites file read back; an add that would write a larger one is refused.
    static constexpr std::size_t maximumFavouritesBytes = 16 << 20;
    void addCurrentToFavourites();
    void removeCurrentFromFavourites();
    bool isCurrentPresetFavourite() const;
    void nextFavourite();
    void previousFavourite();
    void saveFavourites();
    void loadFavourites();
    // Natural, case-insensitive order of the preset names; equal names fall back to the full path.
    static int compareFavourites(juce::String a, juce::String b);

    // Held by every operation here that reads or replaces the state tree, the preset path or the
    // preset name, and by the processor's state save and restore, which a host may call on any
    // thread: a restore and a preset load never work on the state at once. The audio thread never
    // takes it. Recursive, so a load may step through other operations that take it.
    juce::CriticalSection stateLock;

    FactoryPresetList factoryPresets;
    juce::Array<juce::File> userPresetFiles;
    juce::PopupMenu userPresetMenu;
    juce::AudioProcessorValueTreeState& apvts;
    juce::Value presetPath;
    juce::Value presetName;
    juce::File userPresetFolder;
    juce::File dataFolder;
    juce::StringArray favourites;

private:
    juce::String currentIdentity() const;
    juce::String currentFavouritesKey() const;
    juce::File favouritesFile() const;
    int factoryPresetCount() const noexcept;
    void keepBypass(juce::ValueTree& loaded) const;
    struct ScanCache;
    struct ScanPass;
    // One folder of the scan.
    int scanFolder(const juce::File& folder, juce::PopupMenu& menu, int id, ScanPass& pass, int depth);
    // The current preset file's tree, read again only when the file changed.
    juce::ValueTree currentPresetFileTree(const juce::File& file);
    void loadFavouriteEntry(const juce::String& entry);
    void stepFavourite(int direction);

    std::unique_ptr<ScanCache> scanCache;

    JUCE_DECLARE_NON_COPYABLE(QMPresetManager)
};

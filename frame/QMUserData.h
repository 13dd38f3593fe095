#pragma once

// The frame's per-user data folder and the process-wide names that belong to presets.

#include <juce_core/juce_core.h>

// The user's local application data folder + "Quillmarch" / "Orvani"; every frame file (settings,
// presets, favourites) lives here. Fixed when the library loads; not created here.
extern const juce::File userDataFolder;
// Extension of preset files.
extern const juce::String presetFileExtension;
// State property holding the current preset's name.
extern const juce::String presetNameId;

namespace orvani
{
// The platform's local application data folder for the current user, or an empty File when the
// system cannot supply one (Windows: local AppData; macOS: ~/Library; Linux: the XDG config folder).
juce::File localApplicationDataFolder();

// The data folder inside the given base; an empty base yields the children on an empty path.
juce::File userDataFolderIn(const juce::File& base);
} // namespace orvani

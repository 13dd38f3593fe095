#pragma once

// Reading the plug-in's own files without trusting what lies on the disk: only regular files are
// opened (a named pipe would block the caller for good) and only up to a size limit.

#include <juce_core/juce_core.h>

#include <cstddef>

namespace orvani
{
// True for a regular file (a link is followed); false for folders, pipes, devices and missing paths.
bool isRegularFile(const juce::File& file);

// Replaces contents with the whole of a regular file; false, with contents empty, when the path
// names no regular file, cannot be read or holds more than maximumBytes.
bool readRegularFile(const juce::File& file, std::size_t maximumBytes, juce::MemoryBlock& contents);
} // namespace orvani

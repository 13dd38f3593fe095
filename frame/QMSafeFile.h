#pragma once

// Reading and writing the plug-in's own files without trusting the disk. Reading opens only regular
// files (a named pipe would block the caller for good) and only up to a size limit. Writing never
// destroys the file it replaces: a full disk or a write that stops part-way leaves the old file.

#include <juce_core/juce_core.h>

#include <cstddef>

namespace orvani
{
// True for a regular file (a link is followed); false for folders, pipes, devices and missing paths.
bool isRegularFile(const juce::File& file);

// Replaces contents with the whole of a regular file; false, with contents empty, when the path
// names no regular file, cannot be read or holds more than maximumBytes.
bool readRegularFile(const juce::File& file, std::size_t maximumBytes, juce::MemoryBlock& contents);

// Replaces the target's contents with the bytes: they are written to a new file beside the target,
// every write checked, flushed to the disk and their size checked, and only then renamed over the
// target (which keeps its permissions). On any failure the target is left as it was, the temporary
// file is removed and the result is false. The target's folder must exist.
bool writeFileSafely(const juce::File& target, const void* data, std::size_t size);
// The same with the text's UTF-8 bytes, as they are (no byte-order mark, line ends unchanged).
bool writeFileSafely(const juce::File& target, const juce::String& text);
} // namespace orvani

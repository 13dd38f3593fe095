#pragma once

// XML that comes from outside the plug-in (a host's state chunk, preset files) is checked by expat
// before JUCE's own parser sees it: JUCE's parser can loop forever, read past its buffer or run out
// of stack on documents a host, a disk or another program can hand us.

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

namespace orvani
{
// Far above any preset or state chunk of this plug-in (under a kilobyte each).
inline constexpr std::size_t maximumXmlBytes = 1 << 20;
inline constexpr int maximumXmlDepth = 64;

// True when the bytes are one well-formed XML document in UTF-8, at most maximumXmlBytes long and
// nested at most maximumXmlDepth elements deep, with no document type declaration and no processing
// instruction (the XML declaration is allowed), and with no attribute value that starts with a
// number whose exponent has more than maximumExponentDigits significant digits. Nothing this
// plug-in writes needs more.
bool isSafeXml(const void* data, std::size_t size);

// JUCE's parse of the bytes, or null when isSafeXml refuses them. A UTF-8 byte-order mark is skipped.
std::unique_ptr<juce::XmlElement> parseSafeXml(const void* data, std::size_t size);

// The file's document element, or null when the file is not a regular file, cannot be read, is
// larger than maximumXmlBytes or is refused by isSafeXml. Never opens a pipe or a device.
std::unique_ptr<juce::XmlElement> readSafeXmlFile(const juce::File& file);
} // namespace orvani

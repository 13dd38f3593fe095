#include "EditorImages.h"

namespace orvani
{
juce::Image softwareImage(const void* data, int size)
{
    return juce::SoftwareImageType().convert(juce::ImageCache::getFromMemory(data, size));
}

juce::Image privateSoftwareImage(const void* data, int size)
{
    return softwareImage(data, size).createCopy();
}
} // namespace orvani

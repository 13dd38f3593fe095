#include "EditorImages.h"

namespace orvani
{
namespace
{
juce::Image decoded(const void* data, int size)
{
    return juce::SoftwareImageType().convert(juce::ImageCache::getFromMemory(data, size));
}
} // namespace

juce::Image softwareImage(const void* data, int size)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
        return PictureKeeper::get().picture(data, size);
    return decoded(data, size);
}

juce::Image privateSoftwareImage(const void* data, int size)
{
    return softwareImage(data, size).createCopy();
}

JUCE_IMPLEMENT_SINGLETON(PictureKeeper)

PictureKeeper::~PictureKeeper()
{
    stopTimer();
    clearSingletonInstance();
}

PictureKeeper& PictureKeeper::get()
{
    JUCE_ASSERT_MESSAGE_THREAD
    return *getInstance();
}

juce::Image PictureKeeper::picture(const void* data, int size)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (const auto kept = pictures.find(data); kept != pictures.end())
        return kept->second;
    auto image = decoded(data, size);
    if (image.isValid())
        pictures.emplace(data, image);
    return image;
}

bool PictureKeeper::isKept(const void* data) const
{
    return pictures.find(data) != pictures.end();
}

void PictureKeeper::release()
{
    stopTimer();
    pictures.clear();
}

size_t PictureKeeper::keptBytes() const noexcept
{
    size_t bytes = 0;
    for (const auto& [data, image] : pictures)
    {
        juce::ignoreUnused(data);
        const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
        bytes += static_cast<size_t>(pixels.lineStride) * static_cast<size_t>(pixels.height);
    }
    return bytes;
}

void PictureKeeper::timerCallback()
{
    release();
}

PictureKeeper::Hold::Hold()
{
    auto& keeper = get();
    ++keeper.holds;
    keeper.stopTimer();
}

PictureKeeper::Hold::~Hold()
{
    // Gone already only when JUCE shut down before the editor closed: nothing left to keep.
    if (auto* keeper = getInstanceWithoutCreating(); keeper != nullptr && --keeper->holds == 0)
        keeper->startTimer(keeper->keepTime);
}
} // namespace orvani

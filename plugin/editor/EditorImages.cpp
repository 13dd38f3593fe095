/*
 * Decodes embedded pictures once and shares them through a map keyed by the data's address. Each
 * Hold raises a count and stops the release timer; when the count is back at zero the timer
 * starts, and its callback empties the map unless a Hold exists again. One lock guards both map
 * and count.
 */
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
    return PictureKeeper::get().picture(data, size);
}

juce::Image privateSoftwareImage(const void* data, int size)
{
    // createCopy gives the caller pixels of its own, so changing them leaves the kept picture as
    // it was.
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
    return *getInstance();
}

juce::Image PictureKeeper::picture(const void* data, int size)
{
    {
        const juce::ScopedLock held(lock);
        if (const auto kept = pictures.find(data); kept != pictures.end())
            return kept->second;
    }
    // Decoded outside the lock: JUCE's cache has its own.
    auto image = decoded(data, size);
    // A failed decode is not kept, so the next call tries again.
    if (!image.isValid())
        return image;
    const juce::ScopedLock held(lock);
    // If another thread stored the same picture during the decode, emplace leaves that one in
    // place and both callers share it.
    return pictures.emplace(data, image).first->second;
}

bool PictureKeeper::isKept(const void* data) const
{
    const juce::ScopedLock held(lock);
    return pictures.find(data) != pictures.end();
}

void PictureKeeper::release()
{
    stopTimer();
    // Declared outside the locked block, so the images are let go after the lock is released.
    std::map<const void*, juce::Image> released;
    {
        const juce::ScopedLock held(lock);
        // An editor that opened meanwhile keeps them.
        if (holds > 0)
            return;
        released.swap(pictures);
    }
}

int PictureKeeper::keptCount() const
{
    const juce::ScopedLock held(lock);
    return static_cast<int>(pictures.size());
}

int PictureKeeper::openEditors() const
{
    const juce::ScopedLock held(lock);
    return holds;
}

size_t PictureKeeper::keptBytes() const
{
    const juce::ScopedLock held(lock);
    size_t bytes = 0;
    for (const auto& [data, image] : pictures)
    {
        juce::ignoreUnused(data);
        const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
        // Counts whole rows including padding: a stride of 400 bytes and 50 rows give 20000.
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
    const juce::ScopedLock held(keeper.lock);
    ++keeper.holds;
    keeper.stopTimer();
}

PictureKeeper::Hold::~Hold()
{
    // Gone already only when JUCE shut down before the editor closed: nothing left to keep.
    auto* keeper = getInstanceWithoutCreating();
    if (keeper == nullptr)
        return;
    const juce::ScopedLock held(keeper->lock);
    if (--keeper->holds == 0)
        keeper->startTimer(keeper->keepTime.load(std::memory_order_relaxed));
}
} // namespace orvani

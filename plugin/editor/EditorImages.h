#pragma once

// Pictures of the product's editor come from the embedded resources through JUCE's image cache
// and are drawn as software images. The cache hands every caller the same pixels (and converting
// an image that already is a software image returns it unchanged), so a picture whose pixels are
// changed must be a private copy.
//
// Decoding all of the editor's pictures takes most of the time an opening takes, and JUCE's cache
// lets a picture go 5 s after nobody holds it. The picture keeper holds every picture decoded
// for an editor while any editor is open and for a minute after the last one closed, so that
// closing and reopening the window (as users do all the time in a host) decodes nothing.

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <map>

namespace orvani
{
/** The embedded picture as a software image, kept by the picture keeper; its pixels may be
    shared and must not be changed. */
juce::Image softwareImage(const void* data, int size);
/** A private software copy of the embedded picture, safe to change. */
juce::Image privateSoftwareImage(const void* data, int size);

/** Holds the editor's decoded pictures while an editor is open and for a minute after the last one
    closed; released then, and when JUCE shuts down. Editors open and close on the host's UI
    thread, but a bundle's copy of JUCE on Linux runs its timers on a message thread of its own
    until the host's run loop is attached, so the release can come from another thread than the
    openings: the kept pictures and the count of open editors are guarded by a lock (never taken
    on the audio thread). */
class PictureKeeper : private juce::Timer, public juce::DeletedAtShutdown
{
public:
    ~PictureKeeper() override;

    /** The keeper of this copy of the plug-in's code, made on first use. */
    static PictureKeeper& get();

    /** The picture as a software image, decoded now unless it is kept, and kept. */
    juce::Image picture(const void* data, int size);
    /** Whether the picture is kept (decoded). */
    bool isKept(const void* data) const;

    /** While one of these lives (one per open editor) the pictures are kept; when the last one
        goes the keeper lets them go the keep time later, unless another editor opens meanwhile. */
    class Hold
    {
    public:
        Hold();
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
    };

    /** Lets go of every kept picture now (JUCE's cache drops them 5 s later if nobody else holds
        them). */
    void release();

    int keptCount() const;
    /** Decoded size of the kept pictures, in bytes. */
    size_t keptBytes() const;
    int openEditors() const;
    bool isReleaseDue() const noexcept { return isTimerRunning(); }

    static constexpr int keepMs = 60000;
    /** How long the pictures stay after the last editor closed (keepMs; tests shorten it). */
    void setKeepTime(int milliseconds) noexcept { keepTime.store(milliseconds, std::memory_order_relaxed); }

    JUCE_DECLARE_SINGLETON(PictureKeeper, false)

private:
    PictureKeeper() = default;
    void timerCallback() override;

    juce::CriticalSection lock;
    std::map<const void*, juce::Image> pictures;
    int holds = 0;
    std::atomic<int> keepTime{keepMs};

    JUCE_DECLARE_NON_COPYABLE(PictureKeeper)
};
} // namespace orvani

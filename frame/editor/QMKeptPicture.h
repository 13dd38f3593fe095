#pragma once

// A picture of some drawing kept at the physical scale of the context it is drawn into. Drawing
// an image through the window's scale transform resamples every pixel on every paint; drawing
// the kept picture only copies pixels. It is painted anew when the size, the scale or the
// position within a device pixel changes, or when its owner forgets it because what it shows has
// changed. Because it is painted at the same fraction of a pixel as it is shown, it has the
// pixels the drawing would have had if painted straight into the context.

#include <juce_graphics/juce_graphics.h>

class QMKeptPicture
{
public:
    /** Draws what `painter` paints into (0, 0, width, height) of g's coordinates, from the kept
        picture, which `painter` first paints into (with g's scale) when it is missing, out of date
        or was made for another scale, size or position within a pixel. A picture that would be
        very large (close-ups at several times the size) is not kept: `painter` then draws straight
        into g. g's transform may scale and move, not turn or shear. */
    template <typename Painter> void draw(juce::Graphics& g, int width, int height, Painter&& painter)
    {
        if (g.isClipEmpty())
            return;
        const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
        const auto phase = phaseOf(g, scale);
        if (!prepare(scale, phase, width, height))
        {
            painter(g);
            return;
        }
        if (!painted)
        {
            image.clear(image.getBounds());
            juce::Graphics pg(image);
            pg.addTransform(toPicture());
            painter(pg);
            painted = true;
            ++paintCount;
        }
        drawImage(g);
    }

    /** Marks the picture as out of date (what it shows has changed): the next draw paints it
        anew, into the same pixels when nothing else changed. */
    void forget() noexcept { painted = false; }

    /** The kept picture (invalid before the first draw) and the scale it was made at. */
    const juce::Image& getImage() const noexcept { return image; }
    float getScale() const noexcept { return pictureScale; }
    /** How many times the picture has been painted so far. */
    int getPaintCount() const noexcept { return paintCount; }

    /** Pictures of more pixels than this are not kept. */
    static constexpr int largestPicture = 2048 * 2048;
    /** The position within a device pixel is told apart in steps of 1 / phaseSteps pixel. */
    static constexpr int phaseSteps = 256;

    /** Where g's origin lies within a device pixel, in steps of 1 / phaseSteps pixel, for a
        context of that physical scale (the context offers no way to read its transform). */
    static juce::Point<int> phaseOf(juce::Graphics& g, float scale);

private:
    // Whether a picture is kept for this scale, phase and size; makes a new one when the kept one
    // does not fit them.
    bool prepare(float scale, juce::Point<int> phase, int width, int height);
    juce::AffineTransform toPicture() const noexcept;
    void drawImage(juce::Graphics& g) const;

    float pictureScale = 0.0f;
    juce::Point<int> picturePhase;
    int pictureWidth = 0, pictureHeight = 0;
    juce::Image image;
    bool painted = false;
    int paintCount = 0;
};

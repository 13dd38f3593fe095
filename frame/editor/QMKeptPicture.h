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
        if (make(g, width, height, painter))
            drawImage(g, image);
        else
            painter(g);
    }

    /** Makes the picture as draw would, without drawing it: for an owner that builds what it
        shows from the picture's pixels. Returns false when no picture is kept for g (too large, or
        a scale of 0); the owner then draws straight into g. */
    template <typename Painter> bool make(juce::Graphics& g, int width, int height, Painter&& painter)
    {
        const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
        if (!prepare(scale, phaseOf(g, scale), width, height))
            return false;
        if (!painted)
        {
            image.clear(image.getBounds());
            juce::Graphics pg(image);
            pg.addTransform(toPicture());
            painter(pg);
            painted = true;
            ++paintCount;
        }
        return true;
    }

    /** For an owner that draws the picture through a transform of its own (turned, or placed at
        fractions of a pixel): a picture of pixelWidth x pixelHeight pixels that `painter` paints,
        with no transform of its own, for the physical scale given. It is painted again only when
        the scale or the size changes or the owner forgets it. A picture is kept either this way or
        as draw and make keep it, not both. */
    template <typename Painter>
    const juce::Image& atScale(float scale, int pixelWidth, int pixelHeight, Painter&& painter)
    {
        if (scale != pictureScale || image.getWidth() != pixelWidth || image.getHeight() != pixelHeight)
        {
            image = juce::Image(juce::Image::ARGB, pixelWidth, pixelHeight, true, juce::SoftwareImageType());
            pictureScale = scale;
        }
        else if (!painted)
            image.clear(image.getBounds());
        else
            return image;
        juce::Graphics pg(image);
        painter(pg);
        painted = true;
        ++paintCount;
        return image;
    }

    /** Draws a picture of the same size made from this one's pixels (after make returned true
        for the same g) where this one would lie: copied, not resampled. */
    void drawAsPicture(juce::Graphics& g, const juce::Image& picture) const { drawImage(g, picture); }

    /** From the component's coordinates to the picture's pixels (valid after make). */
    juce::AffineTransform toPicture() const noexcept;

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
    void drawImage(juce::Graphics& g, const juce::Image& picture) const;

    float pictureScale = 0.0f;
    juce::Point<int> picturePhase;
    int pictureWidth = 0, pictureHeight = 0;
    juce::Image image;
    bool painted = false;
    int paintCount = 0;
};

#include "QMKeptPicture.h"

#include <cmath>

juce::Point<int> QMKeptPicture::phaseOf(juce::Graphics& g, float scale)
{
    if (!(scale > 0.0f))
        return {};
    // In coordinates of 1 / phaseSteps device pixel, counted from g's origin, the clip's device
    // edges (whole pixels) lie at phaseSteps times a whole number less the origin's fraction. The
    // clip bounds come back as the smallest whole rectangle, which keeps that fraction; half a step
    // more makes that rounding to the nearest step, safe from float error at whole pixels.
    juce::Graphics::ScopedSaveState saved(g);
    g.addTransform(juce::AffineTransform::translation(0.5f, 0.5f)
                       .scaled(1.0f / (scale * static_cast<float>(phaseSteps))));
    const auto clip = g.getClipBounds();
    auto fraction = [](int edge) { return ((-edge - 1) % phaseSteps + phaseSteps) % phaseSteps; };
    return {fraction(clip.getX()), fraction(clip.getY())};
}

bool QMKeptPicture::prepare(float scale, juce::Point<int> phase, int width, int height)
{
    // One pixel more each way leaves room for the shift within the pixel.
    const auto w = static_cast<int>(std::ceil(static_cast<float>(width) * scale)) + 1;
    const auto h = static_cast<int>(std::ceil(static_cast<float>(height) * scale)) + 1;
    if (!(scale > 0.0f) || width <= 0 || height <= 0 || static_cast<long long>(w) * h > largestPicture)
        return false;

    if (pictureScale != scale || image.getWidth() != w || image.getHeight() != h)
    {
        image = juce::Image(juce::Image::ARGB, w, h, false, juce::SoftwareImageType());
        painted = false;
    }
    // A size a little different may need the same pixels, but shows something else.
    if (pictureScale != scale || phase != picturePhase || width != pictureWidth || height != pictureHeight)
    {
        pictureScale = scale;
        picturePhase = phase;
        pictureWidth = width;
        pictureHeight = height;
        painted = false;
    }
    return true;
}

juce::AffineTransform QMKeptPicture::toPicture() const noexcept
{
    const auto steps = static_cast<float>(phaseSteps);
    return juce::AffineTransform::scale(pictureScale)
        .translated(static_cast<float>(picturePhase.x) / steps, static_cast<float>(picturePhase.y) / steps);
}

void QMKeptPicture::drawImage(juce::Graphics& g) const
{
    // Shown at its own resolution and on whole device pixels, the picture is copied, not
    // resampled; low quality lets the renderer round away what is left of the fraction.
    juce::Graphics::ScopedSaveState saved(g);
    g.setOpacity(1.0f);
    g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed(image, toPicture().inverted());
}

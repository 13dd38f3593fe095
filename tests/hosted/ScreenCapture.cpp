/*
 * Reads a rectangle of the X root window into a JUCE image and reduces such images to colours a
 * test can compare with a tolerance. The Xlib functions and the display connection are set up on
 * the first capture that gets that far and then shared by all later ones. A failure at any step
 * gives an invalid image, which the average turns into a transparent colour.
 */
#include "ScreenCapture.h"

#include <dlfcn.h>

#include <cstdlib>

// After JUCE: Xlib's macros (None, Bool, Status...) would clash with its names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace orvani::hosted
{
juce::Image captureScreen(juce::Rectangle<int> area)
{
    // libX11 is opened at run time, as JUCE does, so the test links nothing of X.
    static void* const x11 = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    // Comes before the lookups because dlsym with a null handle would search the whole process
    // instead. An area without pixels would be an X error.
    if (x11 == nullptr || area.isEmpty())
        return {};
    using OpenDisplay = ::Display* (*)(const char*);
    using RootWindow = ::Window (*)(::Display*);
    using GetImage =
        ::XImage* (*)(::Display*, ::Drawable, int, int, unsigned int, unsigned int, unsigned long, int);
    using Sync = int (*)(::Display*, int);
    static const auto open = reinterpret_cast<OpenDisplay>(::dlsym(x11, "XOpenDisplay"));
    static const auto root = reinterpret_cast<RootWindow>(::dlsym(x11, "XDefaultRootWindow"));
    static const auto getImage = reinterpret_cast<GetImage>(::dlsym(x11, "XGetImage"));
    static const auto sync = reinterpret_cast<Sync>(::dlsym(x11, "XSync"));
    if (open == nullptr || root == nullptr || getImage == nullptr || sync == nullptr)
        return {};
    // One connection for the whole test process.
    static ::Display* const display = open(nullptr);
    if (display == nullptr)
        return {};

    sync(display, 0);
    // Reading the root window includes the visible contents of the windows on it, whichever client
    // owns them. The area has to lie wholly on the screen, or the server answers with an error.
    auto* image =
        getImage(display, root(display), area.getX(), area.getY(), static_cast<unsigned int>(area.getWidth()),
                 static_cast<unsigned int>(area.getHeight()), AllPlanes, ZPixmap);
    if (image == nullptr)
        return {};

    // Left uncleared, as the loop writes every pixel.
    juce::Image result(juce::Image::RGB, area.getWidth(), area.getHeight(), false);
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
        {
            // The pixel is read as 0xRRGGBB: 0x336699 gives red 51, green 102 and blue 153.
            // XGetPixel and XDestroyImage are macros that call through the image itself, so they
            // need no lookup.
            const auto pixel = XGetPixel(image, x, y);
            result.setPixelAt(x, y,
                              juce::Colour(static_cast<juce::uint8>((pixel >> 16) & 0xff),
                                           static_cast<juce::uint8>((pixel >> 8) & 0xff),
                                           static_cast<juce::uint8>(pixel & 0xff)));
        }
    XDestroyImage(image);
    return result;
}

juce::Colour averageOnScreen(juce::Rectangle<int> area)
{
    const auto image = captureScreen(area);
    if (!image.isValid())
        return {};
    double r = 0, g = 0, b = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt(x, y);
            r += c.getRed();
            g += c.getGreen();
            b += c.getBlue();
        }
    // Not zero, as a valid capture has at least one pixel. The casts below drop the fraction: reds
    // of 10 and 11 average to 10.
    const auto n = static_cast<double>(image.getWidth() * image.getHeight());
    return juce::Colour(static_cast<juce::uint8>(r / n), static_cast<juce::uint8>(g / n),
                        static_cast<juce::uint8>(b / n));
}

// Ranges from 0 to 765; (10, 20, 30) and (13, 18, 30) are 5 apart. Alpha is left out, so the
// transparent black of a failed capture is at distance 0 from real black.
int colourDistance(juce::Colour a, juce::Colour b)
{
    return std::abs(a.getRed() - b.getRed()) + std::abs(a.getGreen() - b.getGreen()) +
           std::abs(a.getBlue() - b.getBlue());
}
} // namespace orvani::hosted

#pragma once

// The snapshot tool builds the real editor components offscreen and writes PNG pictures of them,
// so a change to the editor can be looked at. Each group of views lives in its own file.

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvani::snapshot
{
struct Context
{
    juce::File outputFolder;
    int written = 0;
    int failed = 0;
};

/** Paints the component at its current size (times scale) and writes name + ".png". */
void write(Context& context, juce::Component& component, const juce::String& name, float scale = 1.0f);
/** Writes an image already painted. */
void write(Context& context, const juce::Image& image, const juce::String& name);
/** The device face's background picture on black, centred at its own size, for views that sit on
    the face. */
struct FaceBackground : juce::Component
{
    FaceBackground();
    void paint(juce::Graphics& g) override;

    const juce::Image background;
};

/** Delivers pending messages for a while (timers, async updates) before a picture is taken. */
void pump(int milliseconds);

// One function per group of views.
void controls(Context& context);
void chooser(Context& context);
void visualisers(Context& context);
void screen(Context& context);
void presetPanel(Context& context);
void headerAndDialogs(Context& context);
void editor(Context& context);
} // namespace orvani::snapshot

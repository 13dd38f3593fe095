#include "Snapshot.h"

#include "CRTComponent.h"
#include "PluginProcessor.h"

namespace orvani::snapshot
{
namespace
{
// The screen is drawn over the face's dark background; outside the tube it is transparent.
juce::Image onBackground(juce::Component& component, juce::Rectangle<int> area, float scale)
{
    const auto picture = component.createComponentSnapshot(area, true, scale);
    juce::Image image(juce::Image::ARGB, picture.getWidth(), picture.getHeight(), true);
    juce::Graphics g(image);
    g.fillAll(juce::Colour(0xff1a1a1a));
    g.drawImageAt(picture, 0, 0);
    return image;
}

void setAll(PluginProcessor& processor, float value)
{
    for (const auto* id : {"WHEEL", "KNOB1", "KNOB2", "KNOB3", "KNOB4"})
        processor.apvts->getParameter(id)->setValueNotifyingHost(value);
}

void setSwitches(PluginProcessor& processor, bool on)
{
    for (const auto* id : {"BYPASS", "SWITCH"})
        processor.apvts->getParameter(id)->setValueNotifyingHost(on ? 1.0f : 0.0f);
}

void insert(PluginProcessor& processor, CRTComponent& screen, int card)
{
    processor.setDspSelection(card);
    processor.resetParametersToDefaults(card);
    screen.updateControlsForEffect();
    pump(60);
}
} // namespace

void screen(Context& context)
{
    PluginProcessor processor;
    CRTComponent crt(processor);
    crt.setSize(1470, 1125);
    const auto whole = crt.getLocalBounds();

    const char* names[] = {"none", "notches", "singularity", "flange", "canyon", "microshift"};
    for (int card = 0; card <= 5; ++card)
    {
        insert(processor, crt, card);
        write(context, onBackground(crt, whole, 1.0f), juce::String("screen_") + names[card]);
    }

    insert(processor, crt, 1);
    setAll(processor, 0.0f);
    setSwitches(processor, true);
    pump(60);
    write(context, onBackground(crt, whole, 1.0f), "screen_notches_bars0_switches_on");
    setAll(processor, 1.0f);
    setSwitches(processor, false);
    pump(60);
    write(context, onBackground(crt, whole, 1.0f), "screen_notches_bars1_switches_off");
    // Feedback is bipolar: at 0 the left half fills.
    processor.apvts->getParameter("KNOB1")->setValueNotifyingHost(0.0f);
    pump(60);
    write(context, onBackground(crt, crt.getLayout().strip, 1.0f), "screen_notches_strip_feedback0");

    // Synced wheel with the longest division text.
    processor.apvts->getParameter("SWITCH")->setValueNotifyingHost(1.0f);
    processor.apvts->getParameter("WHEEL")->setValueNotifyingHost(12.0f / 13.0f + 1.0e-4f);
    pump(60);
    write(context, onBackground(crt, crt.getLayout().strip, 1.0f), "screen_notches_strip_synced");
    write(context, onBackground(crt, crt.getLayout().sliders[1], 4.0f), "screen_knob1_crop_4x");

    insert(processor, crt, 2);
    write(context, onBackground(crt, crt.getLayout().strip, 1.0f), "screen_singularity_strip_defaults");

    // A close look at one bar: glow, dark edge and inner glow at four times the size.
    const auto knob2 = crt.getLayout().sliders[2].expanded(20);
    write(context, onBackground(crt, knob2, 4.0f), "screen_knob2_crop_4x");
    const auto wheel = crt.getLayout().sliders[0].expanded(10);
    write(context, onBackground(crt, wheel, 2.0f), "screen_wheel_crop_2x");

    // The sizes the editor shows: the default window and the largest.
    insert(processor, crt, 1);
    write(context, onBackground(crt, whole, 0.4f), "screen_notches_scale040");
    write(context, onBackground(crt, whole, 0.667f), "screen_notches_scale0667");
    // The empty Q bar at the largest window size, its pixels enlarged.
    {
        const auto q = onBackground(crt, crt.getLayout().sliders[2], 0.667f);
        write(context, q.rescaled(q.getWidth() * 4, q.getHeight() * 4, juce::Graphics::lowResamplingQuality),
              "screen_q_bar_scale0667_pixels");
    }

    // The overlay alone, over mid grey (its lines are dark).
    {
        const auto& overlay = crt.getScanlineOverlay();
        juce::Image image(juce::Image::ARGB, overlay.getWidth(), overlay.getHeight(), true);
        juce::Graphics g(image);
        g.fillAll(juce::Colour(0xff808080));
        g.drawImageAt(overlay, 0, 0);
        write(context,
              image.getClippedImage({600, 400, 200, 100})
                  .rescaled(800, 400, juce::Graphics::lowResamplingQuality),
              "screen_scanlines_crop_4x");
    }
}
} // namespace orvani::snapshot

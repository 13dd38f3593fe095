// The card chooser over the device face: with no card ("None") and on each of the five cards.

#include "Snapshot.h"

#include "OverlayComponent.h"
#include "PluginProcessor.h"

namespace orvani::snapshot
{
void chooser(Context& context)
{
    PluginProcessor processor;
    const char* names[] = {"none", "notches", "singularity", "death_flange", "canyon", "micro_pitch_shift"};
    for (int card = 0; card <= 5; ++card)
    {
        processor.setDspSelection(card);
        processor.resetParametersToDefaults(card);
        FaceBackground face;
        face.setBounds(0, 0, 1800, 1830);
        OverlayComponent overlay(processor);
        face.addChildComponent(overlay);
        overlay.setBounds(face.getLocalBounds());
        overlay.setVisible(true);
        pump(20);
        write(context, face, juce::String("chooser_") + names[card], 0.5f);
        if (card == 0 || card == 5)
            write(context, face.createComponentSnapshot({0, 0, 1800, 1830}, true, 1.0f),
                  juce::String("chooser_") + names[card] + "_full");
    }
}
} // namespace orvani::snapshot

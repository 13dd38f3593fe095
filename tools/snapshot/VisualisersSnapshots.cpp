// The five screen visualisers at the visualiser area's size (1331 x 754), each at its starting
// state and after running a while at WHEEL 0 and 1 (the Canyon and Micro Pitch Shift pictures at
// the ends of their parameters).

#include "Snapshot.h"

#include "PluginProcessor.h"
#include "Visualisers.h"

namespace orvani::snapshot
{
namespace
{
// The pictures are drawn over the screen's dark glass; black stands in for it here.
void writeOnBlack(Context& context, juce::Component& vis, const juce::String& name)
{
    juce::Image image(juce::Image::ARGB, vis.getWidth(), vis.getHeight(), true);
    {
        juce::Graphics g(image);
        g.fillAll(juce::Colours::black);
        g.drawImageAt(vis.createComponentSnapshot(vis.getLocalBounds(), true, 1.0f), 0, 0);
    }
    write(context, image, name);
}

template <typename Vis>
void ticked(Context& context, PluginProcessor& processor, float wheel, int ticks, const juce::String& name)
{
    processor.getParameters()[wheelPosition]->setValueNotifyingHost(wheel);
    Vis vis(processor);
    vis.stopTimer();
    vis.setBounds(0, 0, 1331, 754);
    for (int i = 0; i < ticks; ++i)
        vis.timerCallback();
    writeOnBlack(context, vis, name);
}
} // namespace

void visualisers(Context& context)
{
    PluginProcessor processor;

    ticked<OrvaniVis>(context, processor, 0.0f, 0, "vis_notches_start");
    ticked<OrvaniVis>(context, processor, 1.0f, 20, "vis_notches_wheel_1_20_ticks");
    ticked<OrvaniVis>(context, processor, 0.0f, 150, "vis_notches_wheel_0_150_ticks");
    ticked<SingularityVis>(context, processor, 0.0f, 0, "vis_singularity_start");
    ticked<SingularityVis>(context, processor, 1.0f, 170, "vis_singularity_wheel_1_right");
    ticked<SingularityVis>(context, processor, 1.0f, 520, "vis_singularity_wheel_1_left");
    ticked<FlangeVis>(context, processor, 0.0f, 0, "vis_flange_start");
    ticked<FlangeVis>(context, processor, 1.0f, 200, "vis_flange_wheel_1_200_ticks");

    processor.setDspSelection(4);
    for (float wheel : {1.0f, 0.5f, 0.0f})
    {
        CanyonVis canyon(processor);
        canyon.setBounds(0, 0, 1331, 754);
        processor.getParameters()[wheelPosition]->setValueNotifyingHost(wheel);
        writeOnBlack(context, canyon, "vis_canyon_wheel_" + juce::String(wheel, 1));
    }

    processor.setDspSelection(5);
    struct Spread
    {
        float knob1, wheel;
    };
    for (const auto& s : {Spread{0.0f, 1.0f}, Spread{0.5f, 0.5f}, Spread{1.0f, 1.0f}})
    {
        MicroShiftVis shift(processor);
        shift.setBounds(0, 0, 1331, 754);
        processor.getParameters()[knob1Position]->setValueNotifyingHost(s.knob1);
        processor.getParameters()[wheelPosition]->setValueNotifyingHost(s.wheel);
        writeOnBlack(context, shift, "vis_micro_shift_spread_" + juce::String(s.knob1 * s.wheel, 2));
    }
}
} // namespace orvani::snapshot

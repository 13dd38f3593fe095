// The hardware controls on the device face's background, at the bounds the face gives them:
// knobs and wheel at 0, 0.5 and 1, the two levers off and on, the slot's click area over it.

#include "Snapshot.h"

#include "HardwareControls.h"
#include "PluginProcessor.h"

namespace orvani::snapshot
{
// Builds one set of controls and reuses it for all the pictures, so a view differs from the one
// before only in its parameter values.
void controls(Context& context)
{
    // Declared before the face and the controls, so it is destroyed after them; the controls are
    // built on its parameter state.
    PluginProcessor processor;
    auto& state = *processor.apvts;

    FaceBackground face;
    face.setBounds(0, 0, 1800, 1817);
    KnobController knob1(state, "KNOB1", &processor), knob2(state, "KNOB2", &processor),
        knob3(state, "KNOB3", &processor), knob4(state, "KNOB4", &processor);
    WheelController wheel(state, "WHEEL", &processor);
    SwitchController1 bypass(state, "BYPASS", &processor);
    SwitchController2 mode(state, "SWITCH", &processor);
    SwitchControllerEject eject(&processor);

    const std::pair<juce::Component*, juce::Rectangle<int>> placed[] = {
        {&wheel, {450, 1403, 317, 111}},  {&knob1, {881, 1388, 102, 105}},  {&knob2, {1070, 1388, 102, 105}},
        {&knob3, {1261, 1388, 102, 105}}, {&knob4, {1449, 1388, 102, 105}}, {&bypass, {175, 1399, 86, 122}},
        {&mode, {270, 1398, 86, 122}},    {&eject, {558, 1557, 723, 148}},
    };
    // Later children are painted over earlier ones, so the order of the array is also the stacking
    // order, with eject on top.
    for (const auto& [control, bounds] : placed)
    {
        face.addAndMakeVisible(*control);
        control->setBounds(bounds);
    }

    // Spans y 1360 to 1740, which takes in the tallest knob and lever tops at 1388 and the eject
    // area's bottom at 1705.
    const juce::Rectangle<int> strip(0, 1360, 1800, 380);
    struct View
    {
        float position;
        bool switchesOn;
        const char* name;
    };
    for (const auto& view :
         {View{0.0f, false, "controls_at_0_switches_off"}, View{0.5f, true, "controls_at_50_switches_on"},
          View{1.0f, false, "controls_at_100_switches_off"}, View{1.0f, true, "controls_at_100_switches_on"}})
    {
        // Counts through the parameter list by index, so the wheel and the four knobs must stay
        // next to each other in it.
        for (int position = wheelPosition; position <= knob4Position; ++position)
            processor.getParameters()[position]->setValueNotifyingHost(view.position);
        for (int position : {bypassPosition, switchPosition})
            processor.getParameters()[position]->setValueNotifyingHost(view.switchesOn ? 1.0f : 0.0f);
        write(context, face.createComponentSnapshot(strip, true, 1.0f), view.name);
    }
    // Shows the state the last view left: wheel and knobs at 1, switches on.
    write(context, face, "controls_face", 0.5f);
}
} // namespace orvani::snapshot

// Where the device face puts its children, in face units (1800 x 1830), and how the background
// picture lines up with them.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace art::layout
{
constexpr int faceWidth = 1800;
constexpr int faceHeight = 1830;
constexpr int backgroundWidth = 1800;
constexpr int backgroundHeight = 1837;

// The face draws the background centred at its natural size. Inside the editor frame the face
// is given 1817 rows, so background row r shows at face row r - 10; the pictures are drawn for
// that placement (alone at 1830 rows the face would show row r at r - 3.5).
constexpr int backgroundRowOffset = 10;

inline juce::Rectangle<int> toBackground(juce::Rectangle<int> faceArea)
{
    return faceArea.translated(0, backgroundRowOffset);
}

const juce::Rectangle<int> screen{170, 117, 1470, 1125};
const juce::Rectangle<int> visualiser{67, 61, 1331, 754}; // inside the screen
const juce::Rectangle<int> wheel{450, 1403, 317, 111};
const juce::Rectangle<int> knobs[4] = {
    {881, 1388, 102, 105}, {1070, 1388, 102, 105}, {1261, 1388, 102, 105}, {1449, 1388, 102, 105}};
const juce::Rectangle<int> bypassSwitch{175, 1399, 86, 122};
const juce::Rectangle<int> modeSwitch{270, 1398, 86, 122};
const juce::Rectangle<int> slot{558, 1557, 618, 148};
const juce::Rectangle<int> eject{1181, 1586, 105, 76};
const juce::Rectangle<int> ejectArea{558, 1557, 723, 148};

// The tube's shape inside the screen's own 1470 x 1125 bounds: a superellipse that keeps the
// corners of the control strip (y 865 to 1105) inside the glass.
juce::Path tubeShape(juce::Rectangle<float> bounds);

// The opening of the card slot and of the switch recesses, in the pictures' own coordinates.
juce::Path slotOpening();
juce::Path switchRecess();
juce::Path ejectButtonShape();
} // namespace art::layout

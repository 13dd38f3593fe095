#pragma once

// The help texts of the seven controls (WHEEL, KNOB1 to KNOB4, BYPASS, SWITCH) for no card and the
// five cards. The face's hardware controls and the screen's controls show the same ones.

namespace orvani
{
inline constexpr const char* helpTexts[6][7] = {
    {"", "", "", "", "", "", ""},
    {"Speed", "Feedback", "Resonance", "Gain", "Mix", "Bypass", "Sync"},
    {"Speed", "Depth", "Spaghettification", "Shift", "Wet", "Bypass", "Wet Only"},
    {"Speed", "Depth", "Decay", "Gain", "Mix", "Bypass", "Sync"},
    {"Size", "Pre Dly", "Flow", "Gain", "Mix", "Bypass", "Gorge"},
    {"Mix", "Shift", "Haas", "Delay L", "Delay R", "Bypass", "XTalk"},
};
} // namespace orvani

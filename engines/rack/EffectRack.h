#pragma once

// The six effect modules in their fixed processing order, the selected card and the stream
// settings of the last prepare. Card i (1 to 5) is the module at position i; the limiter is always
// last. Every graph is allocated here, at construction, whatever card is selected.

#include "modules/CanyonModule.h"
#include "modules/DeathFlangeModule.h"
#include "modules/LimiterModule.h"
#include "modules/NTModule.h"
#include "modules/ShifterModule.h"
#include "modules/SingularityModule.h"

#include <atomic>

class EffectRack
{
public:
    // The selected card: 0 none, 1 "Notches", 2 "Singularity", 3 "Death Flange", 4 "Canyon",
    // 5 "Micro Pitch Shift". Written by the card selection on the message thread and read by the
    // audio thread at each module call; a block sees either the old or the new value.
    std::atomic<int> activeEffect{1};

    // A record of the last prepare, written by the processor before it prepares the modules.
    int numInputChannels = 2;
    int numOutputChannels = 2;
    double sampleRate = 48000.0;
    int blockSize = 480;

    NTModule<float> notches;
    SingularityModule<float> singularity;
    DeathFlangeModule<float> deathFlange;
    CanyonModule<float> canyon;
    ShifterModule<float> shifter;
    LimiterModule<float> limiter;

    // Each sets one control of the named module by path, then label; the value is written
    // unchanged and a name the graph does not declare is ignored.
    void setSingularityParameter(const juce::String& label, float value) noexcept;
    void setFlangeParameter(const juce::String& label, float value) noexcept;
    void setCanyonParameter(const juce::String& label, float value) noexcept;
    void setShifterParameter(const juce::String& label, float value) noexcept;
};

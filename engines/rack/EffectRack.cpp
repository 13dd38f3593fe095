/*
 * Forwards named controls to the modules; EffectModule's setParameter keeps the zones of the first
 * 24 names and searches the registry on every call for later ones.
 */
#include "rack/EffectRack.h"

void EffectRack::setSingularityParameter(const juce::String& label, float value) noexcept
{
    singularity.setParameter(label, value);
}

void EffectRack::setFlangeParameter(const juce::String& label, float value) noexcept
{
    deathFlange.setParameter(label, value);
}

void EffectRack::setCanyonParameter(const juce::String& label, float value) noexcept
{
    canyon.setParameter(label, value);
}

void EffectRack::setShifterParameter(const juce::String& label, float value) noexcept
{
    shifter.setParameter(label, value);
}

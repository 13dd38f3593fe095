#pragma once

// The effect card in the device's slot. The processor stores it as a number from 0 to 5 (the state
// property "dspSelection", the per-card tables' index); everything else names it by this type.

namespace orvani
{
enum class Card
{
    none = 0,
    notches,
    singularity,
    deathFlange,
    canyon,
    microPitchShift
};

/** The card a stored number stands for; a number outside 0 to 5 is no card. */
constexpr Card cardFromNumber(int number) noexcept
{
    return number > 0 && number <= static_cast<int>(Card::microPitchShift) ? static_cast<Card>(number)
                                                                           : Card::none;
}

/** The card's stored number, and its index into the per-card tables. */
constexpr int cardNumber(Card card) noexcept
{
    return static_cast<int>(card);
}

/** Only Notches and Death Flange follow the host tempo while their SWITCH is on. */
constexpr bool isTempoSynced(Card card) noexcept
{
    return card == Card::notches || card == Card::deathFlange;
}
} // namespace orvani

// One function per group of pictures; each writes its pictures through the output.
#pragma once

#include "ArtCommon.h"

namespace art
{
void makeDevicePictures(Output& out);  // background, switches, eject, slot mask, filmstrips
void makeCardPictures(Output& out);    // the five cards and their slot pictures
void makeScreenPictures(Output& out);  // tube mask, scanlines, frame and the visualisers
void makeFramePictures(Output& out);   // header, footer, menu and dialog pictures
void makeChooserPictures(Output& out); // the card chooser's icons
void makeReview(const Output& out);    // the composite face and the contact sheet

// A small copy of a card's screen picture (card 0 to 4), drawn into area; for the card labels.
void drawCardScene(juce::Graphics& g, int cardIndex, juce::Rectangle<float> area);
} // namespace art

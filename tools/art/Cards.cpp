// The effect cards: cartridges in each card's colour, seen from the front for the card chooser,
// and their grip ends as they stick out of the device's slot.
#include "Pictures.h"

#include "Layout.h"

namespace art
{
namespace
{
using juce::Colour;
using juce::Graphics;
using juce::Path;
using juce::Rectangle;

// Text that reads on the card's colour: dark on the light cards, cream on the dark ones.
Colour inkOn(Colour body)
{
    return body.getPerceivedBrightness() > 0.55f ? Colour(0xff1e1d1b) : colours::cream;
}

// The grip: horizontal ribs either side of a dark spine label with the card's name.
void grip(Graphics& g, Rectangle<float> area, Colour body, const CardInfo& info, float labelWidth,
          float fontHeight)
{
    const float ribPitch = area.getHeight() / 9.0f;
    for (int i = 1; i < 9; ++i)
    {
        const float y = area.getY() + ribPitch * static_cast<float>(i);
        g.setColour(body.darker(0.6f));
        g.fillRect(area.getX(), y - 2.0f, area.getWidth(), 3.0f);
        g.setColour(body.brighter(0.35f).withAlpha(0.7f));
        g.fillRect(area.getX(), y + 1.0f, area.getWidth(), 1.5f);
    }
    const auto labelArea = area.withSizeKeepingCentre(labelWidth, area.getHeight() * 0.62f);
    g.setColour(Colour(0xff171716));
    g.fillRoundedRectangle(labelArea, labelArea.getHeight() * 0.18f);
    g.setColour(body.brighter(0.2f).withAlpha(0.8f));
    g.drawRoundedRectangle(labelArea, labelArea.getHeight() * 0.18f, 2.0f);
    g.setColour(colours::cream);
    g.setFont(interBold(fontHeight).withExtraKerningFactor(0.08f));
    g.drawFittedText(info.title, labelArea.reduced(labelArea.getHeight() * 0.2f, 0.0f).toNearestInt(),
                     juce::Justification::centred, 1, 0.7f);
}

juce::Image cardFront(int index, int height)
{
    const auto& info = card(index);
    auto image = makeImage(1188, height);
    Graphics g(image);
    const Colour body = info.colour;
    const Colour ink = inkOn(body);

    // Cartridge body with a chamfered top and a soft shadow.
    const Rectangle<float> shell(104.0f, 24.0f, 980.0f, static_cast<float>(height) - 60.0f);
    Path outline;
    outline.startNewSubPath(shell.getX() + 70.0f, shell.getY());
    outline.lineTo(shell.getRight() - 70.0f, shell.getY());
    outline.lineTo(shell.getRight(), shell.getY() + 70.0f);
    outline.lineTo(shell.getRight(), shell.getBottom() - 36.0f);
    outline.quadraticTo(shell.getRight(), shell.getBottom(), shell.getRight() - 36.0f, shell.getBottom());
    outline.lineTo(shell.getX() + 36.0f, shell.getBottom());
    outline.quadraticTo(shell.getX(), shell.getBottom(), shell.getX(), shell.getBottom() - 36.0f);
    outline.lineTo(shell.getX(), shell.getY() + 70.0f);
    outline.closeSubPath();
    softShadow(g, outline, {0.0f, 10.0f}, 16.0f, 0.6f);
    g.setGradientFill(juce::ColourGradient::vertical(body.brighter(0.12f), shell.getY(), body.darker(0.25f),
                                                     shell.getBottom()));
    g.fillPath(outline);
    // Rim light, so that the near-black card still shows its shape.
    g.setGradientFill(juce::ColourGradient::vertical(body.brighter(0.9f).withAlpha(0.7f), shell.getY(),
                                                     body.brighter(0.3f).withAlpha(0.3f), shell.getBottom()));
    g.strokePath(outline, juce::PathStrokeType(4.0f));

    // Grip end (the part that stays outside the slot).
    grip(g, {shell.getX() + 90.0f, shell.getY() + 22.0f, shell.getWidth() - 180.0f, 160.0f}, body, info,
         500.0f, 50.0f);

    // Label: cream paper with the card's screen picture and its name.
    const Rectangle<float> paper(shell.getX() + 60.0f, shell.getY() + 212.0f, shell.getWidth() - 120.0f,
                                 500.0f);
    g.setColour(juce::Colours::black.withAlpha(0.35f));
    g.fillRoundedRectangle(paper.translated(0.0f, 5.0f), 26.0f);
    g.setColour(colours::cream);
    g.fillRoundedRectangle(paper, 26.0f);
    const auto window = paper.reduced(34.0f).withHeight(300.0f);
    g.setColour(colours::glass);
    g.fillRoundedRectangle(window, 18.0f);
    g.saveState();
    g.reduceClipRegion(window.reduced(4.0f).toNearestInt());
    drawCardScene(g, index, window.reduced(4.0f));
    g.restoreState();
    g.setColour(Colour(0xff1e1d1b));
    g.drawRoundedRectangle(window, 18.0f, 4.0f);
    // The card colour as a stripe, name and kind.
    g.setColour(body);
    g.fillRect(paper.getX(), window.getBottom() + 18.0f, paper.getWidth(), 10.0f);
    g.setColour(Colour(0xff1e1d1b));
    g.setFont(interBold(64.0f).withExtraKerningFactor(0.06f));
    g.drawFittedText(
        info.title,
        Rectangle<float>(window.getX(), window.getBottom() + 34.0f, window.getWidth(), 76.0f).toNearestInt(),
        juce::Justification::centredLeft, 1, 0.8f);
    g.setColour(Colour(0xff1e1d1b).withAlpha(0.7f));
    g.setFont(interMedium(28.0f).withExtraKerningFactor(0.2f));
    g.drawText(info.subtitle,
               Rectangle<float>(window.getX(), paper.getBottom() - 58.0f, window.getWidth(), 34.0f),
               juce::Justification::centredLeft, false);
    g.drawText("ORVANI CARD",
               Rectangle<float>(window.getX(), paper.getBottom() - 58.0f, window.getWidth(), 34.0f),
               juce::Justification::centredRight, false);

    // Contact edge at the bottom: it goes first into the slot.
    const Rectangle<float> contacts(shell.getCentreX() - 330.0f, shell.getBottom() - 120.0f, 660.0f, 84.0f);
    g.setColour(body.darker(0.7f));
    g.fillRoundedRectangle(contacts, 12.0f);
    for (int i = 0; i < 16; ++i)
    {
        const float x = contacts.getX() + 24.0f + 39.0f * static_cast<float>(i);
        g.setGradientFill(juce::ColourGradient::vertical(Colour(0xffe9c46a), contacts.getY(),
                                                         Colour(0xff8a6a24), contacts.getBottom()));
        g.fillRoundedRectangle(x, contacts.getY() + 14.0f, 24.0f, contacts.getHeight() - 14.0f, 4.0f);
    }
    // Insert arrows either side of the contacts.
    for (int side = -1; side <= 1; side += 2)
    {
        const float x = shell.getCentreX() + static_cast<float>(side) * 400.0f;
        const float y = contacts.getCentreY();
        Path arrow;
        arrow.addTriangle(x - 22.0f, y - 14.0f, x + 22.0f, y - 14.0f, x, y + 20.0f);
        g.setColour(ink.withAlpha(0.8f));
        g.fillPath(arrow);
    }
    return image;
}

// The card as seen in the slot: its grip end under the opening, the rest in the shadow inside.
juce::Image slotView(int index)
{
    const auto& info = card(index);
    auto image = makeImage(618, 148);
    Graphics g(image);
    g.fillAll(juce::Colour(0xff030303));
    const Colour body = info.colour;
    const Rectangle<float> end(40.0f, 24.0f, 538.0f, 140.0f);
    Path shape;
    shape.addRoundedRectangle(end.getX(), end.getY(), end.getWidth(), end.getHeight(), 14.0f, 14.0f, true,
                              true, false, false);
    g.setGradientFill(
        juce::ColourGradient::vertical(body.brighter(0.15f), end.getY(), body.darker(0.3f), 148.0f));
    g.fillPath(shape);
    g.setColour(body.brighter(0.9f).withAlpha(0.6f));
    g.strokePath(shape, juce::PathStrokeType(2.5f));
    grip(g, {end.getX() + 30.0f, end.getY() + 8.0f, end.getWidth() - 60.0f, 92.0f}, body, info, 330.0f,
         30.0f);
    // Deeper in the slot the card falls into shadow.
    g.setGradientFill(juce::ColourGradient::vertical(juce::Colours::transparentBlack, 112.0f,
                                                     juce::Colours::black.withAlpha(0.85f), 148.0f));
    g.fillRect(0, 100, 618, 48);
    // The slot's lip throws a shadow on the card's top edge.
    g.setGradientFill(juce::ColourGradient::vertical(juce::Colours::black.withAlpha(0.8f), 12.0f,
                                                     juce::Colours::transparentBlack, 34.0f));
    g.fillRect(0, 0, 618, 34);
    return image;
}
} // namespace

void makeCardPictures(Output& out)
{
    const char* fronts[numCards] = {"Notches.png", "singularity.png", "Death_Flange.png", "Canyon.png",
                                    "Micro_pitch_shift.png"};
    const char* slots[numCards] = {"quillkininsert.png", "Singularity_insert.png", "Death_flange_insert.png",
                                   "Canyon_insert.png", "Micro_Pitch_shift_insert.png"};
    for (int i = 0; i < numCards; ++i)
    {
        // The Singularity card is one row shorter than the others.
        out.save("product", fronts[i], cardFront(i, i == 1 ? 953 : 954));
        out.save("product", slots[i], slotView(i));
    }
}
} // namespace art

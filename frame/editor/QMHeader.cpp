/*
 * Lays out the bar over the editor and ties it to the processor's update state. The constructor
 * sets the shared look-and-feel defaults, then creates the logo, the update button and the preset
 * panel as children. resized does all the placing and also decides whether the update button
 * shows; valueChanged only reruns it, so a new state and a new size take the same path. resized
 * uses the three children unchecked, so they must exist before the header gets its first size.
 */
#include "QMHeader.h"

#include "QMFonts.h"
#include "QMPresetManager.h"
#include "QMProcessor.h"
#include "QMUpdateManager.h"

#include <QMFrameData.h>

namespace
{
const juce::Colour barColour{0xff222222};
constexpr float updateButtonOpacity = 0.8f;
} // namespace

QMHeader::QMHeader(QMProcessor& processorToUse)
    : updateImage(juce::ImageCache::getFromMemory(QMFrameData::QMHeaderUpdateNotification_png,
                                                  QMFrameData::QMHeaderUpdateNotification_pngSize)),
      processor(processorToUse)
{
    // Without a parent this is the process-wide default look-and-feel: every popup menu of the
    // plug-in and every text drawn with the default font take these.
    auto& defaults = getLookAndFeel();
    defaults.setDefaultSansSerifTypeface(orvani::interLightTypeface());
    defaults.setColour(juce::PopupMenu::backgroundColourId, juce::Colour(0xff222222));
    defaults.setColour(juce::PopupMenu::textColourId, juce::Colour(0xffbcbcbc));
    defaults.setColour(juce::PopupMenu::headerTextColourId, juce::Colour(0xffbcbcbc));
    defaults.setColour(juce::PopupMenu::highlightedBackgroundColourId, juce::Colour(0xff111111));
    defaults.setColour(juce::PopupMenu::highlightedTextColourId, juce::Colour(0xffffffff));

    logo = std::make_unique<QMLogo>("");
    addAndMakeVisible(*logo);

    updateButton = std::make_unique<juce::ImageButton>();
    const auto clear = juce::Colours::transparentBlack;
    // All three states share one picture and one opacity, so hovering does not change how this
    // button looks. The first flag is false because resized sets its size.
    updateButton->setImages(false, true, true, updateImage, updateButtonOpacity, clear, updateImage,
                            updateButtonOpacity, clear, updateImage, updateButtonOpacity, clear);
    // Added hidden; it appears once resized finds an update available.
    addChildComponent(*updateButton);

    presetPanel = std::make_unique<QMPresetPanel>(*processor.presetManager);
    addAndMakeVisible(*presetPanel);

    updateState.referTo(processor.updateState);
    updateState.addListener(this);
}

QMHeader::~QMHeader()
{
    updateState.removeListener(this);
}

void QMHeader::paint(juce::Graphics& g)
{
    g.fillAll(barColour);
}

void QMHeader::resized()
{
    const int width = getWidth();
    const int height = getHeight();

    // For 1000 by 60 pixels, margin is 20, top 10, band 960 and innerHeight 40.
    const int margin = height / 3;
    const int top = margin / 2;
    int band = juce::jmax(0, width - 2 * margin);
    const int innerHeight = juce::jmax(0, height - 2 * top);

    // The panel keeps the proportions of its background picture.
    const auto& panelPicture = presetPanel->background;
    // An invalid picture has no height to divide by, hence the square fallback.
    const auto panelRatio = panelPicture.isValid()
                                ? static_cast<double>(panelPicture.getWidth()) / panelPicture.getHeight()
                                : 1.0;
    const int panelWidth = static_cast<int>(innerHeight * panelRatio);
    // Centred in the whole band before the logo takes its share, so the update button never shifts
    // the panel: with a panelWidth of 200 in the example, panelX is 20 + 480 - 100 = 400.
    const int panelX = margin + band / 2 - panelWidth / 2;
    presetPanel->setBounds(panelX, top, panelWidth, innerHeight);

    const auto logoRatio = logo->logoImage.isValid()
                               ? static_cast<double>(logo->logoImage.getWidth()) / logo->logoImage.getHeight()
                               : 1.0;
    const int logoWidth = juce::jmin(band, static_cast<int>(innerHeight * logoRatio) + 4);
    logo->setBounds(margin, top + 2, logoWidth, innerHeight + 4);
    band -= logoWidth;

    if (static_cast<int>(updateState.getValue()) == QMUpdateManager::updateAvailable)
    {
        const auto updateRatio = updateImage.isValid()
                                     ? static_cast<double>(updateImage.getWidth()) / updateImage.getHeight()
                                     : 1.0;
        // gap is at most band, so buttonWidth cannot go below zero however narrow the header is.
        const int gap = juce::jmin(band, static_cast<int>(margin * 2.0 / 3.0));
        const int buttonWidth = juce::jmin(band - gap, static_cast<int>(innerHeight * updateRatio * 0.6));
        updateButton->setBounds(margin + logoWidth + gap, top - 2, buttonWidth, innerHeight);
        updateButton->setVisible(true);
    }
    else
    {
        updateButton->setVisible(false);
    }

    // A very narrow header puts the panel's right edge beyond its own: nothing is left there.
    const int panelRight = panelX + panelWidth;
    // Children are found by ID on each layout, so one added later is placed at the next resized.
    for (auto* child : getChildren())
        if (child->getComponentID() == contributedChildId)
            child->setBounds(panelRight, 0, juce::jmax(0, width - panelRight), height);
}

void QMHeader::valueChanged(juce::Value&)
{
    resized();
}

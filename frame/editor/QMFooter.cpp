/*
 * Draws the footer bar and divides its width: the logo takes its place at the right end first, and
 * the status line gets the rest. Children carrying the contributed ID are laid out here too,
 * whoever added them. Everything is derived from the current size, including the text height.
 */
#include "QMFooter.h"

#include "QMFonts.h"

#include <QMFrameData.h>

namespace
{
const juce::Colour barColour{0xff222222};
const juce::Colour statusColour{0xfffaf3e3};
constexpr float statusKerning = 0.15f;
// The status text's height as a share of the footer's (19/33).
constexpr float statusHeightShare = 0.57575756f;
constexpr int areaInsetX = 24;
constexpr int areaInsetY = 2;
} // namespace

QMFooter::QMFooter(QMProcessor& processorToUse)
    : logoImage(
          juce::ImageCache::getFromMemory(QMFrameData::QMFooterLogo_png, QMFrameData::QMFooterLogo_pngSize)),
      font(orvani::fontOf(orvani::interMediumTypeface(), 38.0f)), processor(processorToUse)
{
    logoComponent = std::make_unique<juce::ImageComponent>();
    logoComponent->setImage(logoImage, juce::RectanglePlacement::centred);
    logoComponent->setAlpha(0.8f);
    addAndMakeVisible(*logoComponent);

    statusLabel = std::make_unique<juce::Label>();
    statusLabel->setColour(juce::Label::textColourId, statusColour);
    statusLabel->setJustificationType(juce::Justification::centredLeft);
    statusLabel->setFont(font.withExtraKerningFactor(statusKerning));
    // A minimum scale of 1 keeps long help text from being squeezed horizontally.
    statusLabel->setMinimumHorizontalScale(1.0f);
    statusLabel->setText("", juce::dontSendNotification);
    addAndMakeVisible(*statusLabel);
}

QMFooter::~QMFooter() = default;

void QMFooter::paint(juce::Graphics& g)
{
    g.fillAll(barColour);
}

void QMFooter::resized()
{
    const int width = getWidth();
    const int height = getHeight();
    const juce::Rectangle<int> area(areaInsetX, areaInsetY, juce::jmax(0, width - 2 * areaInsetX),
                                    juce::jmax(0, height - 2 * areaInsetY));

    const auto logoRatio =
        logoImage.isValid() ? static_cast<double>(logoImage.getWidth()) / logoImage.getHeight() : 1.0;
    // The logo's box is twice as wide as the image at full height, and the image is centred in it.
    // A footer 33 high leaves 29 inside the insets, so a 4:1 logo gets 232, or the whole inner
    // width if that is less.
    const int logoWidth = juce::jmin(area.getWidth(), static_cast<int>(2 * area.getHeight() * logoRatio));
    const int logoX = area.getX() + area.getWidth() - logoWidth;
    logoComponent->setBounds(logoX, area.getY(), logoWidth, area.getHeight());
    statusLabel->setBounds(area.getX(), area.getY(), area.getWidth() - logoWidth, area.getHeight());

    // A height of 33 gives text 19 high. The lower limit keeps the font height above zero when the
    // footer has no height.
    const auto textHeight = juce::jlimit(0.1f, 10000.0f, static_cast<float>(height) * statusHeightShare);
    statusLabel->setFont(font.withExtraKerningFactor(statusKerning).withHeight(textHeight));

    // A narrow footer puts the logo left of the quarter mark: nothing is left there.
    const int left = width / 4;
    // With a width of 1000 and that 232 logo, the child runs from 250 to 744, over the right part
    // of the status label.
    for (auto* child : getChildren())
        if (child->getComponentID() == contributedChildId)
            child->setBounds(left, 0, juce::jmax(0, logoX - left), height);
}

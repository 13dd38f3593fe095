/*
 * Paints the about picture above a version line, working out both positions from the content
 * bounds and the dialog font's height at each paint, so no layout is stored.
 */
#include "QMAboutModal.h"

#include "QMUpdateManager.h"

#include <QMFrameData.h>

QMAboutModal::QMAboutModal()
    : picture(
          juce::ImageCache::getFromMemory(QMFrameData::__ABOUTLOGO___png, QMFrameData::__ABOUTLOGO___pngSize))
{
}

juce::String QMAboutModal::getText()
{
    return juce::String("Orvani") + " v" + QMUpdateManager::runningVersion;
}

int QMAboutModal::getTextBaseline() const
{
    const auto area = getContentBounds();
    const auto lineHeight = getDialogFont().getHeight();
    // The minimum keeps the baseline from rising above the content's top when fewer than four
    // lines fit.
    return area.getBottom() - juce::jmin(area.getHeight(), static_cast<int>(4 * lineHeight));
}

// With line height 20 and content 300 by 400, text and gap take 100, then 40 goes at top and
// bottom, leaving 220; the width becomes 200, inset by 50.
juce::Rectangle<int> QMAboutModal::getPictureBounds() const
{
    auto area = getContentBounds();
    const auto lineHeight = getDialogFont().getHeight();
    area.removeFromBottom(static_cast<int>(4 * lineHeight));
    area.removeFromBottom(static_cast<int>(lineHeight));
    area = area.reduced(0, static_cast<int>(2 * lineHeight));
    const int width = juce::jmax(area.getWidth(), 0);
    const int pictureWidth = static_cast<int>(width * 2.0 / 3.0);
    return area.withX(area.getX() + (area.getWidth() - pictureWidth) / 2).withWidth(pictureWidth);
}

void QMAboutModal::paint(juce::Graphics& g)
{
    QMModal::paint(g);

    g.setFont(getDialogFont());
    g.setColour(textColour);
    g.drawMultiLineText(getText(), 0, getTextBaseline(), getWidth(), juce::Justification::centred);

    g.drawImage(picture, getPictureBounds().toFloat(), juce::RectanglePlacement::centred);
}

/*
 * Draws the menu's rows and turns mouse positions into entries. The processor's update state flows
 * through valueChanged into the first item, and paint then shows its text, icon and enabled flag.
 * Mouse events go through rowAt to hoveredIndex, which paint uses for the highlight and mouseDown
 * for choosing the action. paint and rowAt work out the row positions separately from the same
 * truncated metrics, so a change to one layout needs the same change in the other.
 */
#include "QMMenu.h"

#include "QMFonts.h"
#include "QMProcessor.h"
#include "QMUpdateManager.h"

#include <QMFrameData.h>

namespace
{
const juce::Colour backgroundColour{0xcc222222};
// Alpha is zero here because paint sets it for each row.
constexpr juce::uint32 entryColour = 0x00faf2e3;
constexpr juce::uint8 hoveredAlpha = 191;
constexpr juce::uint8 enabledAlpha = 128;
constexpr juce::uint8 disabledAlpha = 64;

juce::Image frameImage(const char* data, int size)
{
    return juce::ImageCache::getFromMemory(data, size);
}
} // namespace

QMMenu::QMMenu(QMProcessor& processorToUse)
    : globalMouseListener(std::make_unique<GlobalMouseListener<QMMenu>>(this)), processor(processorToUse),
      updateIcon(frameImage(QMFrameData::QMIconUpdate_png, QMFrameData::QMIconUpdate_pngSize)),
      updateAvailableIcon(frameImage(QMFrameData::QMHeaderUpdateNotification_png,
                                     QMFrameData::QMHeaderUpdateNotification_pngSize))
{
    // Built with the editor: on the message thread, or a host thread holding its lock.
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    items.push_back({updateIcon, "Network failed", {}, false});
    items.push_back(
        {frameImage(QMFrameData::QMIconManual_png, QMFrameData::QMIconManual_pngSize), "Manual", {}, true});
    items.push_back(
        {frameImage(QMFrameData::QMIconAbout_png, QMFrameData::QMIconAbout_pngSize), "About", {}, true});

    font = orvani::fontOf(orvani::interMediumTypeface(), static_cast<float>(fontHeight));

    // Referring before adding the listener triggers no callback, so valueChanged is called by hand
    // to bring the first entry up to date; items must be filled by then.
    updateState.referTo(processor.updateState);
    updateState.addListener(this);
    valueChanged(updateState);
}

QMMenu::~QMMenu()
{
    updateState.removeListener(this);
    juce::Desktop::getInstance().removeGlobalMouseListener(globalMouseListener.get());
}

void QMMenu::valueChanged(juce::Value& value)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    if (value.refersToSameSourceAs(updateState) && !items.empty())
    {
        // onClick is left alone, so an action set from outside survives every change of state.
        auto& entry = items.front();
        switch (static_cast<int>(value.getValue()))
        {
        case QMUpdateManager::upToDate:
            entry.text = "Up to date!";
            entry.icon = updateIcon;
            entry.enabled = false;
            break;
        case QMUpdateManager::updateAvailable:
            entry.text = "Update now!";
            entry.icon = updateAvailableIcon;
            entry.enabled = true;
            break;
        // Every value other than the two above, such as 0, ends up here.
        default:
            entry.text = "Network failed";
            entry.icon = updateIcon;
            entry.enabled = false;
            break;
        }
    }
    repaint();
}

void QMMenu::paint(juce::Graphics& g)
{
    const auto overlap = static_cast<int>(topOverlap);
    g.setColour(backgroundColour);
    g.fillRoundedRectangle(getLocalBounds().toFloat(), static_cast<float>(topOverlap));

    auto area = getLocalBounds();
    // Rows begin at y = 14 + 16 = 30, from 14.4 and 16.8 truncated.
    area.removeFromTop(overlap);
    area = area.reduced(static_cast<int>(marginX), static_cast<int>(marginY));

    const auto gap = static_cast<int>(itemInsetX);
    for (size_t i = 0; i < items.size(); ++i)
    {
        const auto& item = items[i];
        auto inner = area.removeFromTop(static_cast<int>(itemHeight))
                         .reduced(static_cast<int>(itemInsetX), static_cast<int>(itemInsetY));

        // Disabled is tested first, so a hovered disabled row stays at 64.
        const auto alpha = !item.enabled                         ? disabledAlpha
                           : static_cast<int>(i) == hoveredIndex ? hoveredAlpha
                                                                 : enabledAlpha;
        // The alpha also fades the icon, while the icon's own colours stay as they are.
        g.setColour(juce::Colour(entryColour).withAlpha(alpha));

        const int side = juce::jmin(inner.getWidth(), inner.getHeight());
        g.drawImageWithin(item.icon, inner.getX(), inner.getY(), side, inner.getHeight(),
                          juce::RectanglePlacement::centred, false);
        inner.removeFromLeft(side);
        inner.removeFromLeft(gap);

        g.setFont(font);
        g.drawText(item.text, inner.toFloat(), juce::Justification::centredLeft, true);
    }
}

int QMMenu::rowAt(double y) const noexcept
{
    const auto rowsTop = static_cast<int>(topOverlap) + static_cast<int>(marginY);
    const auto rowHeight = static_cast<int>(itemHeight);
    const auto count = static_cast<int>(items.size());
    const auto fromFirstRow = y - rowsTop;
    // With rows 84 high from y = 30, y = 114 gives 84 / 84 = row 1, and y = 282 gives 3, which is
    // no row. The test below zero is needed because the cast truncates towards zero: y = 29.5
    // would otherwise become row 0.
    if (fromFirstRow < 0.0 || fromFirstRow > static_cast<double>(count * rowHeight))
        return -1;
    // The bottom edge of the last row names no entry.
    const auto index = static_cast<int>(fromFirstRow / rowHeight);
    return index < count ? index : -1;
}

void QMMenu::setHoveredIndex(int index)
{
    // Moves within one row cause no repaint.
    if (index != hoveredIndex)
    {
        hoveredIndex = index;
        repaint();
    }
}

void QMMenu::mouseMove(const juce::MouseEvent& event)
{
    setHoveredIndex(rowAt(event.position.y));
}

void QMMenu::mouseExit(const juce::MouseEvent&)
{
    setHoveredIndex(-1);
}

void QMMenu::mouseDown(const juce::MouseEvent& event)
{
    // The row under the press counts, also when no move came before it.
    setHoveredIndex(rowAt(event.position.y));
    if (!event.mods.isLeftButtonDown())
        return;
    if (hoveredIndex >= 0 && hoveredIndex < static_cast<int>(items.size()))
    {
        // The action runs while item refers into items, so it must not add or remove entries.
        const auto& item = items[static_cast<size_t>(hoveredIndex)];
        if (item.enabled && item.onClick)
            item.onClick();
    }
}

void QMMenu::visibilityChanged()
{
    // Hidden by any other means than a press: nothing is left to close.
    if (!isVisible())
        juce::Desktop::getInstance().removeGlobalMouseListener(globalMouseListener.get());
}

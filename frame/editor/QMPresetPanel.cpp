/*
 * Builds the preset strip and connects its controls to the preset manager. Clicks on the arrows
 * and the heart become manager calls, and the label reports back through onRefresh whenever it has
 * recomputed its text. The heart is then set from the manager's answer, so its toggle state is a
 * display of the manager's data and not a record of its own.
 */
#include "QMPresetPanel.h"

#include "QMPresetManager.h"

#include <QMFrameData.h>

namespace
{
// Goes through JUCE's image cache, so another panel can reuse a decoded image that is still
// cached.
juce::Image frameImage(const void* data, int size)
{
    return juce::ImageCache::getFromMemory(data, size);
}
} // namespace

ArrowUp::ArrowUp() : image(frameImage(QMFrameData::QMIconArrowUp_png, QMFrameData::QMIconArrowUp_pngSize))
{
    // One picture serves for normal, hover and pressed.
    showImages(image, image, image);
}

ArrowUp::~ArrowUp() = default;

ArrowDown::ArrowDown()
    : image(frameImage(QMFrameData::QMIconArrowDown_png, QMFrameData::QMIconArrowDown_pngSize))
{
    showImages(image, image, image);
}

ArrowDown::~ArrowDown() = default;

// The picture follows the toggle state, so setting that state is all it takes to switch hearts.
FavouriteButton::FavouriteButton()
    : heartSolid(
          frameImage(QMFrameData::QMHeaderIconHeartSolid_png, QMFrameData::QMHeaderIconHeartSolid_pngSize)),
      heartOutline(frameImage(QMFrameData::QMHeaderIconHeartOutline_png,
                              QMFrameData::QMHeaderIconHeartOutline_pngSize))
{
    setToggleable(true);
    setClickingTogglesState(true);
    setToggleState(false, juce::dontSendNotification);
    // The framework draws the down image while pressed and while toggled on.
    showImages(heartOutline, heartOutline, heartSolid);
}

FavouriteButton::~FavouriteButton() = default;

QMPresetPanel::QMPresetPanel(QMPresetManager& manager)
    : background(frameImage(QMFrameData::QMHeaderPresetBG_png, QMFrameData::QMHeaderPresetBG_pngSize)),
      presetLabel(manager), presetManager(manager)
{
    arrowUp.onClick = [this]
    {
        // Read at each press, so the latest menu pick decides: one from "Favourites" sets the
        // flag, while a factory or user preset or the load command clears it.
        if (presetLabel.favouritesMode)
            presetManager.previousFavourite();
        else
            presetManager.previousPreset();
    };
    arrowDown.onClick = [this]
    {
        if (presetLabel.favouritesMode)
            presetManager.nextFavourite();
        else
            presetManager.nextPreset();
    };
    // Runs after the click has flipped the toggle. With no preset loaded there is nothing to mark,
    // so the click only resets the heart.
    favouriteButton.onClick = [this]
    {
        if (isPresetLoaded())
        {
            if (favouriteButton.getToggleState())
                presetManager.addCurrentToFavourites();
            else
                presetManager.removeCurrentFromFavourites();
        }
        // Asks the manager again instead of keeping the flipped toggle, so the heart shows what
        // was really stored.
        showFavouriteState();
    };
    // After every refresh, not only when the text changes: another preset may carry the same name.
    presetLabel.onRefresh = [this] { showFavouriteState(); };
    // The label already refreshed itself in its own constructor, before onRefresh was set, so the
    // first state has to be fetched here.
    showFavouriteState();

    addAndMakeVisible(favouriteButton);
    addAndMakeVisible(arrowUp);
    addAndMakeVisible(arrowDown);
    addAndMakeVisible(presetLabel);
}

QMPresetPanel::~QMPresetPanel() = default;

// Goes by the preset's path, whereas the label's text goes by its name. The lock is released on
// return.
bool QMPresetPanel::isPresetLoaded() const
{
    const juce::ScopedLock lock(presetManager.stateLock); // a host may be restoring the state
    return presetManager.presetPath.toString().isNotEmpty();
}

void QMPresetPanel::showFavouriteState()
{
    const auto favourite = isPresetLoaded() && presetManager.isCurrentPresetFavourite();
    // A notification would run onClick and so add or remove a favourite as if the user had pressed
    // the heart.
    favouriteButton.setToggleState(favourite, juce::dontSendNotification);
}

void QMPresetPanel::paint(juce::Graphics& g)
{
    g.setOpacity(1.0f);
    g.drawImage(background, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}

void QMPresetPanel::resized()
{
    // Fixed proportions of the height, each product truncated toward zero.
    const auto h = static_cast<double>(getHeight());
    // For a height of 64: side 84, inset 14 (from 14.4), gap 3 (from 3.6) and trim 1.
    const auto side = static_cast<int>(h * 1.3125);
    const auto inset = static_cast<int>(h * (0.3 * 0.75));
    const auto gap = static_cast<int>(h * (0.075 * 0.75));
    const auto trim = static_cast<int>(h * 0.015625);

    auto area = getLocalBounds();
    favouriteButton.setBounds(area.removeFromLeft(side).reduced(inset));

    auto arrows = area.removeFromRight(side).withTrimmedBottom(trim);
    // At height 64 the arrows share 63 pixels: the lower takes 31 and the upper the remaining 32,
    // and each gives up 3 where they meet, leaving 28 and 29.
    const auto half = arrows.getHeight() / 2;
    arrowDown.setBounds(arrows.removeFromBottom(half).withTrimmedTop(gap));
    arrowUp.setBounds(arrows.withTrimmedBottom(gap));

    // The label gets the width left between heart and arrows. A new size makes it rescale its
    // fonts and refresh, which also updates the heart through onRefresh.
    presetLabel.setBounds(area.reduced(inset, 0));
}

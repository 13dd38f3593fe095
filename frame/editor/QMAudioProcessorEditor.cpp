#include "QMAudioProcessorEditor.h"

#include "QMProcessor.h"
#include "QMSettings.h"

#include <cmath>

namespace
{
constexpr double frameHeightFactor = 1.0875;
} // namespace

QMAudioProcessorEditor::QMAudioProcessorEditor(QMProcessor& owner, juce::AudioProcessorEditor& content)
    : juce::AudioProcessorEditor(owner), baseWidth(content.getWidth()),
      baseHeight(static_cast<int>(content.getHeight() * frameHeightFactor)),
      component(owner, content, frameHeightFactor), settings(&owner.settings)
{
    addAndMakeVisible(component);

    if (auto* limits = getConstrainer())
    {
        // One divisor for both minima and the largest width the height limit allows: at the fixed
        // aspect ratio no other limits can all be reached (450 x 497 to 1199 x 1326 for the
        // device face).
        const auto maxHeight = 2 * baseHeight / 3;
        const auto maxWidth =
            juce::jmin(2 * baseWidth / 3,
                       static_cast<int>(static_cast<juce::int64>(maxHeight) * baseWidth / baseHeight));
        limits->setFixedAspectRatio(static_cast<double>(baseWidth) / baseHeight);
        limits->setSizeLimits(baseWidth / 4, baseHeight / 4, maxWidth, maxHeight);
    }

    const auto window = windowBoundsFor(baseWidth, baseHeight, orvani::readSizeRatio(*settings));
    setResizable(true, true);
    setSize(window.getWidth(), window.getHeight());
}

QMAudioProcessorEditor::~QMAudioProcessorEditor()
{
    stopTimer();
    saveSizeRatio();
    orvani::saveSettings(*settings);
    // JUCE offers no way to reach only the menus this editor opened: every open popup menu of
    // the process closes (another editor's open menu ends as if dismissed).
    juce::PopupMenu::dismissAllActiveMenus();
}

juce::Rectangle<int> QMAudioProcessorEditor::windowBoundsFor(int width, int height, double ratio) noexcept
{
    return {static_cast<int>(std::lround(width * ratio)), static_cast<int>(std::lround(height * ratio))};
}

void QMAudioProcessorEditor::resized()
{
    const auto scale = static_cast<float>(getWidth()) / static_cast<float>(baseWidth);
    if (scale > 0.0f)
    {
        // A drag resizes many times a second: the file is written once it rests.
        unsavedRatio = scale;
        startTimer(saveDelayMs);
        component.setTransform(juce::AffineTransform::scale(scale));
    }
    component.setBounds(0, 0, baseWidth, baseHeight);
}

void QMAudioProcessorEditor::timerCallback()
{
    stopTimer();
    saveSizeRatio();
}

void QMAudioProcessorEditor::saveSizeRatio()
{
    if (!unsavedRatio.has_value())
        return;
    orvani::saveSizeRatio(*settings, *unsavedRatio);
    unsavedRatio.reset();
}

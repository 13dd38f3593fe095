#include "QMAudioProcessorEditor.h"

#include "QMProcessor.h"
#include "QMSettings.h"

#include <cmath>

namespace
{
constexpr double frameHeightFactor = 1.0875;
// The bars' colour, for the band a window of another aspect ratio leaves beside the frame.
const juce::Colour bandColour{0xff222222};
} // namespace

QMAudioProcessorEditor::QMAudioProcessorEditor(QMProcessor& owner, juce::AudioProcessorEditor& content)
    : juce::AudioProcessorEditor(owner), baseWidth(content.getWidth()),
      baseHeight(static_cast<int>(content.getHeight() * frameHeightFactor)),
      component(owner, content, frameHeightFactor), settings(&owner.settings)
{
    addAndMakeVisible(component);

    // One divisor for both minima and the largest width the height limit allows: at the fixed
    // aspect ratio no other limits can all be reached (450 x 497 to 1199 x 1326 for the device
    // face).
    const auto maxHeight = 2 * baseHeight / 3;
    const auto maxWidth = juce::jmin(
        2 * baseWidth / 3, static_cast<int>(static_cast<juce::int64>(maxHeight) * baseWidth / baseHeight));
    fitting.baseWidth = baseWidth;
    fitting.baseHeight = baseHeight;
    fitting.setFixedAspectRatio(static_cast<double>(baseWidth) / baseHeight);
    fitting.setSizeLimits(baseWidth / 4, baseHeight / 4, maxWidth, maxHeight);
    setConstrainer(&fitting);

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

float QMAudioProcessorEditor::FittingConstrainer::scaleFor(int width, int height) const noexcept
{
    if (baseWidth <= 0 || baseHeight <= 0 || width <= 0 || height <= 0)
        return 0.0f;
    const auto bw = static_cast<float>(baseWidth);
    const auto bh = static_cast<float>(baseHeight);
    const auto fit = juce::jmin(static_cast<float>(width) / bw, static_cast<float>(height) / bh);
    const auto largest =
        juce::jmin(static_cast<float>(getMaximumWidth()) / bw, static_cast<float>(getMaximumHeight()) / bh);
    return juce::jmin(fit, largest);
}

void QMAudioProcessorEditor::FittingConstrainer::checkBounds(juce::Rectangle<int>& bounds,
                                                             const juce::Rectangle<int>&,
                                                             const juce::Rectangle<int>&,
                                                             bool isStretchingTop, bool isStretchingLeft,
                                                             bool, bool)
{
    const auto smallest = juce::jmax(static_cast<float>(getMinimumWidth()) / static_cast<float>(baseWidth),
                                     static_cast<float>(getMinimumHeight()) / static_cast<float>(baseHeight));
    const auto scale = juce::jmax(smallest, scaleFor(bounds.getWidth(), bounds.getHeight()));
    const auto size = windowBoundsFor(baseWidth, baseHeight, static_cast<double>(scale));
    // The edge being dragged moves; the opposite one stays.
    const auto x = isStretchingLeft ? bounds.getRight() - size.getWidth() : bounds.getX();
    const auto y = isStretchingTop ? bounds.getBottom() - size.getHeight() : bounds.getY();
    bounds = {x, y, size.getWidth(), size.getHeight()};
}

float QMAudioProcessorEditor::fittedScale(int width, int height) const noexcept
{
    return fitting.scaleFor(width, height);
}

juce::Rectangle<float> QMAudioProcessorEditor::shownArea() const noexcept
{
    const auto scale = fittedScale(getWidth(), getHeight());
    const auto width = static_cast<float>(baseWidth) * scale;
    const auto height = static_cast<float>(baseHeight) * scale;
    // Centred on whole pixels, so that the frame's pictures land on the pixel grid as they do
    // in a window of the frame's own aspect ratio.
    const auto x = std::floor((static_cast<float>(getWidth()) - width) / 2.0f);
    const auto y = std::floor((static_cast<float>(getHeight()) - height) / 2.0f);
    return {juce::jmax(0.0f, x), juce::jmax(0.0f, y), width, height};
}

void QMAudioProcessorEditor::paint(juce::Graphics& g)
{
    // Only the band beside the frame: the frame covers the rest.
    const auto area = shownArea();
    g.excludeClipRegion(juce::Rectangle<int>::leftTopRightBottom(
        static_cast<int>(std::ceil(area.getX())), static_cast<int>(std::ceil(area.getY())),
        static_cast<int>(std::floor(area.getRight())), static_cast<int>(std::floor(area.getBottom()))));
    if (!g.isClipEmpty())
        g.fillAll(bandColour);
}

void QMAudioProcessorEditor::resized()
{
    const auto scale = fittedScale(getWidth(), getHeight());
    if (scale > 0.0f)
    {
        // A drag resizes many times a second: the file is written once it rests.
        unsavedRatio = scale;
        startTimer(saveDelayMs);
        const auto area = shownArea();
        component.setTransform(juce::AffineTransform::scale(scale).translated(area.getX(), area.getY()));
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

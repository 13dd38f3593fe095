/*
 * Builds and draws the device's screen: captioned value bars, two indicators and one visualiser
 * per card, clipped by a mask image and covered by scanlines. The constructor creates the children
 * and the scanline overlay, and resized() places them from the rectangles that layoutFor()
 * computes. updateControlsForEffect() then fits bars, captions and visualisers to the selected
 * card; until it runs, the visualisers stay hidden. Painting reads the layout and captions those
 * steps leave behind, first the screen under the children, then the scanlines over them. A
 * visualiser paints the screen behind itself by calling back into paintBehind().
 */
#include "CRTComponent.h"

#include "CardControls.h"
#include "EditorImages.h"
#include "ParameterTables.h"
#include "PluginProcessor.h"
#include "Visualisers.h"

#include <BinaryData.h>

#include <algorithm>
#include <cmath>

namespace
{
using orvani::parameterId;

// Per card (none, Notches, Singularity, Death Flange, Canyon, Micro Pitch Shift): WHEEL, KNOB1 to
// KNOB4.
const std::array<std::array<const char*, 5>, 6> captionTable{{
    {"<-->", "<-->", "<-->", "<-->", "<-->"},
    {"SPEED", "FDBK", "Q", "GAIN", "MIX"},
    {"SPEED", "DEPTH", "SPAGH.", "SHIFT", "WET"},
    {"SPEED", "DEPTH", "DECAY", "GAIN", "MIX"},
    {"SIZE", "PRE DLY", "FLOW", "GAIN", "MIX"},
    {"MIX", "SHIFT", "HAAS", "DLY L", "DLY R"},
}};

// A visualiser of the screen, given what lies under it there.
template <typename Vis> std::unique_ptr<juce::Component> placedOn(CRTComponent& screen, PluginProcessor& p)
{
    auto vis = std::make_unique<Vis>(p);
    // The closure refers to the visualiser itself, not to the local pointer, so the reference
    // still holds once ownership has moved to the caller. The screen is only captured here, not
    // used, since its constructor is still running.
    vis->paintUnder = [&screen, &child = *vis](juce::Graphics& g) { return screen.paintBehind(g, child); };
    return vis;
}
} // namespace

// The visualisers must stand in card order without "none": card 1 is at index 0, card 5 at index
// 4. getVisualiser() and updateControlsForEffect() both count on that offset.
CRTComponent::CRTComponent(PluginProcessor& p)
    : processor(p), maskImage(orvani::softwareImage(BinaryData::crtMask_png, BinaryData::crtMask_pngSize)),
      scanlineImage(orvani::softwareImage(BinaryData::scanlines_png, BinaryData::scanlines_pngSize)),
      wheelBar(*p.apvts, parameterId(orvani::wheelPosition), &p),
      knob1Bar(*p.apvts, parameterId(orvani::knob1Position), &p),
      knob2Bar(*p.apvts, parameterId(orvani::knob2Position), &p),
      knob3Bar(*p.apvts, parameterId(orvani::knob3Position), &p),
      knob4Bar(*p.apvts, parameterId(orvani::knob4Position), &p),
      bypassIndicator(*p.apvts, parameterId(orvani::bypassPosition), &p),
      switchIndicator(*p.apvts, parameterId(orvani::switchPosition), &p),
      frameImage(orvani::softwareImage(BinaryData::Frame_png, BinaryData::Frame_pngSize)),
      visualisers{placedOn<OrvaniVis>(*this, p), placedOn<SingularityVis>(*this, p),
                  placedOn<FlangeVis>(*this, p), placedOn<CanyonVis>(*this, p),
                  placedOn<MicroShiftVis>(*this, p)}
{
    for (auto* c : std::initializer_list<juce::Component*>{&bypassIndicator, &switchIndicator, &wheelBar,
                                                           &knob1Bar, &knob2Bar, &knob3Bar, &knob4Bar})
        addAndMakeVisible(c);

    wheelBar.setSliderStyle(juce::Slider::LinearBar);
    knob1Bar.setSliderStyle(juce::Slider::LinearBar);
    for (auto* bar : {&knob2Bar, &knob3Bar, &knob4Bar})
        bar->setSliderStyle(juce::Slider::LinearBarVertical);
    // JUCE sets all text box properties in one call, so the bar's current values are handed back
    // and only the position changes to none.
    for (auto* bar : getValueBars())
        bar->setTextBoxStyle(juce::Slider::NoTextBox, bar->isTextBoxEditable(), bar->getTextBoxWidth(),
                             bar->getTextBoxHeight());

    // Each paints what lies under it into its still picture (placedOn gives it paintBehind).
    for (auto& vis : visualisers)
    {
        // JUCE does not paint a parent where an opaque child covers it, so the visualiser has to
        // fill its whole area, screen background included.
        vis->setOpaque(true);
        // Added without being shown, and after the bars, so a visible visualiser lies above them
        // wherever they overlap.
        addChildComponent(*vis);
    }

    // Made once at the mask's size, not the component's, so resizing does not rebuild it.
    scanlineOverlay = makeScanlineOverlay(scanlineImage, maskImage.getWidth(), maskImage.getHeight());
}

CRTComponent::~CRTComponent() = default;

// The order is WHEEL, then KNOB1 to KNOB4, the same as the layout's columns and the captions;
// resized() pairs them by index.
std::array<CRTValueBar*, 5> CRTComponent::getValueBars() noexcept
{
    return {&wheelBar, &knob1Bar, &knob2Bar, &knob3Bar, &knob4Bar};
}

// Returns null for no card. The screen keeps ownership of the visualiser.
juce::Component* CRTComponent::getVisualiser(int card) const noexcept
{
    if (orvani::cardFromNumber(card) == orvani::Card::none)
        return nullptr;
    return visualisers[static_cast<size_t>(card - 1)].get();
}

//==============================================================================
CRTComponent::Layout CRTComponent::layoutFor(int width, int height)
{
    Layout l;
    // With a height of 1000 the strip is 240 high and starts at 740, leaving 20 pixels below it.
    const int s = std::min(240, height);
    const int y = height - s - 20;
    l.strip = {0, y, width, s};

    // The columns are cut from left to right and need a width of 1410 in full. A narrower strip
    // shortens the last ones: at 1200, column 3 keeps 130 pixels and column 4 none.
    auto rest = l.strip;
    rest.removeFromLeft(20);
    l.bypass = rest.removeFromLeft(100);
    l.switchArea = rest.removeFromLeft(100);
    rest.removeFromLeft(70);
    l.columns[0] = rest.removeFromLeft(320);
    rest.removeFromLeft(70);
    l.columns[1] = rest.removeFromLeft(160);
    rest.removeFromLeft(50);
    l.columns[2] = rest.removeFromLeft(160);
    rest.removeFromLeft(20);
    l.columns[3] = rest.removeFromLeft(160);
    rest.removeFromLeft(20);
    l.columns[4] = rest.removeFromLeft(160);
    // Widened only after all columns are cut, so the others do not move; the extra 20 pixels on
    // each side come out of the gaps.
    l.columns[1] = {l.columns[1].getX() - 20, l.columns[1].getY(), l.columns[1].getWidth() + 40,
                    l.columns[1].getHeight()};

    // Top of the captions: for a strip of 240 at 740 this is 180 + 740 - 20 = 900, which leaves 80
    // pixels for the text. In a strip under 27 pixels high it can rise above y, hence the min and
    // max below.
    const int c = static_cast<int>(0.75 * s + y - 20.0);
    for (size_t i = 0; i < 5; ++i)
    {
        const auto& col = l.columns[i];
        l.captions[i] = {col.getX(), c, col.getWidth(), std::max(0, y + s - c)};
        auto slider =
            juce::Rectangle<int>(col.getX(), std::min(y, c), col.getWidth(), std::max(0, c - y)).expanded(3);
        // The two horizontal bars also grow sideways. In the same example the first column, 290 to
        // 610, gives a slider from 277 to 623, and 722 to 918 vertically.
        slider = i < 2 ? slider.expanded(10, 15) : slider.expanded(0, 15);
        l.sliders[i] = slider;
    }
    l.visualiser = {67, 61, 1331, 754};
    return l;
}

void CRTComponent::updateLayout()
{
    layout = layoutFor(getWidth(), getHeight());
}

void CRTComponent::resized()
{
    // Has to come first, as the bounds set below are read from the layout.
    updateLayout();
    under.forget();
    over.forget();
    bypassIndicator.setBounds(layout.bypass);
    switchIndicator.setBounds(layout.switchArea);
    const auto bars = getValueBars();
    for (size_t i = 0; i < bars.size(); ++i)
        bars[i]->setBounds(layout.sliders[i]);
    for (auto& vis : visualisers)
        if (vis != nullptr)
            vis->setBounds(layout.visualiser);
}

//==============================================================================
void CRTComponent::updateControlsForEffect()
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    const auto card = processor.selectedCard();
    orvani::showCardOnControls(*processor.apvts, card,
                               {&wheelBar, &knob1Bar, &knob2Bar, &knob3Bar, &knob4Bar}, bypassIndicator,
                               switchIndicator);

    const auto row = static_cast<size_t>(orvani::cardNumber(card));

    bool changed = false;
    for (size_t i = 0; i < captions.size(); ++i)
    {
        const juce::String caption(captionTable[row][i]);
        changed = changed || caption != captions[i];
        captions[i] = caption;
    }

    // Card 0 matches no index, so every visualiser is hidden.
    for (size_t i = 0; i < visualisers.size(); ++i)
        if (visualisers[i] != nullptr)
            visualisers[i]->setVisible(static_cast<int>(i) + 1 == orvani::cardNumber(card));

    // Only a change of captions repaints: the face also refreshes with the card unchanged (when
    // the chooser shows or hides, when SWITCH changes).
    if (changed)
    {
        // No two rows of captionTable are alike, so each card change gets here. The kept picture
        // holds the old captions and must go before the repaint.
        under.forget();
        repaint();
    }
}

//==============================================================================
void CRTComponent::paint(juce::Graphics& g)
{
    under.draw(g, getWidth(), getHeight(), [this](juce::Graphics& lg) { paintScreen(lg); });
}

// Runs after the children are painted, so the scanlines also cover the bars and the opaque
// visualiser.
void CRTComponent::paintOverChildren(juce::Graphics& g)
{
    over.draw(g, getWidth(), getHeight(), [this](juce::Graphics& lg) { paintScanlines(lg); });
}

void CRTComponent::paintScreen(juce::Graphics& g)
{
    using namespace orvani::screen;
    g.reduceClipRegion(maskImage, juce::AffineTransform());

    g.setColour(green().darker(0.9f).withAlpha(0.4f));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 35.0f);
    g.drawImage(frameImage, layout.visualiser.toFloat(), juce::RectanglePlacement::stretchToFit);

    g.setColour(textColour());
    g.setFont(font(36.0f, 0.075f));
    // Three passes over all captions, so that no glow or edge is painted over a neighbour's
    // finished text.
    for (size_t i = 0; i < captions.size(); ++i)
        captionGlow.render(g, captions[i], layout.captions[i].toFloat(), juce::Justification::centred);
    for (size_t i = 0; i < captions.size(); ++i)
        captionEdge.render(g, captions[i], layout.captions[i].toFloat(), juce::Justification::centred);
    for (size_t i = 0; i < captions.size(); ++i)
        g.drawText(captions[i], layout.captions[i], juce::Justification::centred, false);
}

// The child must be a direct child, since its position is taken as screen coordinates. Returns
// what the layer beneath reported, not whether the screen itself covered the area.
bool CRTComponent::paintBehind(juce::Graphics& g, const juce::Component& child)
{
    const juce::Graphics::ScopedSaveState saved(g);
    // From the child's coordinates to the screen's: for a child at (67, 61), screen point (67, 61)
    // lands on its top left corner.
    g.setOrigin(-child.getPosition());
    bool covered = false;
    {
        // Keeps clip or origin changes made by the layer beneath away from paintScreen().
        const juce::Graphics::ScopedSaveState underSaved(g);
        covered = orvani::paintUnder(paintUnder, g);
    }
    paintScreen(g);
    return covered;
}

void CRTComponent::paintScanlines(juce::Graphics& g)
{
    g.reduceClipRegion(maskImage, juce::AffineTransform());
    g.drawImageAt(scanlineOverlay, 0, 0);
}

//==============================================================================
juce::Image CRTComponent::makeScanlineOverlay(const juce::Image& scanlines, int width, int height)
{
    if (!scanlines.isValid() || width <= 0 || height <= 0)
        return {};

    // The stretched pattern (nearest pixel, as a low-quality rescale picks it) lies centred on
    // the screen and overhangs it; only the screen's part, plus what the blur reaches, is made.
    const auto source = scanlines.convertedToFormat(juce::Image::ARGB);
    const int stretchedWidth = 2 * source.getWidth(), stretchedHeight = 3 * source.getHeight();
    const int left = (width - stretchedWidth) / 2, top = (height - stretchedHeight) / 2;
    const int margin = static_cast<int>(QMBlur::gaussianWeights(scanlineBlurRadius).size() / 2);

    juce::Image overlay(juce::Image::ARGB, width + 2 * margin, height + 2 * margin, true,
                        juce::SoftwareImageType());
    {
        const juce::Image::BitmapData from(source, juce::Image::BitmapData::readOnly);
        juce::Image::BitmapData to(overlay, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < to.height; ++y)
        {
            const int sy = y - margin - top;
            // Tested before the division: -1 / 3 is 0 in C++, which would repeat the first row
            // above the pattern. Skipped rows stay transparent.
            if (sy < 0 || sy >= stretchedHeight)
                continue;
            const auto* fromRow = reinterpret_cast<const juce::uint32*>(from.getLinePointer(sy / 3));
            auto* toRow = reinterpret_cast<juce::uint32*>(to.getLinePointer(y));
            for (int x = 0; x < to.width; ++x)
            {
                // With a screen 1000 wide and a source 600 wide, left is -100, so screen column 0
                // reads stretched column 100, source column 50.
                const int sx = x - margin - left;
                if (sx >= 0 && sx < stretchedWidth)
                    toRow[x] = fromRow[sx / 2];
            }
        }
    }
    overlay.multiplyAllAlphas(0.1f);
    QMBlur::gaussian(overlay, scanlineBlurRadius);
    // Cuts the margin off after the blur, so the screen's edges are blurred with the pattern
    // beyond them.
    return overlay.getClippedImage({margin, margin, width, height});
}

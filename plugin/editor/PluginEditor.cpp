/*
 * Builds the device face, lays it out in fixed face coordinates and keeps it in step with the
 * selected card. A change of the processor's selection and the chooser showing or hiding both lead
 * to one refresh of controls, wheel steps, layout and painting. The card is read from the
 * processor at each update, so no copy of it is stored here. The face's own paint and the screen's
 * painter share one background routine. A static step decodes the embedded pictures on several
 * threads and needs no editor.
 */
#include "PluginEditor.h"

#include "CardControls.h"
#include "EditorImages.h"
#include "HelpTexts.h"
#include "ParameterTables.h"
#include "PluginProcessor.h"

#include <BinaryData.h>
#include <QMFrameData.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace
{
using orvani::Card;
using orvani::parameterId;
using orvani::softwareImage;

const juce::Rectangle<int> screenBounds{170, 117, 1470, 1125};
const juce::Rectangle<int> wheelBounds{450, 1403, 317, 111};
const juce::Rectangle<int> knobBounds[4] = {
    {881, 1388, 102, 105}, {1070, 1388, 102, 105}, {1261, 1388, 102, 105}, {1449, 1388, 102, 105}};
const juce::Rectangle<int> bypassBounds{175, 1399, 86, 122};
const juce::Rectangle<int> modeBounds{270, 1398, 86, 122};
// The clickable area starts at the slot picture's corner and reaches to x 1281 and y 1705, so the
// eject picture's origin lies inside it. Move the three together, or clicks no longer match the
// drawing.
const juce::Rectangle<int> ejectAreaBounds{558, 1557, 723, 148};
const juce::Point<int> slotOrigin{558, 1557};
const juce::Point<int> ejectOrigin{1181, 1586};
} // namespace

PluginEditor::PluginEditor(PluginProcessor& p)
    : juce::AudioProcessorEditor(p), pluginProcessor(p), keepPictures(),
      background(softwareImage(BinaryData::Orvani_BG_png, BinaryData::Orvani_BG_pngSize)),
      slotPictures{
          softwareImage(BinaryData::quillkininsert_png, BinaryData::quillkininsert_pngSize),
          softwareImage(BinaryData::Singularity_insert_png, BinaryData::Singularity_insert_pngSize),
          softwareImage(BinaryData::Death_flange_insert_png, BinaryData::Death_flange_insert_pngSize),
          softwareImage(BinaryData::Canyon_insert_png, BinaryData::Canyon_insert_pngSize),
          softwareImage(BinaryData::Micro_Pitch_shift_insert_png,
                        BinaryData::Micro_Pitch_shift_insert_pngSize)},
      slotMask(softwareImage(BinaryData::Maskinsert_png, BinaryData::Maskinsert_pngSize)),
      knob1(*p.apvts, parameterId(orvani::knob1Position), &p),
      knob2(*p.apvts, parameterId(orvani::knob2Position), &p),
      knob3(*p.apvts, parameterId(orvani::knob3Position), &p),
      knob4(*p.apvts, parameterId(orvani::knob4Position), &p),
      wheel(*p.apvts, parameterId(orvani::wheelPosition), &p),
      bypassSwitch(*p.apvts, parameterId(orvani::bypassPosition), &p),
      modeSwitch(*p.apvts, parameterId(orvani::switchPosition), &p), ejectArea(&p), screen(p), chooser(p),
      ejectPicture(softwareImage(BinaryData::Switch_eject_png, BinaryData::Switch_eject_pngSize)),
      ejectMask(softwareImage(BinaryData::Switch_eject_mask_png, BinaryData::Switch_eject_mask_pngSize))
{
    addAndMakeVisible(screen);
    // The screen paints in its own coordinates, so the origin shifts by (-170, -117) and
    // drawBackground can go on working in face coordinates. Returning true promises that the
    // background covers the screen's whole bounds.
    screen.paintUnder = [this](juce::Graphics& g)
    {
        g.setOrigin(-screen.getPosition());
        drawBackground(g);
        return true;
    };
    for (auto* c : std::initializer_list<juce::Component*>{&wheel, &knob1, &knob2, &knob3, &knob4,
                                                           &bypassSwitch, &modeSwitch, &ejectArea})
        addAndMakeVisible(*c);
    addChildComponent(chooser);

    ejectArea.setMouseCursor(juce::MouseCursor::PointingHandCursor);
    ejectArea.onClick = [this] { chooser.setVisible(true); };
    modeSwitch.onStateChange = [this]
    {
        updateWheelMode();
        screen.repaint();
        triggerAsyncUpdate();
    };

    updateControlsForEffect();
    updateWheelMode();

    pluginProcessor.selectionChanged.addChangeListener(this);
    chooser.addComponentListener(this);

    setSize(faceWidth, faceHeight);
    resized();
}

PluginEditor::~PluginEditor()
{
    // Callbacks into the editor are cut off first: a pending update, then the two listener
    // registrations. The processor outlives its editor and would otherwise keep a pointer to a
    // destroyed listener.
    cancelPendingUpdate();
    chooser.removeComponentListener(this);
    pluginProcessor.selectionChanged.removeChangeListener(this);
    // Children go in reverse order of their adding, before the pictures are released.
    removeChildComponent(&chooser);
    for (auto* c : std::initializer_list<juce::Component*>{&ejectArea, &modeSwitch, &bypassSwitch, &knob4,
                                                           &knob3, &knob2, &knob1, &wheel, &screen})
        removeChildComponent(c);
}

void PluginEditor::decodePicturesAhead()
{
    std::vector<std::pair<const char*, int>> pictures;
    const auto collect = [&pictures](const char* const* names, int count, auto lookup)
    {
        for (int i = 0; i < count; ++i)
        {
            int size = 0;
            const juce::String name(names[i]);
            if (const auto* data = lookup(names[i], size); data != nullptr && name.endsWith("_png"))
                pictures.emplace_back(data, size);
        }
    };
    collect(BinaryData::namedResourceList, BinaryData::namedResourceListSize, BinaryData::getNamedResource);
    collect(QMFrameData::namedResourceList, QMFrameData::namedResourceListSize,
            QMFrameData::getNamedResource);
    // What an editor opened within the last minute decoded is still kept.
    auto& keeper = orvani::PictureKeeper::get();
    // The list is copied into the lambda before the kept pictures are erased from it, so keep()
    // later passes the full set to the keeper, not just what was decoded now.
    const auto keep = [&keeper, all = pictures]
    {
        for (const auto& [data, size] : all)
            keeper.picture(data, size);
    };
    pictures.erase(std::remove_if(pictures.begin(), pictures.end(),
                                  [&keeper](const auto& picture) { return keeper.isKept(picture.first); }),
                   pictures.end());
    if (pictures.empty())
        return;
    // The largest first, so that none of them starts last.
    std::sort(pictures.begin(), pictures.end(),
              [](const auto& a, const auto& b) { return a.second > b.second; });

    // The smallest one here first: the cache and its release timer come into being on this
    // thread, before any other thread adds to it.
    juce::ImageCache::getFromMemory(pictures.back().first, pictures.back().second);
    // The last entry is already decoded, so the threads share the indices below it: 0 to 10 for 12
    // pictures. With one picture the count is 0 and the loops end at once.
    const auto count = pictures.size() - 1;
    std::atomic<size_t> next{0};
    const auto decode = [&]
    {
        // fetch_add hands each index to exactly one thread. The vector isn't changed while the
        // threads run, so reading it needs no lock.
        for (auto i = next.fetch_add(1); i < count; i = next.fetch_add(1))
            juce::ImageCache::getFromMemory(pictures[i].first, pictures[i].second);
    };
    // This thread decodes as well, so it counts as one of at most eight: 4 processors give 3
    // helpers, 16 give 7, and 1 gives none.
    const auto helpers = static_cast<size_t>(juce::jlimit(1, 8, juce::SystemStats::getNumCpus()) - 1);
    std::vector<std::thread> threads;
    threads.reserve(helpers);
    for (size_t t = 0; t < helpers; ++t)
        threads.emplace_back(decode);
    decode();
    // The threads use this function's local variables by reference, so they must have ended before
    // it returns.
    for (auto& thread : threads)
        thread.join();
    keep();
}

std::array<juce::String, 7> PluginEditor::helpTextsFor(int card)
{
    std::array<juce::String, 7> texts;
    // Unknown numbers become Card::none first, which keeps the index inside the table. The rows
    // are indexed by the card number itself, unlike slotPictures, which begins at card 1.
    const auto& row = orvani::helpTexts[orvani::cardNumber(orvani::cardFromNumber(card))];
    for (size_t i = 0; i < texts.size(); ++i)
        texts[i] = row[i];
    return texts;
}

const juce::Image& PluginEditor::slotPictureFor(int card) const noexcept
{
    static const juce::Image none;
    const auto valid = orvani::cardFromNumber(card);
    return valid == Card::none ? none : slotPictures[static_cast<size_t>(orvani::cardNumber(valid) - 1)];
}

void PluginEditor::drawBackground(juce::Graphics& g)
{
    // The picture is 1837 rows high; it overhangs the face equally at top and bottom.
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (scale >= 1.0f || !(scale > 0.0f))
    {
        g.drawImage(background, getLocalBounds().toFloat(), juce::RectanglePlacement::doNotResize);
        return;
    }

    // Sizes are rounded up so that a partial last row or column still fits: at scale 0.5 the 1837
    // rows need 918.5 and get 919.
    const auto& scaledBackground =
        keptBackground.atScale(scale, static_cast<int>(std::ceil(background.getWidth() * scale)),
                               static_cast<int>(std::ceil(background.getHeight() * scale)),
                               [this, scale](juce::Graphics& picture)
                               {
                                   picture.addTransform(juce::AffineTransform::scale(scale));
                                   picture.drawImageAt(background, 0, 0);
                               });

    // Drawn back through the inverse scale, the picture lands pixel for pixel: a plain copy.
    const juce::Graphics::ScopedSaveState state(g);
    g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
    // The height gives (1830 - 1837) / 2 = -3.5, the same offset that centring yields in the
    // direct path above.
    const auto x = static_cast<float>(getWidth() - background.getWidth()) / 2.0f;
    const auto y = static_cast<float>(getHeight() - background.getHeight()) / 2.0f;
    g.drawImageTransformed(scaledBackground, juce::AffineTransform::scale(1.0f / scale).translated(x, y));
}

void PluginEditor::paint(juce::Graphics& g)
{
    drawBackground(g);

    if (chooser.isVisible())
        return;

    const auto card = pluginProcessor.selectedCard();
    {
        // Each mask clips in a saved state of its own; without the restore, the eject mask would
        // be cut down further by the slot mask.
        const juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(slotMask, juce::AffineTransform::translation(slotOrigin.toFloat()));
        if (const auto& picture = slotPictureFor(orvani::cardNumber(card)); picture.isValid())
            g.drawImageAt(picture, slotOrigin.x, slotOrigin.y);
    }
    {
        const juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(ejectMask, juce::AffineTransform::translation(ejectOrigin.toFloat()));
        if (card != Card::none)
            g.drawImageAt(ejectPicture, ejectOrigin.x, ejectOrigin.y);
    }
}

void PluginEditor::resized()
{
    chooser.setBounds(getLocalBounds());
    screen.setBounds(screenBounds);
    // The screen shows only while the chooser is hidden, so a change of the chooser's visibility
    // has to run this layout again.
    screen.setVisible(!chooser.isVisible());
    wheel.setBounds(wheelBounds);
    knob1.setBounds(knobBounds[0]);
    knob2.setBounds(knobBounds[1]);
    knob3.setBounds(knobBounds[2]);
    knob4.setBounds(knobBounds[3]);
    bypassSwitch.setBounds(bypassBounds);
    modeSwitch.setBounds(modeBounds);
    ejectArea.setBounds(ejectAreaBounds);
}

void PluginEditor::updateControlsForEffect()
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    orvani::showCardOnControls(*pluginProcessor.apvts, pluginProcessor.selectedCard(),
                               {&wheel, &knob1, &knob2, &knob3, &knob4}, bypassSwitch, modeSwitch);
    screen.updateControlsForEffect();
}

void PluginEditor::updateWheelMode()
{
    const auto card = pluginProcessor.selectedCard();
    const auto synced = orvani::isTempoSynced(card) && modeSwitch.getToggleState();
    // An interval of 1/13 gives 14 positions, from 0/13 to 13/13, with 5/13 at about 0.385; an
    // interval of 0 leaves the wheel continuous. For a card without tempo sync the switch doesn't
    // affect the range.
    wheel.setRange(0.0, 1.0, synced ? 1.0 / 13.0 : 0.0);
    wheel.setVisible(true);
}

// After the controls, resized() sets the screen's visibility from the chooser's, and repaint()
// redraws the slot, which the face paints itself and not through a child.
void PluginEditor::refreshForSelectedEffect()
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    updateControlsForEffect();
    updateWheelMode();
    resized();
    repaint();
}

void PluginEditor::changeListenerCallback(juce::ChangeBroadcaster*)
{
    refreshForSelectedEffect();
}

void PluginEditor::componentVisibilityChanged(juce::Component&)
{
    refreshForSelectedEffect();
}

// Several switch changes before this runs lead to a single call. The wheel's range was already set
// when the switch changed, so it is left alone here.
void PluginEditor::handleAsyncUpdate()
{
    updateControlsForEffect();
}

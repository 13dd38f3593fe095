// The five screen visualisers: what each timer tick does to the animation at WHEEL 0 and 1, the
// sprite cell kept on the sheet, the Canyon window, the values the Canyon and Micro Pitch Shift
// pictures take from parameter changes, those changes arriving from another thread (stored only,
// painted later on the message thread), the kept pictures following every change, the faint
// peacock leaving the solid one untouched, a destroyed visualiser hearing nothing more, and no
// repaint asked for while nobody can see the window.

#include "Visualisers.h"
#include "QMOutOfSight.h"
#include "frame/support/MessagePump.h"
#include "plugin/editor/EditorTestSupport.h"
#include "plugin/support/AllocationCounting.h"
#include "support/X11Windows.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <new>
#include <thread>

namespace
{
using namespace orvani;
using namespace orvani::test;

// Sees every repaint request of its component, and on which thread it came.
struct RepaintWatch : juce::CachedComponentImage
{
    explicit RepaintWatch(juce::Component& c) : component(c) {}
    void paint(juce::Graphics& g) override
    {
        note();
        component.paintEntireComponent(g, false);
    }
    bool invalidateAll() override
    {
        note();
        return true;
    }
    bool invalidate(const juce::Rectangle<int>&) override
    {
        note();
        return true;
    }
    void releaseResources() override {}
    void note()
    {
        if (juce::MessageManager::getInstance()->isThisTheMessageThread())
            onMessageThread.fetch_add(1);
        else
            offMessageThread.fetch_add(1);
    }

    juce::Component& component;
    std::atomic<int> onMessageThread{0};
    std::atomic<int> offMessageThread{0};
};

class Visualisers : public ::testing::Test
{
protected:
    void setWheel(float v) { parameter(processor, wheelPosition).setValueNotifyingHost(v); }
    void setKnob1(float v) { parameter(processor, knob1Position).setValueNotifyingHost(v); }

    PluginProcessor processor;
};

// Ticks until the value first falls back (a wrap) or changes direction, whichever the step
// function reports.
template <typename Tick> int ticksUntil(Tick&& tick, int limit = 20000)
{
    for (int n = 1; n <= limit; ++n)
        if (tick())
            return n;
    return -1;
}

// Ticks until the value the visualiser shows falls back: one whole turn. Each value is handed to
// the check as it comes.
template <typename Vis, typename Read, typename Check> int ticksPerTurn(Vis& vis, Read read, Check check)
{
    float last = std::invoke(read, vis);
    return ticksUntil(
        [&]
        {
            vis.timerCallback();
            const float now = std::invoke(read, vis);
            check(now);
            const bool wrapped = now < last;
            last = now;
            return wrapped;
        });
}

TEST_F(Visualisers, TheSilhouetteTurnsOnceIn314TicksAtRestAnd79AtFullSpeed)
{
    struct Case
    {
        float wheel;
        double ticksPerTurn;
    };
    for (const auto& c : {Case{0.0f, 314.16}, Case{1.0f, 78.54}})
    {
        setWheel(c.wheel);
        OrvaniVis vis(processor);
        vis.stopTimer();
        const auto wrapAt = ticksPerTurn(vis, &OrvaniVis::getPhase,
                                         [](float phase)
                                         {
                                             EXPECT_GE(phase, 0.0f);
                                             EXPECT_LE(phase, twoPi);
                                         });
        EXPECT_NEAR(wrapAt, c.ticksPerTurn, 1.0) << "WHEEL " << c.wheel;
    }
}

TEST_F(Visualisers, TheSpriteCellRunsDownFrom99AndStaysOnTheSheet)
{
    struct Case
    {
        float phase;
        int cell;
    };
    const Case cases[] = {
        {0.0f, 99}, {0.0628f, 99}, {0.0629f, 98}, {3.1416f, 49},
        {6.2f, 1},  {6.2832f, 0},  {twoPi, 0}, // exactly 2 pi
    };
    for (const auto& c : cases)
        EXPECT_EQ(OrvaniVis::spriteIndex(c.phase), c.cell) << c.phase;
}

TEST_F(Visualisers, TheGridSwaysBetweenHalfLeftAndHalfRight)
{
    struct Case
    {
        float wheel;
        double ticksPerSweep;
    };
    for (const auto& c : {Case{0.0f, 1000.0}, Case{1.0f, 357.14}})
    {
        setWheel(c.wheel);
        SingularityVis vis(processor);
        vis.stopTimer();
        const auto step = c.wheel * 0.0018f + 0.001f;
        auto flip = [&]
        {
            const auto before = vis.getDirection();
            vis.timerCallback();
            EXPECT_LE(std::abs(vis.getShear()), 0.5f + step);
            return vis.getDirection() != before;
        };
        // From the centre to the right edge, then whole sweeps right to left and back.
        EXPECT_NEAR(ticksUntil(flip), c.ticksPerSweep / 2.0, 2.0) << "WHEEL " << c.wheel;
        EXPECT_EQ(vis.getDirection(), -1.0f);
        EXPECT_NEAR(ticksUntil(flip), c.ticksPerSweep, 2.0) << "WHEEL " << c.wheel;
        EXPECT_EQ(vis.getDirection(), 1.0f);
        EXPECT_NEAR(ticksUntil(flip), c.ticksPerSweep, 2.0) << "WHEEL " << c.wheel;
    }
}

TEST_F(Visualisers, TheFlangePartTurnsOnceIn6283TicksAtRestAnd838AtFullSpeed)
{
    struct Case
    {
        float wheel;
        double ticksPerTurn;
    };
    for (const auto& c : {Case{0.0f, 6283.2}, Case{1.0f, 837.8}})
    {
        setWheel(c.wheel);
        FlangeVis vis(processor);
        vis.stopTimer();
        const auto wrapAt = ticksPerTurn(vis, &FlangeVis::getAngle, [](float) {});
        EXPECT_NEAR(wrapAt, c.ticksPerTurn, 5.0) << "WHEEL " << c.wheel;
    }
}

// The animations keep moving while hidden (another card is shown or the chooser is open).
TEST_F(Visualisers, HiddenAnimationsKeepTheirTimersRunning)
{
    OrvaniVis notches(processor);
    SingularityVis singularity(processor);
    FlangeVis flange(processor);
    for (juce::Component* c :
         {static_cast<juce::Component*>(&notches), static_cast<juce::Component*>(&singularity),
          static_cast<juce::Component*>(&flange)})
        c->setVisible(false);
    ASSERT_TRUE(pumpMessagesUntil(
        [&]
        { return notches.getPhase() > 0.0f && singularity.getShear() > 0.0f && flange.getAngle() > 0.0f; }));
}

TEST_F(Visualisers, TheCanyonWindowShrinksTowardsTheLowerRightCorner)
{
    struct Case
    {
        int w, h;
        double zoom;
        juce::Rectangle<int> window;
    };
    const Case cases[] = {
        {1331, 754, 1.0, {2, 2, 1327, 750}},    // nearly the whole picture
        {1331, 754, 0.5, {667, 379, 661, 373}}, // the lower right quarter
        {1331, 754, 0.75, {334, 190, 994, 561}},
        {3, 3, 1.0, {2, 2, 0, 0}}, // never a negative size
    };
    for (const auto& c : cases)
        EXPECT_EQ(CanyonVis::window(c.w, c.h, c.zoom), c.window) << c.w << " x " << c.h << " at " << c.zoom;
}

TEST_F(Visualisers, TheCanyonFollowsOnlyTheWheel)
{
    CanyonVis vis(processor);
    EXPECT_DOUBLE_EQ(vis.getZoom(), 1.0); // not read at construction
    setWheel(0.0f);
    EXPECT_DOUBLE_EQ(vis.getZoom(), 0.5);
    setKnob1(0.7f);
    EXPECT_DOUBLE_EQ(vis.getZoom(), 0.5);
    setWheel(0.5f);
    EXPECT_DOUBLE_EQ(vis.getZoom(), 0.75);
}

TEST_F(Visualisers, ThePeacocksSpreadByKnob1TimesTheWheel)
{
    processor.setDspSelection(5);
    MicroShiftVis vis(processor);
    EXPECT_DOUBLE_EQ(vis.getSpread(), 0.0);
    setKnob1(0.5f);
    setWheel(0.5f);
    EXPECT_NEAR(vis.getSpread(), 0.25, 1e-7);
    setKnob1(1.0f);
    EXPECT_NEAR(vis.getSpread(), 0.5, 1e-7);
    parameter(processor, knob2Position).setValueNotifyingHost(0.1f); // not one of the two
    EXPECT_NEAR(vis.getSpread(), 0.5, 1e-7);

    // With MIX at 0 the faint copies lie exactly under the solid peacock.
    vis.setBounds(0, 0, 1331, 754);
    const auto spread = paintedPixels(vis);
    setKnob1(0.0f);
    const auto together = paintedPixels(vis);
    EXPECT_GT(largestDifference(spread, together), 16);
    MicroShiftVis fresh(processor); // spread 0 from construction
    fresh.setBounds(0, 0, 1331, 754);
    EXPECT_EQ(largestDifference(paintedPixels(fresh), together), 0);
}

// Parameter changes from another thread, as from the host's audio thread: nothing is painted,
// asked to repaint or allocated there, and once the message loop has run the last value is the
// one on the screen.
TEST_F(Visualisers, ChangesFromAnotherThreadArePaintedOnTheMessageThread)
{
    processor.setDspSelection(5);
    setKnob1(1.0f);
    setWheel(1.0f);
    CanyonVis canyon(processor);
    MicroShiftVis shift(processor);
    std::vector<RepaintWatch*> watches;
    for (juce::Component* vis :
         {static_cast<juce::Component*>(&canyon), static_cast<juce::Component*>(&shift)})
    {
        vis->setBounds(0, 0, 1331, 754);
        vis->setVisible(true);
        auto watch = std::make_unique<RepaintWatch>(*vis);
        watches.push_back(watch.get());
        vis->setCachedComponentImage(watch.release());
    }
    const int before[] = {watches[0]->onMessageThread.load(), watches[1]->onMessageThread.load()};

    audioThreadAllocations = 0;
    std::thread host(
        [this]
        {
            const AudioThreadScope audio;
            auto& wheel = parameter(processor, wheelPosition);
            auto& knob1 = parameter(processor, knob1Position);
            for (int i = 0; i <= 1000; ++i)
            {
                wheel.setValueNotifyingHost(static_cast<float>(1000 - i) / 1000.0f * 0.6f); // ends at 0
                knob1.setValueNotifyingHost(static_cast<float>(i % 7) / 7.0f);
            }
            wheel.setValueNotifyingHost(0.2f);
            knob1.setValueNotifyingHost(0.5f);
        });
    host.join();

    EXPECT_EQ(audioThreadAllocations.load(), 0);
    for (auto* watch : watches)
        EXPECT_EQ(watch->offMessageThread.load(), 0);
    EXPECT_DOUBLE_EQ(canyon.getZoom(), static_cast<double>((0.2f + 1.0f) * 0.5f));
    EXPECT_NEAR(shift.getSpread(), 0.1, 1e-7);

    // The repaint follows on the message thread, and shows the last value.
    ASSERT_TRUE(pumpMessagesUntil(
        [&] { return watches[0]->onMessageThread > before[0] && watches[1]->onMessageThread > before[1]; }));
    CanyonVis canyonSeen(processor);
    MicroShiftVis shiftSeen(processor);
    setWheel(0.2f); // feeds the two reference pictures the same last values, here
    for (juce::Component* vis :
         {static_cast<juce::Component*>(&canyonSeen), static_cast<juce::Component*>(&shiftSeen)})
        vis->setBounds(0, 0, 1331, 754);
    EXPECT_EQ(largestDifference(paintedPixels(canyon), paintedPixels(canyonSeen)), 0);
    EXPECT_EQ(largestDifference(paintedPixels(shift), paintedPixels(shiftSeen)), 0);

    // Nothing more is asked for while nothing changes.
    const int settled[] = {watches[0]->onMessageThread.load(), watches[1]->onMessageThread.load()};
    pumpMessagesFor(3 * visualiserTimerMs);
    EXPECT_EQ(watches[0]->onMessageThread.load(), settled[0]);
    EXPECT_EQ(watches[1]->onMessageThread.load(), settled[1]);
}

// What does not move is kept as a picture at the window's scale. After a tick or a value change
// the picture at the default window's scale must be what a visualiser that was never painted
// before shows in the same state.
TEST_F(Visualisers, KeptPicturesFollowEveryChange)
{
    processor.setDspSelection(5);
    setWheel(1.0f);
    setKnob1(1.0f);
    auto atWindowScale = [](juce::Component& vis)
    { return vis.createComponentSnapshot(vis.getLocalBounds(), true, 0.4f); };

    struct Case
    {
        const char* name;
        std::unique_ptr<juce::Component> shown, fresh;
        bool ticks; // or a parameter changes
    };
    std::vector<Case> cases;
    cases.push_back(
        {"Notches", std::make_unique<OrvaniVis>(processor), std::make_unique<OrvaniVis>(processor), true});
    cases.push_back({"Singularity", std::make_unique<SingularityVis>(processor),
                     std::make_unique<SingularityVis>(processor), true});
    cases.push_back({"Death Flange", std::make_unique<FlangeVis>(processor),
                     std::make_unique<FlangeVis>(processor), true});
    cases.push_back(
        {"Canyon", std::make_unique<CanyonVis>(processor), std::make_unique<CanyonVis>(processor), false});
    cases.push_back({"Micro Pitch Shift", std::make_unique<MicroShiftVis>(processor),
                     std::make_unique<MicroShiftVis>(processor), false});

    for (auto& c : cases)
    {
        for (auto* vis : {c.shown.get(), c.fresh.get()})
        {
            vis->setBounds(0, 0, 1331, 754);
            if (auto* timer = dynamic_cast<juce::Timer*>(vis))
                timer->stopTimer();
        }
        const auto before = atWindowScale(*c.shown);
        if (c.ticks)
        {
            for (auto* vis : {c.shown.get(), c.fresh.get()})
                for (int i = 0; i < 60; ++i)
                    dynamic_cast<juce::Timer*>(vis)->timerCallback();
        }
        else
        {
            // Both hear it.
            setWheel(0.3f);
            setKnob1(0.6f);
        }
        const auto after = atWindowScale(*c.shown);
        EXPECT_GT(largestDifference(before, after), 16) << c.name << " did not move";
        EXPECT_EQ(largestDifference(after, atWindowScale(*c.fresh)), 0) << c.name;
        setWheel(1.0f);
        setKnob1(1.0f);
    }
}

// Records the areas a component asks to repaint.
struct RepaintAreas : juce::CachedComponentImage
{
    void paint(juce::Graphics&) override {}
    bool invalidateAll() override
    {
        areas.add({0, 0, 1 << 20, 1 << 20});
        ++requests;
        return true;
    }
    bool invalidate(const juce::Rectangle<int>& area) override
    {
        areas.add(area);
        ++requests;
        return true;
    }
    void releaseResources() override {}
    juce::RectangleList<int> areas;
    int requests = 0;
};

// The component's own paint at its size and a scale, as a window at that scale would show it.
juce::Image ownPaint(juce::Component& vis, float scale)
{
    juce::Image image(juce::Image::ARGB, juce::roundToInt(vis.getWidth() * scale),
                      juce::roundToInt(vis.getHeight() * scale), true);
    juce::Graphics g(image);
    g.addTransform(juce::AffineTransform::scale(scale));
    vis.paint(g);
    return image;
}

// A tick repaints only part of the picture: whatever changes between two paints, at the default
// and the largest window's scale, must lie within the areas the ticks in between asked for, or
// the window keeps stale pixels of the moving part. A Notches tick that shows the same cell asks
// for nothing.
TEST_F(Visualisers, TicksRepaintAllThatMovesAndNoMore)
{
    struct Case
    {
        const char* name;
        std::unique_ptr<juce::Component> vis;
        float wheel;
        int ticks;
    };
    std::vector<Case> cases;
    cases.push_back({"Notches at rest", std::make_unique<OrvaniVis>(processor), 0.0f, 40});
    cases.push_back({"Notches at full speed", std::make_unique<OrvaniVis>(processor), 1.0f, 40});
    cases.push_back({"Death Flange", std::make_unique<FlangeVis>(processor), 1.0f, 105});
    for (auto& c : cases)
    {
        setWheel(c.wheel);
        auto& vis = *c.vis;
        vis.setBounds(0, 0, 1331, 754);
        vis.setVisible(true); // a hidden component asks for no repaint
        auto& timer = dynamic_cast<juce::Timer&>(vis);
        timer.stopTimer();
        auto watch = std::make_unique<RepaintAreas>();
        auto& areas = watch->areas;
        auto& requests = watch->requests;
        vis.setCachedComponentImage(watch.release());
        for (int turn = 0; turn < 8; ++turn)
        {
            const auto before1 = ownPaint(vis, 0.4f), before2 = ownPaint(vis, 0.666f);
            areas.clear();
            int cellChanges = 0;
            for (int i = 0; i < c.ticks; ++i)
            {
                auto* notches = dynamic_cast<OrvaniVis*>(&vis);
                const auto cell = notches != nullptr ? OrvaniVis::spriteIndex(notches->getPhase()) : 0;
                const auto asked = requests;
                timer.timerCallback();
                if (notches != nullptr)
                {
                    const bool changed = OrvaniVis::spriteIndex(notches->getPhase()) != cell;
                    cellChanges += changed ? 1 : 0;
                    EXPECT_EQ(requests > asked, changed) << c.name << " tick " << i;
                }
            }
            if (cellChanges == 0 && dynamic_cast<OrvaniVis*>(&vis) != nullptr)
                continue;
            for (auto [scale, before] : {std::pair{0.4f, before1}, std::pair{0.666f, before2}})
            {
                const auto after = ownPaint(vis, scale);
                const juce::Image::BitmapData a(before, juce::Image::BitmapData::readOnly);
                const juce::Image::BitmapData b(after, juce::Image::BitmapData::readOnly);
                int changedPixels = 0, outside = 0;
                for (int y = 0; y < a.height; ++y)
                    for (int x = 0; x < a.width; ++x)
                        if (a.getPixelColour(x, y) != b.getPixelColour(x, y))
                        {
                            ++changedPixels;
                            // The device pixel's area in the component's coordinates.
                            const auto unit = juce::Rectangle<float>(static_cast<float>(x),
                                                                     static_cast<float>(y), 1.0f, 1.0f) /
                                              scale;
                            // The window repaints every device pixel an asked area touches.
                            bool repainted = false;
                            for (const auto& area : areas)
                                repainted = repainted || !area.toFloat().getIntersection(unit).isEmpty();
                            if (!repainted)
                                ++outside;
                        }
                EXPECT_GT(changedPixels, 0) << c.name << " did not move";
                EXPECT_EQ(outside, 0) << c.name << " at " << scale;
            }
        }
        vis.setCachedComponentImage(nullptr);
    }
}

// The grid sways row by row from a copy kept at the window's scale: it must look as the full-size
// grid drawn through the shear would, at the ends of the sway and between: the same at full size,
// where both mix the same two pixels of a row, and up to resampling at both window scales.
TEST_F(Visualisers, TheSwayedGridLooksAsTheShearedFullSizeGrid)
{
    setWheel(1.0f);
    SingularityVis vis(processor);
    vis.stopTimer();
    vis.setBounds(0, 0, 1331, 754);
    const auto starField = decoded(BinaryData::milky_way_crt_opt_png, BinaryData::milky_way_crt_opt_pngSize);
    const auto frame = decoded(BinaryData::Frame_png, BinaryData::Frame_pngSize);
    const auto grid = decoded(BinaryData::Singularity_crt_png, BinaryData::Singularity_crt_pngSize);
    auto sheared = [&](float scale)
    {
        juce::Image image(juce::Image::ARGB, juce::roundToInt(1331 * scale), juce::roundToInt(754 * scale),
                          true);
        juce::Graphics g(image);
        g.addTransform(juce::AffineTransform::scale(scale));
        const juce::Rectangle<float> bounds(0.0f, 0.0f, 1331.0f, 754.0f);
        g.drawImage(starField, bounds, juce::RectanglePlacement::stretchToFit);
        g.drawImage(frame, bounds, juce::RectanglePlacement::stretchToFit);
        g.addTransform(juce::AffineTransform::translation(0.0f, -377.0f)
                           .sheared(vis.getShear(), 0.0f)
                           .translated(0.0f, 377.0f));
        g.drawImage(grid, bounds, juce::RectanglePlacement::stretchToFit);
        return image;
    };
    for (const int ticks : {0, 180, 360, 540})
    {
        for (int i = 0; i < ticks; ++i)
            vis.timerCallback();
        for (const float scale : {1.0f, 0.4f, 0.666f})
        {
            const auto expected = sheared(scale), shown = ownPaint(vis, scale);
            ASSERT_EQ(shown.getBounds(), expected.getBounds());
            const juce::Image::BitmapData a(expected, juce::Image::BitmapData::readOnly);
            const juce::Image::BitmapData b(shown, juce::Image::BitmapData::readOnly);
            // Premultiplied, as drawn: a faint pixel's colour does not count more than its light.
            double total = 0.0;
            int largest = 0;
            for (int y = 0; y < a.height; ++y)
                for (int x = 0; x < a.width; ++x)
                {
                    const auto p = *reinterpret_cast<const juce::PixelARGB*>(a.getPixelPointer(x, y));
                    const auto q = *reinterpret_cast<const juce::PixelARGB*>(b.getPixelPointer(x, y));
                    for (auto d : {p.getAlpha() - q.getAlpha(), p.getRed() - q.getRed(),
                                   p.getGreen() - q.getGreen(), p.getBlue() - q.getBlue()})
                    {
                        total += std::abs(d);
                        largest = juce::jmax(largest, std::abs(d));
                    }
                }
            const auto mean = total / (4.0 * a.width * a.height);
            if (scale == 1.0f)
                EXPECT_LE(largest, 3) << "shear " << vis.getShear();
            else // thin lines: each way of downscaling catches other parts of them
                EXPECT_LT(mean, 2.0) << "shear " << vis.getShear() << " at " << scale;
        }
    }
}

// A listener a parameter still held after the visualiser went would be called through freed
// memory. A counting listener built in the same storage shows whether any call still arrives.
TEST_F(Visualisers, ADestroyedVisualiserHearsNoMoreChanges)
{
    struct Counting : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged(int, float) override { ++calls; }
        void parameterGestureChanged(int, bool) override { ++calls; }
        int calls = 0;
    };
    auto check = [this](auto* tag)
    {
        using Vis = std::remove_pointer_t<decltype(tag)>;
        alignas(Vis) unsigned char storage[sizeof(Vis)];
        auto* vis = new (storage) Vis(processor);
        auto* asListener = static_cast<juce::AudioProcessorParameter::Listener*>(vis);
        vis->~Vis();
        auto* counting = new (static_cast<void*>(asListener)) Counting;
        setWheel(0.3f);
        setKnob1(0.3f);
        processor.setDspSelection(3);
        EXPECT_EQ(counting->calls, 0);
        counting->~Counting();
    };
    check(static_cast<CanyonVis*>(nullptr));
    check(static_cast<MicroShiftVis*>(nullptr));
}

// The faint peacock is a copy: fading it leaves the solid one and the image cache untouched,
// however often the visualiser is built.
TEST_F(Visualisers, TheFaintPeacockLeavesTheSolidOneUntouched)
{
    const auto full = highestAlpha(
        decoded(BinaryData::Micro_pitch_shift_peacock_png, BinaryData::Micro_pitch_shift_peacock_pngSize));
    ASSERT_EQ(full, 255);
    for (int build = 0; build < 4; ++build)
    {
        MicroShiftVis vis(processor);
        EXPECT_EQ(highestAlpha(vis.getPeacock()), 255) << "build " << build;
        EXPECT_NEAR(highestAlpha(vis.getGhostPeacock()), 89, 1) << "build " << build;
    }
    const auto cached = juce::ImageCache::getFromMemory(BinaryData::Micro_pitch_shift_peacock_png,
                                                        BinaryData::Micro_pitch_shift_peacock_pngSize);
    EXPECT_EQ(highestAlpha(cached), 255);
}
// While nobody can see the window (minimised, or the host's window it lies in hidden), the timers
// move the animations on but ask for no repaint; seen again, they repaint from where they would
// have been. A value change meanwhile is painted once the window is seen again.
TEST_F(Visualisers, AskForNoRepaintWhileTheirWindowIsOutOfSight)
{
    X11Windows windows;
    if (!windows.isOpen())
        GTEST_SKIP() << "no X display of its own";
    setWheel(1.0f);

    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<juce::Component>()> make;
        std::function<float(juce::Component&)> state; // what a tick moves on; none for a value
    };
    const Case cases[] = {
        {"Notches", [this] { return std::make_unique<OrvaniVis>(processor); },
         [](juce::Component& c) { return static_cast<OrvaniVis&>(c).getPhase(); }},
        {"Singularity", [this] { return std::make_unique<SingularityVis>(processor); },
         [](juce::Component& c) { return static_cast<SingularityVis&>(c).getShear(); }},
        {"Death Flange", [this] { return std::make_unique<FlangeVis>(processor); },
         [](juce::Component& c) { return static_cast<FlangeVis&>(c).getAngle(); }},
        {"Canyon", [this] { return std::make_unique<CanyonVis>(processor); }, nullptr},
    };
    for (const bool minimised : {true, false})
        for (const auto& c : cases)
        {
            const auto where = std::string(c.name) + (minimised ? ", minimised" : ", host window hidden");
            auto vis = c.make();
            vis->setBounds(0, 0, 1331, 754);
            void* host = minimised ? nullptr : windows.makeHostWindow(1331, 754);
            vis->addToDesktop(0, host);
            vis->setVisible(true);
            auto watch = std::make_unique<RepaintWatch>(*vis);
            auto& seen = *watch;
            vis->setCachedComponentImage(watch.release());
            pumpMessagesFor(4 * visualiserTimerMs);
            EXPECT_FALSE(isOutOfSight(*vis)) << where;
            if (c.state != nullptr)
            {
                EXPECT_GT(seen.onMessageThread.load(), 0) << where;
            }

            if (minimised)
                windows.minimise(vis->getWindowHandle());
            else
                windows.hide(host);
            ASSERT_TRUE(pumpMessagesUntil([&] { return isOutOfSight(*vis); }, 2000)) << where;
            // The timers ask the window system again after at most 200 ms.
            pumpMessagesFor(300);
            const auto asked = seen.onMessageThread.load();
            const auto before = c.state != nullptr ? c.state(*vis) : 0.0f;
            if (c.state == nullptr)
                setWheel(0.25f);
            pumpMessagesFor(8 * visualiserTimerMs);
            EXPECT_EQ(seen.onMessageThread.load(), asked) << where;
            if (c.state != nullptr)
            {
                EXPECT_NE(c.state(*vis), before) << where << ": the animation moves on";
            }

            if (minimised)
                windows.restore(vis->getWindowHandle());
            else
                windows.show(host);
            EXPECT_TRUE(pumpMessagesUntil([&] { return seen.onMessageThread.load() > asked; }, 2000))
                << where;
            EXPECT_FALSE(isOutOfSight(*vis)) << where;
            setWheel(1.0f);
            vis->setCachedComponentImage(nullptr);
        }
}
} // namespace

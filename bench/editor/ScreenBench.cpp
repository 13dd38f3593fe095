// The retro screen as the editor paints it: through the window's scale transform (0.4 for the
// default 720 x 796 window, 0.667 for the largest) with the screen at its place in the frame. The
// whole screen, one visualiser tick (its area repainted, the screen's overlay on top), one value
// bar while its value moves, a kept against a freshly blurred glow, and building the scanline
// overlay. Run through tools/bench.sh.

#include "../support/KeptObjects.h"
#include "CRTComponent.h"
#include "PluginProcessor.h"
#include "QMGlow.h"

#include <BinaryData.h>

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
// Where the frame puts the screen: the face at y 104 in the frame, the screen at (170, 117) in
// the face.
const juce::Point<float> screenOrigin{170.0f, 104.0f + 117.0f};

struct Fixture
{
    Fixture()
    {
        processor.setDspSelection(1);
        processor.resetParametersToDefaults(1);
        crt.setSize(1470, 1125);
        crt.updateControlsForEffect();
    }
    PluginProcessor processor;
    CRTComponent crt{processor};
};

Fixture& fixture()
{
    return orvani::bench::kept<Fixture>(); // kept across the benchmarks
}

float scaleOf(const benchmark::State& state)
{
    return static_cast<float>(state.range(0)) / 1000.0f;
}

// Paints the part `area` (screen coordinates) of the screen, as a repaint of that region of the
// window would.
void paintRegion(juce::Image& window, CRTComponent& crt, juce::Rectangle<int> area, float scale)
{
    juce::Graphics g(window);
    g.addTransform(juce::AffineTransform::translation(screenOrigin).scaled(scale));
    g.reduceClipRegion(area);
    crt.paintEntireComponent(g, true);
}

juce::Image windowImage(float scale)
{
    return juce::Image(juce::Image::ARGB, static_cast<int>(1800 * scale) + 1,
                       static_cast<int>(1990 * scale) + 1, true, juce::SoftwareImageType());
}

void WholeScreen(benchmark::State& state)
{
    auto& f = fixture();
    const auto scale = scaleOf(state);
    auto window = windowImage(scale);
    paintRegion(window, f.crt, f.crt.getLocalBounds(), scale);
    for (auto _ : state)
        paintRegion(window, f.crt, f.crt.getLocalBounds(), scale);
}
BENCHMARK(WholeScreen)->Arg(400)->Arg(667)->Unit(benchmark::kMillisecond);

// The first paint after a resize or at a new window size, which makes the screen's pictures anew.
void WholeScreenFirstPaint(benchmark::State& state)
{
    auto& f = fixture();
    const auto scale = scaleOf(state);
    auto window = windowImage(scale);
    for (auto _ : state)
    {
        f.crt.resized();
        paintRegion(window, f.crt, f.crt.getLocalBounds(), scale);
    }
}
BENCHMARK(WholeScreenFirstPaint)->Arg(400)->Arg(667)->Unit(benchmark::kMillisecond);

// One 40 ms tick of the Notches picture: the visualiser advances and its area is repainted with
// everything the screen draws there (tint, frame, picture, scanlines).
void VisualiserTick(benchmark::State& state)
{
    auto& f = fixture();
    const auto scale = scaleOf(state);
    auto window = windowImage(scale);
    auto* vis = f.crt.getVisualiser(1);
    const auto area = f.crt.getLayout().visualiser;
    paintRegion(window, f.crt, area, scale);
    for (auto _ : state)
    {
        if (auto* timer = dynamic_cast<juce::Timer*>(vis))
            timer->timerCallback();
        paintRegion(window, f.crt, area, scale);
    }
}
BENCHMARK(VisualiserTick)->Arg(400)->Arg(667)->Unit(benchmark::kMillisecond);

// The same tick for the other two timed pictures: Singularity (2), whose grid is sheared anew on
// every tick, and Death Flange (3), whose part is turned anew.
void OtherVisualiserTick(benchmark::State& state)
{
    auto& f = fixture();
    const auto scale = scaleOf(state);
    const auto card = static_cast<int>(state.range(1));
    auto window = windowImage(scale);
    f.processor.setDspSelection(card);
    f.crt.updateControlsForEffect();
    auto* vis = f.crt.getVisualiser(card);
    const auto area = f.crt.getLayout().visualiser;
    paintRegion(window, f.crt, area, scale);
    for (auto _ : state)
    {
        if (auto* timer = dynamic_cast<juce::Timer*>(vis))
            timer->timerCallback();
        paintRegion(window, f.crt, area, scale);
    }
    f.processor.setDspSelection(1);
    f.crt.updateControlsForEffect();
}
BENCHMARK(OtherVisualiserTick)->ArgsProduct({{400, 667}, {2, 3}})->Unit(benchmark::kMillisecond);

// The parts of that tick: the Notches picture's own paint, and the screen around it (tint, frame
// and scanlines) with the picture hidden.
void NotchesPictureAlone(benchmark::State& state)
{
    auto& f = fixture();
    const auto scale = scaleOf(state);
    auto window = windowImage(scale);
    auto* vis = f.crt.getVisualiser(1);
    const auto origin = screenOrigin + vis->getPosition().toFloat();
    for (auto _ : state)
    {
        juce::Graphics g(window);
        g.addTransform(juce::AffineTransform::translation(origin).scaled(scale));
        vis->paintEntireComponent(g, true);
    }
}
BENCHMARK(NotchesPictureAlone)->Arg(400)->Arg(667)->Unit(benchmark::kMillisecond);

void VisualiserAreaWithoutPicture(benchmark::State& state)
{
    auto& f = fixture();
    const auto scale = scaleOf(state);
    auto window = windowImage(scale);
    auto* vis = f.crt.getVisualiser(1);
    vis->setVisible(false);
    const auto area = f.crt.getLayout().visualiser;
    for (auto _ : state)
        paintRegion(window, f.crt, area, scale);
    vis->setVisible(true);
}
BENCHMARK(VisualiserAreaWithoutPicture)->Arg(400)->Arg(667)->Unit(benchmark::kMillisecond);

// A bar being dragged: each step has a new value, so the fill and the text are blurred anew.
void ValueBarMoving(benchmark::State& state)
{
    auto& f = fixture();
    const auto scale = scaleOf(state);
    auto window = windowImage(scale);
    auto* knob2 = f.processor.apvts->getParameter("KNOB2");
    const auto area = f.crt.getKnob2Bar().getBounds();
    int step = 0;
    for (auto _ : state)
    {
        knob2->setValueNotifyingHost(static_cast<float>(step % 100) / 100.0f);
        ++step;
        paintRegion(window, f.crt, area, scale);
    }
    knob2->setValueNotifyingHost(knob2->getDefaultValue());
}
BENCHMARK(ValueBarMoving)->Arg(400)->Arg(667)->Unit(benchmark::kMillisecond);

// The WHEEL caption's glow, kept between paints or blurred every time.
void CaptionGlow(benchmark::State& state, bool kept)
{
    auto& f = fixture();
    juce::ignoreUnused(f);
    const auto scale = scaleOf(state);
    auto window = windowImage(scale);
    QMDropShadow glow(juce::Colours::green.withAlpha(0.5f), 10);
    const juce::Rectangle<float> area(290.0f, 1025.0f, 320.0f, 80.0f);
    juce::Graphics g(window);
    g.addTransform(juce::AffineTransform::translation(screenOrigin).scaled(scale));
    g.setFont(orvani::screen::font(36.0f, 0.075f));
    for (auto _ : state)
    {
        if (!kept)
            glow.clearCache();
        glow.render(g, "SPEED", area, juce::Justification::centred);
    }
}
void KeptGlow(benchmark::State& state)
{
    CaptionGlow(state, true);
}
void BlurredGlow(benchmark::State& state)
{
    CaptionGlow(state, false);
}
BENCHMARK(KeptGlow)->Arg(400)->Arg(667)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BlurredGlow)->Arg(400)->Arg(667)->Arg(1000)->Unit(benchmark::kMicrosecond);

void ScanlineOverlay(benchmark::State& state)
{
    auto& f = fixture();
    juce::ignoreUnused(f);
    const auto scanlines = juce::SoftwareImageType().convert(
        juce::ImageCache::getFromMemory(BinaryData::scanlines_png, BinaryData::scanlines_pngSize));
    for (auto _ : state)
        benchmark::DoNotOptimize(CRTComponent::makeScanlineOverlay(scanlines, 1470, 1125));
}
BENCHMARK(ScanlineOverlay)->Unit(benchmark::kMillisecond);

// The whole screen built, as each opening of the editor builds it.
void BuildScreen(benchmark::State& state)
{
    auto& f = fixture();
    for (auto _ : state)
    {
        auto crt = std::make_unique<CRTComponent>(f.processor);
        benchmark::DoNotOptimize(crt.get());
    }
}
BENCHMARK(BuildScreen)->Unit(benchmark::kMillisecond);
} // namespace

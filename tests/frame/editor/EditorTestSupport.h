#pragma once

// Shared pieces of the frame's editor tests: a fixture that starts JUCE's GUI for its suite only
// (the other frame tests run without it), a minimal product on the processor base, synthetic
// mouse events and real presses through a window on the (virtual) display.

#include "QMProcessor.h"
#include "frame/support/MessagePump.h"
#include "support/GainLayout.h"
#include "support/VirtualDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#if JUCE_LINUX
#include <dlfcn.h>
#endif

namespace juce
{
inline void PrintTo(const String& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
template <typename T> void PrintTo(const Rectangle<T>& r, std::ostream* os)
{
    *os << r.toString().toStdString();
}
} // namespace juce

namespace editortest
{
// Windows on a virtual display need the window-manager atoms, made once for the programme.
inline void prepareDisplay()
{
    static const orvani::test::WindowManagerAtoms atoms;
}

class EditorTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        prepareDisplay();
        gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }
    static void TearDownTestSuite() { gui.reset(); }

    static inline std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
};

// One parameter and no factory presets; its update check fails at once (the test programme
// points the update server at a closed local port).
struct TestProduct : QMProcessor
{
    TestProduct() { initialise(); }

    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout() override
    {
        return orvani::test::gainLayout();
    }
    juce::StringArray getFactoryPresets() override { return {}; }
};

// An event at a point of the component, as the framework would deliver it.
inline juce::MouseEvent mouseEventAt(juce::Component& component, juce::Point<float> position,
                                     juce::ModifierKeys mods = {})
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(
        juce::Desktop::getInstance().getMainMouseSource(), position, mods,
        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
        juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
        juce::MouseInputSource::defaultTiltY, &component, &component, now, position, now, 1, false);
}

// A top-level window on the display, so that presses travel the framework's whole path: the
// component under the pointer, then the desktop's global mouse listeners.
class TestWindow : public juce::Component
{
public:
    explicit TestWindow(int width = 400, int height = 400, int x = 0)
    {
        setBounds(x, 0, width, height);
        setOpaque(true);
        addToDesktop(0);
        setVisible(true);
    }
    ~TestWindow() override { removeFromDesktop(); }

    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::black); }

    // A press and release of the given buttons at a point of this window.
    void click(juce::Point<float> position,
               juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier)
    {
        auto* peer = getPeer();
        ASSERT_NE(peer, nullptr);
        const auto type = juce::MouseInputSource::InputSourceType::mouse;
        const auto pressure = juce::MouseInputSource::defaultPressure;
        const auto orientation = juce::MouseInputSource::defaultOrientation;
        peer->handleMouseEvent(type, position, {}, pressure, orientation, juce::Time::currentTimeMillis());
        peer->handleMouseEvent(type, position, buttons, pressure, orientation,
                               juce::Time::currentTimeMillis());
        peer->handleMouseEvent(type, position, {}, pressure, orientation, juce::Time::currentTimeMillis());
    }
};

// The opacity with which something white was drawn over a dark background of known brightness:
// 0 for the bare background, 255 for solid white. Reads the red channel.
inline int opacityOfWhiteOver(juce::Colour painted, float backgroundRed)
{
    return juce::roundToInt((painted.getRed() - backgroundRed) / (255.0f - backgroundRed) * 255.0f);
}
} // namespace editortest

// The plug-in's editor as a host opens it, through JUCE's own hosting of the built VST3 and LV2
// bundles: its window size from the settings file and back, resizing, a card change while it is
// open, a value set in the editor reaching the host's parameter, and opening and closing it many
// times while another thread processes and automates.

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include "HostedSupport.h"
#include "ScreenCapture.h"
#include "frame/support/MessagePump.h"
#include "support/DisplayCheck.h"
#include "support/VirtualDisplay.h"
#include "support/X11Windows.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <random>
#include <thread>

namespace
{
using orvani::hosted::FormatCase;
using orvani::test::pumpMessagesFor;
using orvani::test::pumpMessagesUntil;

// Before JUCE, or the plug-in's copy of it, opens the display.
const orvani::test::WindowManagerAtoms windowManagerAtoms;

juce::File settingsFile()
{
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory)
        .getChildFile(".config/Quillmarch/Orvani/QMOrvani.settings");
}

// The settings file as the environment leaves it, with the given window ratio (none if empty).
void resetSettings(const juce::String& sizeRatio = {})
{
    juce::String text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>"
                        "<VALUE name=\"updateServer\" val=\"http://127.0.0.1:1\"/>";
    if (sizeRatio.isNotEmpty())
        text << "<VALUE name=\"sizeRatio\" val=\"" << sizeRatio << "\"/>";
    text << "</PROPERTIES>\n";
    ASSERT_TRUE(settingsFile().replaceWithText(text));
}

juce::String storedSizeRatio()
{
    if (const auto xml = juce::parseXML(settingsFile()))
        for (auto* e : xml->getChildWithTagNameIterator("VALUE"))
            if (e->getStringAttribute("name") == "sizeRatio")
                return e->getStringAttribute("val");
    return "<absent>";
}

// Resident memory of this process, in bytes.
long residentBytes()
{
    long pages = 0, resident = 0;
    if (auto* f = std::fopen("/proc/self/statm", "r"))
    {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * 4096L;
}

// The threads of this process.
int threadCount()
{
    return juce::File("/proc/self/task").getNumberOfChildFiles(juce::File::findDirectories);
}

// What every copy of JUCE in the process (the host's and each bundle's own) writes to the standard
// error stream while it lives: their assertion logger writes there. Passed on when it ends.
class ErrorOutput
{
public:
    ErrorOutput() : file(juce::File::createTempFile(".log"))
    {
        std::cerr.flush();
        std::fflush(stderr);
        saved = ::dup(2);
        const int fd = ::open(file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (saved >= 0 && fd >= 0)
            ::dup2(fd, 2);
        if (fd >= 0)
            ::close(fd);
    }
    ~ErrorOutput() { finish(); }
    ErrorOutput(const ErrorOutput&) = delete;
    ErrorOutput& operator=(const ErrorOutput&) = delete;

    /** Stops capturing and returns the failed assertions logged meanwhile. */
    juce::StringArray finish()
    {
        if (saved >= 0)
        {
            std::cerr.flush();
            std::fflush(stderr);
            ::dup2(saved, 2);
            ::close(saved);
            saved = -1;
            text = file.loadFileAsString();
            file.deleteFile();
            std::cerr << text;
        }
        juce::StringArray failures;
        for (const auto& line : juce::StringArray::fromLines(text))
            // JUCE's VST3 host checks that restartComponent comes on its message thread. A bundle's
            // copy of JUCE on Linux runs the plug-in's messages on a thread of its own until a host
            // run loop is attached, so a latency or parameter-info change announced while no editor
            // is open reaches the host from that thread, whatever the plug-in does.
            if (line.contains("JUCE Assertion failure") && !line.contains("juce_VST3PluginFormat.cpp:3635"))
                failures.add(line.trim());
        return failures;
    }

private:
    juce::File file;
    juce::String text;
    int saved = -1;
};

using orvani::hosted::averageOnScreen;
using orvani::hosted::colourDistance;

class HostedEditor : public ::testing::TestWithParam<FormatCase>
{
protected:
    void SetUp() override
    {
        ORVANI_SKIP_WITHOUT_DISPLAY();
        format = orvani::hosted::makeFormat(GetParam().name);
        const juce::File bundle(juce::String::fromUTF8(GetParam().bundle));
        ASSERT_TRUE(bundle.exists()) << bundle.getFullPathName();
        juce::String error;
        ASSERT_TRUE(orvani::hosted::findBuiltPlugin(*format, bundle, description, error)) << error;
        resetSettings();
    }

    std::unique_ptr<juce::AudioPluginInstance> create()
    {
        juce::String error;
        auto instance = format->createInstanceFromDescription(description, 48000.0, 512, error);
        EXPECT_NE(instance, nullptr) << error;
        if (instance != nullptr)
        {
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add(juce::AudioChannelSet::stereo());
            layout.outputBuses.add(juce::AudioChannelSet::stereo());
            instance->setBusesLayout(layout);
            instance->setRateAndBufferSizeDetails(48000.0, 512);
            instance->prepareToPlay(48000.0, 512);
        }
        return instance;
    }

    // Opens the editor in a window of its own, as a host shows it.
    static orvani::hosted::HostedEditorPtr openEditor(juce::AudioPluginInstance& p,
                                                      juce::Point<int> where = {})
    {
        orvani::hosted::HostedEditorPtr editor(p.createEditorIfNeeded());
        if (editor == nullptr)
            return editor;
        editor->setTopLeftPosition(where);
        editor->addToDesktop(juce::ComponentPeer::windowIsResizable);
        editor->setVisible(true);
        pumpMessagesFor(200);
        return editor;
    }

    static juce::AudioProcessorParameter* parameter(juce::AudioPluginInstance& p, const char* id,
                                                    int position)
    {
        const auto& params = p.getParameters();
        for (auto* param : params)
            if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*>(param))
                if (hosted->getParameterID().endsWith(juce::String(":") + id))
                    return param;
        return position < params.size() ? params[position] : nullptr;
    }

    // The card, through the host's state, as reopening a project made on that card would set it.
    void selectCard(juce::AudioPluginInstance& p, int card)
    {
        juce::MemoryBlock state;
        p.getStateInformation(state);
        ASSERT_TRUE(withCard(state, card));
        p.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
        pumpMessagesFor(100);
    }

    // Rewrites "dspSelection" wherever the product's chunk lies inside the format's state: the
    // chunk is XML written by copyXmlToBinary, which both formats carry as base64 text.
    bool withCard(juce::MemoryBlock& hostState, int card)
    {
        const auto rewriteChunk = [card](juce::MemoryBlock& chunk)
        {
            auto xml =
                juce::AudioProcessor::getXmlFromBinary(chunk.getData(), static_cast<int>(chunk.getSize()));
            if (xml == nullptr)
                return false;
            xml->setAttribute("dspSelection", card);
            juce::MemoryBlock rewritten;
            juce::AudioProcessor::copyXmlToBinary(*xml, rewritten);
            chunk = rewritten;
            return true;
        };

        if (juce::String(GetParam().name) == "VST3")
        {
            auto head = juce::AudioProcessor::getXmlFromBinary(hostState.getData(),
                                                               static_cast<int>(hostState.getSize()));
            auto* component = head != nullptr ? head->getChildByName("IComponent") : nullptr;
            juce::MemoryBlock inner;
            if (component == nullptr || !inner.fromBase64Encoding(component->getAllSubText().trim()))
                return false;
            // The product's chunk comes first; whatever the wrapper appends follows it.
            const auto textLength =
                juce::ByteOrder::littleEndianInt(static_cast<const char*>(inner.getData()) + 4);
            const auto chunkSize = 8u + static_cast<size_t>(textLength) + 1u;
            juce::MemoryBlock chunk(inner.getData(), juce::jmin(chunkSize, inner.getSize()));
            if (!rewriteChunk(chunk))
                return false;
            if (inner.getSize() > chunkSize)
                chunk.append(static_cast<const char*>(inner.getData()) + chunkSize,
                             inner.getSize() - chunkSize);
            component->deleteAllTextElements();
            component->addTextElement(chunk.toBase64Encoding());
            hostState.reset();
            juce::AudioProcessor::copyXmlToBinary(*head, hostState);
            return true;
        }

        auto text = hostState.toString();
        for (int start = text.indexOfChar('"'); start >= 0;)
        {
            const int end = text.indexOfChar(start + 1, '"');
            if (end < 0)
                break;
            juce::MemoryBlock chunk;
            if (chunk.fromBase64Encoding(text.substring(start + 1, end)) && rewriteChunk(chunk))
            {
                text = text.substring(0, start + 1) + chunk.toBase64Encoding() + text.substring(end);
                hostState = juce::MemoryBlock(text.toRawUTF8(), text.getNumBytesAsUTF8() + 1);
                return true;
            }
            start = text.indexOfChar(end + 1, '"');
        }
        return false;
    }

    std::unique_ptr<juce::AudioPluginFormat> format;
    juce::PluginDescription description;
};
} // namespace

TEST_P(HostedEditor, OpensAtTheStoredSizeAndKeepsTheSizeItIsGiven)
{
    auto p = create();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->hasEditor());
    ErrorOutput errors;

    auto editor = openEditor(*p);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getWidth(), 720);
    EXPECT_EQ(editor->getHeight(), 796);

    // The host resizes the window; the plug-in keeps the aspect ratio and stores the size once
    // the window rests.
    editor->setSize(900, 995);
    EXPECT_TRUE(pumpMessagesUntil([] { return storedSizeRatio() == "0.5"; }, 3000)) << storedSizeRatio();
    editor.reset();
    pumpMessagesFor(100);
    EXPECT_EQ(storedSizeRatio(), "0.5");

    editor = openEditor(*p);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getWidth(), 900);
    EXPECT_EQ(editor->getHeight(), 995);
    editor.reset();
    pumpMessagesFor(100);
    const auto failures = errors.finish();
    EXPECT_TRUE(failures.isEmpty()) << failures.joinIntoString("\n");

    // A ratio that would give no window opens the default one.
    resetSettings("0");
    auto fresh = create();
    ASSERT_NE(fresh, nullptr);
    editor = openEditor(*fresh);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getWidth(), 720);
    EXPECT_EQ(editor->getHeight(), 796);
    editor.reset(); // before its processor
}

TEST_P(HostedEditor, AHostsBoxOfAnotherAspectRatioShowsTheWholeDevice)
{
    // Hosts hand the editor whatever box the user drags to. JUCE's VST3 hosting asks the plug-in
    // first (checkSizeConstraint) and takes the fitted window it answers; its LV2 hosting hands
    // the box to the plug-in's wrapper, which gives the editor the fitted bounds inside it.
    // Either way the whole device shows, and the scale shown is what is stored.
    auto p = create();
    ASSERT_NE(p, nullptr);
    ErrorOutput errors;
    const juce::Point<int> where(20, 100);
    struct Case
    {
        int width, height;
        float scale;
        int fittedWidth, fittedHeight;
    };
    for (const auto& c :
         {Case{1400, 1000, 1000.0f / 1990.0f, 905, 1000}, Case{1000, 500, 500.0f / 1990.0f, 452, 500},
          Case{500, 1400, 500.0f / 1800.0f, 500, 553}})
    {
        SCOPED_TRACE(juce::String(c.width) + " x " + juce::String(c.height));
        resetSettings();
        auto editor = openEditor(*p, where);
        ASSERT_NE(editor, nullptr);
        editor->setSize(c.width, c.height);
        // Within half a pixel: the LV2 wrapper gives the editor the fitted window, rounded, and
        // what that window shows is stored.
        const auto expected = juce::String(static_cast<double>(c.scale));
        EXPECT_TRUE(pumpMessagesUntil(
            [&] {
                return std::abs(storedSizeRatio().getDoubleValue() - static_cast<double>(c.scale)) <
                       0.6 / 1800.0;
            },
            3000))
            << storedSizeRatio() << " instead of " << expected;
        if (juce::String(GetParam().name) == "VST3")
        {
            // The wrapper rounds the width it derives up.
            EXPECT_NEAR(editor->getWidth(), c.fittedWidth, 1);
            EXPECT_NEAR(editor->getHeight(), c.fittedHeight, 1);
        }

        // The footer, the device's bottom strip, is on the screen inside the window: the bars'
        // dark grey where a frame scaled by the width alone showed the face further up. A test
        // running at the same time may open a window over it for a moment, and a busy machine
        // repaints late: looked at with the window raised until it shows, for up to 5 s.
        const auto footerHeight = static_cast<int>(69.0f * c.scale);
        const auto footer =
            juce::Rectangle<int>(10, c.fittedHeight - footerHeight + 4, 150, footerHeight - 8) + where;
        juce::Colour seen;
        const auto shown = pumpMessagesUntil(
            [&]
            {
                editor->toFront(false);
                pumpMessagesFor(100);
                seen = averageOnScreen(footer);
                return colourDistance(seen, juce::Colour(0xff222222)) < 24;
            },
            5000);
        EXPECT_TRUE(shown) << seen.toString();
        editor.reset();
        pumpMessagesFor(100);

        // Reopened, the window is the fitted one.
        editor = openEditor(*p, where);
        ASSERT_NE(editor, nullptr);
        EXPECT_NEAR(editor->getWidth(), c.fittedWidth, 1);
        EXPECT_NEAR(editor->getHeight(), c.fittedHeight, 1);
        editor.reset();
        pumpMessagesFor(100);
    }
    const auto failures = errors.finish();
    EXPECT_TRUE(failures.isEmpty()) << failures.joinIntoString("\n");
}

TEST_P(HostedEditor, TheFaceFollowsACardChangedWhileItIsOpen)
{
    // A place of its own on the 1920 x 1200 virtual screen for each format, where the slot lies
    // below the windows other tests open at the top left or in the centre.
    const juce::Point<int> where(juce::String(GetParam().name) == "VST3" ? 1150 : 400, 350);
    auto p = create();
    ASSERT_NE(p, nullptr);
    auto editor = openEditor(*p, where);
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->getWidth(), 720);

    // The card slot of the face in a 720 x 796 window, on the screen. A test running at the same
    // time may still open a window over it for a moment, so each look waits until two looks
    // agree with the window raised.
    const auto slot = juce::Rectangle<int>(250, 672, 180, 40) + where;
    const auto look = [&]
    {
        juce::Colour seen;
        for (int attempt = 0; attempt < 10; ++attempt)
        {
            editor->toFront(false);
            pumpMessagesFor(300);
            const auto now = averageOnScreen(slot);
            if (attempt > 0 && now == seen)
                break;
            seen = now;
        }
        return seen;
    };
    const auto notches = look();
    selectCard(*p, 0);
    const auto empty = look();
    selectCard(*p, 4);
    const auto canyon = look();

    EXPECT_GT(colourDistance(notches, empty), 60) << notches.toString() << " " << empty.toString();
    EXPECT_GT(colourDistance(canyon, empty), 30) << canyon.toString() << " " << empty.toString();
    EXPECT_GT(colourDistance(canyon, notches), 30) << canyon.toString() << " " << notches.toString();
}

// A knob turned in the editor (a step of the mouse wheel over KNOB1, which the editor wraps in a
// gesture as a drag does) reaches the host's parameter. The VST3 wrapper tells the host of the
// gesture too. JUCE 7.0.5's LV2 wrapper reports the value only as a patch:Set message on its
// output atom port, after the next processed block, and sends no gesture (its touch messages are
// left to do), so a host that reads parameters from control ports, or needs the gesture to
// record automation, sees nothing of it: this pins what does arrive.
TEST_P(HostedEditor, AKnobTurnedInTheEditorReachesTheHostsParameter)
{
    orvani::test::X11Windows windows;
    if (!windows.isOpen())
        GTEST_SKIP() << "no X display of its own";
    const bool lv2 = juce::String(GetParam().name) == "LV2";
    auto p = create();
    ASSERT_NE(p, nullptr);
    auto* knob1 = parameter(*p, "KNOB1", 3);
    ASSERT_NE(knob1, nullptr);

    struct Seen : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged(int, float) override { ++values; }
        void parameterGestureChanged(int, bool starting) override { ++(starting ? begins : ends); }
        std::atomic<int> values{0}, begins{0}, ends{0};
    } seen;
    knob1->addListener(&seen);

    // Nearly off the virtual screen, over no window another test looks at: the wheel events go
    // to the window itself, wherever it lies.
    const juce::Point<int> where(1900, 1180);
    auto editor = openEditor(*p, where);
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->getWidth(), 720);
    pumpMessagesFor(300);
    const auto before = knob1->getValue();
    // KNOB1's centre: the face (1800 wide, below a header of 0.6 x 160) at 0.4 of its size.
    const juce::Point<int> knob(juce::roundToInt(0.4 * 932.0), juce::roundToInt(0.4 * (96.0 + 1440.0)));

    juce::AudioBuffer<float> io(2, 512);
    juce::MidiBuffer midi;
    auto processBlock = [&]
    {
        io.clear();
        p->processBlock(io, midi);
    };
    processBlock(); // whatever the opening left to report
    pumpMessagesFor(100);
    const auto valuesBefore = seen.values.load();
    unsigned long time = 1000;
    for (int step = 0; step < 3; ++step)
    {
        ASSERT_TRUE(windows.turnWheel(editor->getWindowHandle(), knob.x, knob.y, true, time += 100));
        pumpMessagesFor(100);
    }
    const auto moved = pumpMessagesUntil(
        [&]
        {
            processBlock();
            return std::abs(knob1->getValue() - before) > 1.0e-4f;
        },
        3000);
    EXPECT_TRUE(moved) << GetParam().name << ": " << before << " -> " << knob1->getValue();
    EXPECT_GT(seen.values.load(), valuesBefore);
    if (lv2)
    {
        // The wrapper marks the gesture but never sends it (juce_LV2_Client.cpp, sendTouched).
        EXPECT_EQ(seen.begins.load(), 0);
        EXPECT_EQ(seen.ends.load(), 0);
    }
    else
    {
        EXPECT_GE(seen.begins.load(), 1);
        EXPECT_EQ(seen.begins.load(), seen.ends.load());
    }
    knob1->removeListener(&seen);
    editor.reset(); // before its processor
}

TEST_P(HostedEditor, OpensAndClosesWhileAnotherThreadProcessesAndAutomates)
{
    auto p = create();
    ASSERT_NE(p, nullptr);
    auto* wheel = parameter(*p, "WHEEL", 2);
    auto* knob1 = parameter(*p, "KNOB1", 3);
    auto* knob2 = parameter(*p, "KNOB2", 4);
    auto* sw = parameter(*p, "SWITCH", 1);
    ASSERT_NE(wheel, nullptr);
    ASSERT_NE(knob1, nullptr);
    const auto knob2Before = knob2->getValue();
    const auto switchBefore = sw->getValue();
    const auto knob1Name = knob1->getName(64);
    // Every control nobody moves: no opening or closing may touch one.
    std::vector<std::pair<juce::AudioProcessorParameter*, float>> untouched;
    for (auto* param : p->getParameters())
        if (param != wheel && param != knob1)
            untouched.emplace_back(param, param->getValue());
    ErrorOutput errors;

    std::atomic<bool> stop{false};
    std::atomic<long> blocks{0};
    std::thread audio(
        [&]
        {
            std::mt19937 rng(3);
            std::uniform_real_distribution<float> value(0.0f, 1.0f);
            juce::AudioBuffer<float> io(2, 512);
            juce::MidiBuffer midi;
            while (!stop.load())
            {
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < 512; ++i)
                        io.setSample(c, i, value(rng) - 0.5f);
                wheel->setValue(value(rng));
                knob1->setValue(value(rng));
                p->processBlock(io, midi);
                blocks.fetch_add(1);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });

    long afterFirst = 0;
    int threadsAfterFirst = 0;
    for (int opening = 0; opening < 20; ++opening)
    {
        SCOPED_TRACE(opening);
        auto editor = openEditor(*p);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->getWidth(), 720);
        editor.reset();
        pumpMessagesFor(50); // whatever the closed editor left queued runs now, into nothing
        if (opening == 0)
        {
            afterFirst = residentBytes();
            pumpMessagesFor(300);
            threadsAfterFirst = threadCount();
        }
    }
    pumpMessagesFor(300);
    const auto afterLast = residentBytes();
    // A thread an opening starts (the pictures' decoding, the update check) has ended: none is
    // left per opening. One that is still finishing gets a moment.
    EXPECT_TRUE(pumpMessagesUntil([&] { return threadCount() <= threadsAfterFirst; }, 3000))
        << threadCount() << " threads, " << threadsAfterFirst << " after the first opening";
    stop.store(true);
    audio.join();
    const auto failures = errors.finish();
    EXPECT_TRUE(failures.isEmpty()) << failures.joinIntoString("\n");

    EXPECT_GT(blocks.load(), 100);
    // Nineteen more openings of an editor that decodes tens of megabytes of pictures: a leak of
    // any of them would show many times over.
    EXPECT_LT(afterLast - afterFirst, 40L * 1024 * 1024) << (afterLast - afterFirst) / 1024 << " kB";
    // The card and the controls nobody moved are as they were.
    EXPECT_EQ(knob1->getName(64), knob1Name);
    EXPECT_EQ(knob2->getValue(), knob2Before);
    EXPECT_EQ(sw->getValue(), switchBefore);
    for (const auto& [param, before] : untouched)
        EXPECT_EQ(param->getValue(), before) << param->getName(64);
}

INSTANTIATE_TEST_SUITE_P(Formats, HostedEditor,
                         ::testing::Values(FormatCase{"VST3", ORVANI_VST3_BUNDLE},
                                           FormatCase{"LV2", ORVANI_LV2_BUNDLE}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

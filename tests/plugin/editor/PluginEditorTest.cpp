// The device face, alone and inside the editor frame: layout, the card's slot picture, help
// texts and double-click values per card, the wheel's synced steps, the chooser over the face,
// a card inserted through the chooser or restored from another thread, a paint that changes
// nothing, and the status message from a knob to the footer.

#include "PluginEditor.h"
#include "EditorTestSupport.h"
#include "PluginProcessor.h"
#include "QMAudioProcessorEditor.h"

#include "frame/support/MessagePump.h"
#include "frame/support/SyntheticMouse.h"
#include "support/DisplayCheck.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

#include <thread>

namespace
{
using namespace orvani;
using orvani::test::pumpMessagesFor;
using orvani::test::pumpMessagesUntil;

// Exercises the device face against a real processor, one fresh pair for each test. Most tests
// open the face through openFace, then change a card, a parameter or a control and read back what
// the face shows. Changes made on the test's own thread are mostly checked at once; those that
// arrive through the message loop are waited for by pumping it. Drawing is checked on the face's
// own paint, without its children. The last tests go through the processor's editor instead, where
// the face is the content of a frame that also holds the footer.
class DeviceFace : public testing::Test
{
protected:
    void SetUp() override
    {
        // Stands before the processor is built, so a skipped test leaves both pointers null, which
        // the resets in TearDown accept.
        ORVANI_SKIP_WITHOUT_DISPLAY();
        processor = std::make_unique<PluginProcessor>();
    }
    void TearDown() override
    {
        // The face was built on a reference to the processor, so it has to go first.
        face.reset();
        processor.reset();
    }

    PluginEditor& openFace(int card)
    {
        // Card and defaults are in place before the face exists, so the face must pick them up in
        // its constructor; no later change tells it.
        processor->setDspSelection(card);
        processor->resetParametersToDefaults(card);
        face = std::make_unique<PluginEditor>(*processor);
        return *face;
    }

    // The order is wheel, knobs 1 to 4, bypass, mode. The expected table and helpTextsFor use the
    // same order, so index 0 is the wheel and 6 the mode switch.
    static std::array<juce::String, 7> helpTextsOf(PluginEditor& f)
    {
        return {f.wheel.getHelpText(),     f.knob1.getHelpText(), f.knob2.getHelpText(),
                f.knob3.getHelpText(),     f.knob4.getHelpText(), f.bypassSwitch.getHelpText(),
                f.modeSwitch.getHelpText()};
    }

    // The face's own drawing (no children), as it lies inside the frame: 1817 rows.
    static juce::Image ownPaint(PluginEditor& f)
    {
        // The picture takes the face's present size, so a test that wants the 1817 rows must call
        // setBounds first; a face just opened has 1830. It starts transparent.
        juce::Image image(juce::Image::ARGB, f.getWidth(), f.getHeight(), true);
        juce::Graphics g(image);
        f.paint(g);
        return image;
    }

    // Declared before the face: members are destroyed in reverse order, so the processor outlives
    // it here too.
    std::unique_ptr<PluginProcessor> processor;
    std::unique_ptr<PluginEditor> face;
};
} // namespace

TEST_F(DeviceFace, LaysOutItsChildrenInOrderAtTheirBounds)
{
    auto& f = openFace(1);
    EXPECT_EQ(f.getWidth(), 1800);
    EXPECT_EQ(f.getHeight(), 1830);
    // Child order is also drawing order, back to front. The chooser comes last and so lies over
    // everything else.
    const std::pair<juce::Component*, juce::Rectangle<int>> table[] = {
        {&f.screen, {170, 117, 1470, 1125}},     {&f.wheel, {450, 1403, 317, 111}},
        {&f.knob1, {881, 1388, 102, 105}},       {&f.knob2, {1070, 1388, 102, 105}},
        {&f.knob3, {1261, 1388, 102, 105}},      {&f.knob4, {1449, 1388, 102, 105}},
        {&f.bypassSwitch, {175, 1399, 86, 122}}, {&f.modeSwitch, {270, 1398, 86, 122}},
        {&f.ejectArea, {558, 1557, 723, 148}},   {&f.chooser, {0, 0, 1800, 1830}},
    };
    ASSERT_EQ(f.getNumChildComponents(), 10);
    for (int i = 0; i < 10; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(f.getChildComponent(i), table[i].first);
        EXPECT_EQ(table[i].first->getBounds(), table[i].second);
        // Only index 9, the chooser, starts hidden.
        EXPECT_EQ(table[i].first->isVisible(), i < 9);
    }
    EXPECT_EQ(f.ejectArea.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::PointingHandCursor));
    EXPECT_EQ(f.ejectArea.getHelpText(), "Select Effect");

    // Inside the frame the face gets 1817 rows and keeps every bound.
    f.setBounds(0, 104, 1800, 1817);
    EXPECT_EQ(f.knob4.getBounds(), juce::Rectangle<int>(1449, 1388, 102, 105));
    // The chooser fills the face, so it loses the 13 rows too (1830 to 1817), while the controls
    // stay where they are.
    EXPECT_EQ(f.chooser.getBounds(), juce::Rectangle<int>(0, 0, 1800, 1817));
}

TEST_F(DeviceFace, HelpTextsFollowTheCard)
{
    // The row is the card number, with row 0 for no card.
    const std::array<std::array<const char*, 7>, 6> expected{{
        {"", "", "", "", "", "", ""},
        {"Speed", "Feedback", "Resonance", "Gain", "Mix", "Bypass", "Sync"},
        {"Speed", "Depth", "Spaghettification", "Shift", "Wet", "Bypass", "Wet Only"},
        {"Speed", "Depth", "Decay", "Gain", "Mix", "Bypass", "Sync"},
        {"Size", "Pre Dly", "Flow", "Gain", "Mix", "Bypass", "Gorge"},
        {"Mix", "Shift", "Haas", "Delay L", "Delay R", "Bypass", "XTalk"},
    }};
    auto& f = openFace(0);
    // Ends on 0 again, so texts left over from card 5 would be noticed.
    for (int card : {0, 1, 2, 3, 4, 5, 0})
    {
        SCOPED_TRACE(card);
        processor->setDspSelection(card); // the face follows without being painted
        // Read without pumping messages: on this thread the texts must have changed by the time
        // setDspSelection returns.
        const auto texts = helpTextsOf(f);
        for (size_t i = 0; i < 7; ++i)
            EXPECT_EQ(texts[i], expected[static_cast<size_t>(card)][i]) << i;
        EXPECT_EQ(PluginEditor::helpTextsFor(card), texts);
    }
    // Numbers outside 0 to 5 give the empty texts of card 0 rather than reading past the table.
    EXPECT_EQ(PluginEditor::helpTextsFor(9), PluginEditor::helpTextsFor(0));
    EXPECT_EQ(PluginEditor::helpTextsFor(-1), PluginEditor::helpTextsFor(0));
}

TEST_F(DeviceFace, DrawsTheSlotPictureOfTheCardByItsNumber)
{
    // Card 0 has no picture, so card n is found at index n - 1.
    const std::pair<const void*, int> pictures[] = {
        {BinaryData::quillkininsert_png, BinaryData::quillkininsert_pngSize},
        {BinaryData::Singularity_insert_png, BinaryData::Singularity_insert_pngSize},
        {BinaryData::Death_flange_insert_png, BinaryData::Death_flange_insert_pngSize},
        {BinaryData::Canyon_insert_png, BinaryData::Canyon_insert_pngSize},
        {BinaryData::Micro_Pitch_shift_insert_png, BinaryData::Micro_Pitch_shift_insert_pngSize}};
    // Where the mask or the picture is not fully opaque the background mixes in, so those samples
    // are left out below.
    const auto mask = test::decoded(BinaryData::Maskinsert_png, BinaryData::Maskinsert_pngSize);

    auto& f = openFace(0);
    f.setBounds(0, 104, 1800, 1817);
    // Painted with no card in: the reference for both the missing eject button and the slot under
    // the open chooser.
    const auto empty = ownPaint(f);
    for (int card = 1; card <= 5; ++card)
    {
        SCOPED_TRACE(card);
        processor->setDspSelection(card);
        const auto painted = ownPaint(f);
        const auto picture = test::decoded(pictures[card - 1].first, pictures[card - 1].second);
        int compared = 0;
        // Samples 16 rows by 48 columns, 768 points in all. Columns end at 615, well left of the
        // eject button's sample, which lies 1181 + 52 - 558 = 675 from the slot's left edge.
        for (int y = 4; y < 148; y += 9)
            for (int x = 4; x < 618; x += 13)
            {
                const auto expected = picture.getPixelAt(x, y);
                if (mask.getPixelAt(x, y).getAlpha() < 255 || expected.getAlpha() < 255)
                    continue;
                ++compared;
                // Stops at the first wrong pixel, as a wrong picture would otherwise report
                // hundreds.
                ASSERT_EQ(painted.getPixelAt(558 + x, 1557 + y).getARGB(), expected.getARGB())
                    << x << " " << y;
            }
        // Without this, a mask that hid every sample would let the loop pass having compared
        // nothing.
        EXPECT_GT(compared, 100);
        // The eject button is drawn only while a card is in.
        EXPECT_NE(painted.getPixelAt(1181 + 52, 1586 + 38), empty.getPixelAt(1181 + 52, 1586 + 38));
    }

    // Under the open chooser the slot and the eject button show only the background.
    f.chooser.setVisible(true);
    // Card 5 is still in from the loop. The chooser is a child and not part of ownPaint, so the
    // face itself must leave out the slot picture and the button.
    EXPECT_EQ(test::largestDifference(ownPaint(f), empty), 0);
}

TEST_F(DeviceFace, WheelModeAndDoubleClickValuesFollowTheCardAndTheSwitch)
{
    auto& f = openFace(1);
    auto& sw = test::parameter(*processor, switchPosition);
    auto& wheelParameter = test::parameter(*processor, wheelPosition);

    sw.setValueNotifyingHost(1.0f);
    // Fourteen positions, k / 13 for k from 0 to 13, need a step of 1/13. The interval is expected
    // at once, whereas the double-click value below may need the message loop.
    EXPECT_DOUBLE_EQ(f.wheel.getInterval(), 1.0 / 13.0);
    // Divided as float and only then widened. 6.0 / 13.0 in double differs in the last digits, and
    // the exact comparison below would never hold.
    const auto syncedDefault = static_cast<double>(6.0f / 13.0f);
    ASSERT_TRUE(pumpMessagesUntil([&] { return f.wheel.getDoubleClickReturnValue() == syncedDefault; }, 2000))
        << f.wheel.getDoubleClickReturnValue();
    EXPECT_EQ(f.screen.getWheelBar().getDoubleClickReturnValue(), syncedDefault);
    // A double-click shows and plays one division: the one 0.5 showed.
    EXPECT_EQ(wheelParameter.getText(static_cast<float>(f.wheel.getDoubleClickReturnValue()), 16),
              "1/4 Trip.");

    sw.setValueNotifyingHost(0.0f);
    EXPECT_DOUBLE_EQ(f.wheel.getInterval(), 0.0);
    // The second index of the defaults table is the card, here 1.
    const auto continuousDefault = static_cast<double>(processor->parameterDefaults.values[wheelRow][1]);
    ASSERT_TRUE(
        pumpMessagesUntil([&] { return f.wheel.getDoubleClickReturnValue() == continuousDefault; }, 2000));

    // Canyon keeps SWITCH on from Notches: its wheel stays continuous all the same.
    sw.setValueNotifyingHost(1.0f);
    processor->setDspSelection(4);
    EXPECT_TRUE(f.modeSwitch.getToggleState());
    EXPECT_DOUBLE_EQ(f.wheel.getInterval(), 0.0);
    // SWITCH has not been touched since, so the steps come back because of the card alone.
    processor->setDspSelection(3);
    EXPECT_DOUBLE_EQ(f.wheel.getInterval(), 1.0 / 13.0);

    const char* ids[] = {"KNOB1", "KNOB2", "KNOB3", "KNOB4"};
    juce::Slider* knobs[] = {&f.knob1, &f.knob2, &f.knob3, &f.knob4};
    for (int card = 0; card <= 5; ++card)
    {
        processor->setDspSelection(card);
        // The expected value is read after the card is selected, so each knob is held to the
        // default its parameter reports at that moment, with no card as well.
        for (int k = 0; k < 4; ++k)
            EXPECT_DOUBLE_EQ(knobs[k]->getDoubleClickReturnValue(),
                             static_cast<double>(processor->apvts->getParameter(ids[k])->getDefaultValue()))
                << card << " " << k;
    }
}

TEST_F(DeviceFace, TheSyncedWheelsFourteenStepsGiveEveryDivision)
{
    auto& f = openFace(1);
    test::parameter(*processor, switchPosition).setValueNotifyingHost(1.0f);
    ASSERT_DOUBLE_EQ(f.wheel.getInterval(), 1.0 / 13.0);
    auto& wheelParameter = test::parameter(*processor, wheelPosition);
    const auto names = divisionNames();
    for (int k = 0; k <= 13; ++k)
    {
        // The synchronous notification makes the parameter follow before the next line reads it.
        // For k = 6 the wheel goes to 6/13, about 0.4615, which must read as names[6], "1/4
        // Trip.".
        f.wheel.setValue(k / 13.0, juce::sendNotificationSync); // as a drag step sets it
        EXPECT_EQ(wheelParameter.getText(wheelParameter.getValue(), 16), names[k]) << k;
        // The text came from the parameter, the index comes from the raw value; both must name the
        // same division.
        EXPECT_EQ(divisionIndex(processor->apvts->getRawParameterValue("WHEEL")->load()), k);
    }
}

TEST_F(DeviceFace, TheSlotOpensTheChooserOverTheWholeFace)
{
    auto& f = openFace(2);
    f.ejectArea.onClick();
    EXPECT_TRUE(f.chooser.isVisible());
    // The screen is hidden, not just covered, so closing the chooser has to show it again.
    EXPECT_FALSE(f.screen.isVisible());
    EXPECT_EQ(f.chooser.getBounds(), f.getLocalBounds());

    f.chooser.closeButton.onClick();
    EXPECT_FALSE(f.chooser.isVisible());
    EXPECT_TRUE(f.screen.isVisible());
    // Closing without inserting keeps the card.
    EXPECT_EQ(processor->dspSelection.load(), 2);
}

TEST_F(DeviceFace, ACardInsertedThroughTheChooserChangesWhatTheFaceShows)
{
    auto& f = openFace(1);
    // Card 1 with SWITCH on gives a stepped wheel, so the change to Canyon's continuous one can be
    // seen below.
    test::parameter(*processor, switchPosition).setValueNotifyingHost(1.0f);
    ASSERT_DOUBLE_EQ(f.wheel.getInterval(), 1.0 / 13.0);

    f.ejectArea.onClick();
    // The list has no entry for an empty slot: index 3 is card 4.
    f.chooser.cardBox.setSelectedItemIndex(3, juce::sendNotificationSync); // Canyon
    f.chooser.insertCard();

    EXPECT_EQ(processor->dspSelection.load(), 4);
    EXPECT_FALSE(f.chooser.isVisible());
    EXPECT_TRUE(f.screen.isVisible());
    EXPECT_EQ(helpTextsOf(f)[0], "Size");
    EXPECT_EQ(helpTextsOf(f)[6], "Gorge");
    EXPECT_EQ(f.screen.getCaptions()[0].isEmpty(), false);
    EXPECT_EQ(f.screen.getWheelBar().getHelpText(), "Size");
    EXPECT_DOUBLE_EQ(f.wheel.getInterval(), 0.0);
    EXPECT_DOUBLE_EQ(f.wheel.getDoubleClickReturnValue(),
                     static_cast<double>(processor->parameterDefaults.values[wheelRow][4]));

    f.setBounds(0, 104, 1800, 1817);
    const auto canyon = test::decoded(BinaryData::Canyon_insert_png, BinaryData::Canyon_insert_pngSize);
    EXPECT_EQ(ownPaint(f).getPixelAt(558 + 309, 1557 + 20).getARGB(), canyon.getPixelAt(309, 20).getARGB());
}

TEST_F(DeviceFace, FollowsACardRestoredOnAnotherThread)
{
    auto& f = openFace(1);
    // A second processor serves only to produce a state holding card 5; the face is not connected
    // to it.
    PluginProcessor source;
    source.setDspSelection(5);
    juce::MemoryBlock chunk;
    source.getStateInformation(chunk);

    std::thread host([&]
                     { processor->setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize())); });
    // This is the thread that runs the message loop, and it is blocked here. A restore that waited
    // for the message thread would hang the test.
    host.join();
    // Only the wheel's text is waited for. Knob 4 is read straight after, so all texts must change
    // in the same step.
    EXPECT_TRUE(pumpMessagesUntil([&] { return f.wheel.getHelpText() == "Mix"; }, 2000));
    EXPECT_EQ(f.knob4.getHelpText(), "Delay R");
}

// On the face, the visualisers are opaque: the face and the screen are not painted under them,
// each paints what lies there into its own picture. That must be what the face and the screen
// show there with the visualiser gone, and cover every pixel.
TEST_F(DeviceFace, AVisualiserShowsWhatLiesUnderItOnTheFace)
{
    auto& f = openFace(2);
    f.setBounds(0, 0, 1800, 1817);
    auto* vis = f.screen.getVisualiser(2);
    ASSERT_NE(vis, nullptr);
    EXPECT_TRUE(vis->isOpaque());
    constexpr float scale = 0.4f;
    // A visible opaque child keeps its parents from painting beneath it; hidden, it lets them draw
    // that area themselves.
    vis->setVisible(false);
    const auto without = f.createComponentSnapshot(f.getLocalBounds(), true, scale);
    vis->setVisible(true);

    juce::Image under(juce::Image::ARGB, without.getWidth(), without.getHeight(), true);
    {
        juce::Graphics g(under);
        g.addTransform(juce::AffineTransform::scale(scale));
        // The visualiser's bounds are relative to the screen, so the screen's position is added.
        // The scale is set first, which keeps this offset in full-size units: the screen's 170
        // becomes 68 device pixels.
        g.setOrigin(vis->getBounds().getPosition() + f.screen.getPosition());
        EXPECT_TRUE(f.screen.paintBehind(g, *vis));
    }
    // The device pixels wholly inside the visualiser.
    const auto area = (vis->getBounds() + f.screen.getPosition()).toFloat() * scale;
    // Rounds inwards, since an edge pixel also holds some of what lies outside: a left edge at
    // 68.4 would start at 69.
    const auto inside = juce::Rectangle<int>::leftTopRightBottom(
        static_cast<int>(std::ceil(area.getX())), static_cast<int>(std::ceil(area.getY())),
        static_cast<int>(std::floor(area.getRight())), static_cast<int>(std::floor(area.getBottom())));
    // The screen's own kept picture lies within 1/256 of a pixel of where it is drawn here.
    EXPECT_LE(orvani::test::largestDifference(under.getClippedImage(inside).createCopy(),
                                              without.getClippedImage(inside).createCopy()),
              12);
    const juce::Image::BitmapData pixels(under, inside.getX(), inside.getY(), inside.getWidth(),
                                         inside.getHeight());
    // Counted separately because the tolerance of 12 above would let a slightly transparent pixel
    // through.
    int uncovered = 0;
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            uncovered += pixels.getPixelColour(x, y).getAlpha() < 255 ? 1 : 0;
    EXPECT_EQ(uncovered, 0);
}

TEST_F(DeviceFace, PaintingChangesNothing)
{
    auto& f = openFace(3);
    // Values that no card sets: if painting applied texts, defaults, visibility or layout again,
    // it would overwrite them.
    f.knob1.setHelpText("changed by hand");
    f.knob1.setDoubleClickReturnValue(true, 0.123);
    f.screen.setVisible(false);
    f.screen.setBounds(0, 0, 10, 10);
    test::paintedPixels(f);
    EXPECT_EQ(f.knob1.getHelpText(), "changed by hand");
    EXPECT_DOUBLE_EQ(f.knob1.getDoubleClickReturnValue(), 0.123);
    EXPECT_FALSE(f.screen.isVisible());
    EXPECT_EQ(f.screen.getBounds(), juce::Rectangle<int>(0, 0, 10, 10));
}

namespace
{
struct CountingFace : PluginEditor
{
    using PluginEditor::PluginEditor;
    void paint(juce::Graphics& g) override
    {
        ++paints;
        PluginEditor::paint(g);
    }
    int paints = 0;
};
} // namespace

TEST_F(DeviceFace, AnIdleFaceIsNotPaintedAgainOnceItSettles)
{
    // Repeats the steps of openFace, which can only build a plain PluginEditor. The counting face
    // is local and so is gone before TearDown deletes the processor.
    processor->setDspSelection(0);
    processor->resetParametersToDefaults(0);
    CountingFace f(*processor);
    f.setSize(720, 732);
    f.setTransform(juce::AffineTransform::scale(0.4f));
    f.addToDesktop(0);
    f.setVisible(true);
    // At least one paint must have happened, or an unpainted face would pass with 0 equal to 0.
    ASSERT_TRUE(pumpMessagesUntil([&] { return f.paints > 0; }, 3000));
    pumpMessagesFor(300);
    const auto settled = f.paints;
    pumpMessagesFor(1000);
    // Exact on purpose: a single repaint during the wait fails.
    EXPECT_EQ(f.paints, settled);
    f.removeFromDesktop();
}

TEST_F(DeviceFace, AKnobsHelpTextReachesTheFooterThroughTheProcessor)
{
    std::unique_ptr<QMAudioProcessorEditor> editor(
        dynamic_cast<QMAudioProcessorEditor*>(processor->createEditor()));
    ASSERT_NE(editor, nullptr);
    // The frame owns the face; this pointer is valid only as long as the editor.
    auto* f = dynamic_cast<PluginEditor*>(editor->component.content.get());
    ASSERT_NE(f, nullptr);
    auto& status = *editor->component.footer.statusLabel;

    // "Feedback" is card 1's text. No card is selected here, so the test relies on a new processor
    // starting with card 1.
    f->knob1.mouseEnter(test::mouseEventAt(f->knob1, {10.0f, 10.0f}, {10.0f, 10.0f}, false, false));
    EXPECT_TRUE(pumpMessagesUntil([&] { return status.getText() == "Feedback"; }, 2000));
    f->knob1.mouseExit(test::mouseEventAt(f->knob1, {200.0f, 10.0f}, {10.0f, 10.0f}, false, false));
    EXPECT_TRUE(pumpMessagesUntil([&] { return status.getText().isEmpty(); }, 2000));

    // With no card every control clears the footer.
    processor->setDspSelection(0);
    f->wheel.mouseEnter(test::mouseEventAt(f->wheel, {10.0f, 10.0f}, {10.0f, 10.0f}, false, false));
    // The slot's text is not in the table of card texts, so it appears even with no card in.
    f->ejectArea.mouseEnter(test::mouseEventAt(f->ejectArea, {10.0f, 10.0f}, {10.0f, 10.0f}, false, false));
    EXPECT_TRUE(pumpMessagesUntil([&] { return status.getText() == "Select Effect"; }, 2000));
}

TEST_F(DeviceFace, EachOpeningBuildsAFreshFaceForTheCardSelectedThen)
{
    // The empty slot comes between two cards, so a face that kept earlier texts would fail.
    for (int card : {2, 0, 5})
    {
        SCOPED_TRACE(card);
        processor->setDspSelection(card);
        std::unique_ptr<juce::AudioProcessorEditor> editor(processor->createEditorIfNeeded());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(processor->getActiveEditor(), editor.get());
        auto* frame = dynamic_cast<QMAudioProcessorEditor*>(editor.get());
        ASSERT_NE(frame, nullptr);
        auto* f = dynamic_cast<PluginEditor*>(frame->component.content.get());
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->wheel.getHelpText(), PluginEditor::helpTextsFor(card)[0]);
        EXPECT_EQ(frame->getWidth(), 720);
        // 720 / 1800 is a scale of 0.4, at which 796 rows stand for 1990: the 104 above the face,
        // its 1817 and 69 more.
        EXPECT_EQ(frame->getHeight(), 796);
        editor.reset();
        // A processor that still remembered the deleted editor would hand it out again on the next
        // round.
        EXPECT_EQ(processor->getActiveEditor(), nullptr);
    }
}

TEST_F(DeviceFace, TheBackgroundKeptAtTheWindowsScaleLooksLikeThePictureResampled)
{
    // With no card in, the face's paint shows the background alone, which is all the reference
    // holds.
    auto& f = openFace(0);
    f.setBounds(0, 104, 1800, 1817);
    const auto background = test::decoded(BinaryData::Orvani_BG_png, BinaryData::Orvani_BG_pngSize);
    for (float scale : {0.4f, 1199.0f / 1800.0f})
    {
        SCOPED_TRACE(scale);
        // Truncated to whole pixels: at 0.4 the images are 720 by 726, from 726.8.
        const auto width = static_cast<int>(1800 * scale), height = static_cast<int>(1817 * scale);
        juce::Image kept(juce::Image::ARGB, width, height, true);
        juce::Image reference(juce::Image::ARGB, width, height, true);
        for (int pass = 0; pass < 2; ++pass) // built, then reused
        {
            juce::Graphics g(kept);
            g.addTransform(juce::AffineTransform::scale(scale));
            f.paint(g);
        }
        {
            juce::Graphics g(reference);
            g.addTransform(juce::AffineTransform::scale(scale));
            g.drawImage(background, f.getLocalBounds().toFloat(), juce::RectanglePlacement::doNotResize);
        }
        // At most half a pixel apart: only some pixels on the art's sharpest edges differ clearly
        // (a picture 1 pixel off differs in 2 % of them).
        int differing = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const auto a = kept.getPixelAt(x, y), b = reference.getPixelAt(x, y);
                // Sums the three colour channels. Differences of 16, 16 and 16 make 48 and still
                // pass; 17, 16 and 16 count as differing.
                const auto d = std::abs(a.getRed() - b.getRed()) + std::abs(a.getGreen() - b.getGreen()) +
                               std::abs(a.getBlue() - b.getBlue());
                differing += d > 48 ? 1 : 0;
            }
        // At 0.4 the limit is 720 * 726 / 100 = 5227 pixels. A picture one pixel off, at 2 %,
        // would have about 10450 and fail.
        EXPECT_LT(differing, width * height / 100) << differing;
    }
}

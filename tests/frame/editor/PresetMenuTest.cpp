/*
 * Tests the preset label's popup menu: its entries, what each result does, and the load and save
 * choosers it opens. Most tests put preset and favourite files in place, create the panel, then
 * either compare a text form of buildMenu() or pass an id to handleMenuResult() as if it had been
 * picked. Chooser requests and message boxes are recorded, and a test answers a request itself, so
 * no real dialog is needed. Positive ids are presets, -1 to -3 the load and save entries, -4 and
 * below favourites, and 0 no choice. Favourite ids refer to the menu built last, so buildMenu()
 * comes before them.
 */
#include "PresetPanelTestSupport.h"
#include "support/DisplayCheck.h"

using paneltest::deliverPending;

namespace
{
class PresetMenuTest : public paneltest::PanelFixture
{
protected:
    void SetUp() override
    {
        ORVANI_SKIP_WITHOUT_DISPLAY();
        PanelFixture::SetUp();
    }

    // Waits until the label shows the given text.
    void expectShown(const juce::String& text)
    {
        // The label's text follows a load by message, so it has to be waited for.
        EXPECT_TRUE(orvani::test::pumpMessagesUntil([&] { return label().getText() == text; }))
            << "shows " << label().getText() << " instead of " << text;
    }

    // The current preset as the processor records it: a "$FACTORY/" path or the full path of a
    // file. It changes within the load call, so tests compare it without running messages.
    juce::String identity() const { return processor.presetPath.toString(); }
};

// One line per menu entry, sub-menus indented: "id text" ("-" for a separator, "x" in front of a
// disabled item, ">" in front of a sub-menu).
void describe(const juce::PopupMenu& menu, juce::StringArray& lines, const juce::String& indent = {})
{
    // The iterator stays on one level by default, so sub-menus are walked by the recursion below,
    // two more spaces deep each time.
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            lines.add(indent + "-");
        else if (item.subMenu != nullptr)
        {
            // Neither the id nor the enabled state of a sub-menu's own entry is recorded, so a
            // difference there would not fail a comparison.
            lines.add(indent + "> " + item.text);
            describe(*item.subMenu, lines, indent + "  ");
        }
        else
            lines.add(indent + (item.isEnabled ? "" : "x ") + juce::String(item.itemID) + " " + item.text);
    }
}

juce::StringArray describe(const juce::PopupMenu& menu)
{
    juce::StringArray lines;
    describe(menu, lines);
    return lines;
}

// The menu over the fixture's factory presets, as described: Default, the Factory sub-menu, the
// User sub-menu with the entries given, the Favourites sub-menu when there are any, then the load
// and save entries.
juce::StringArray expectedMenu(const juce::StringArray& user, const juce::StringArray& favourites = {})
{
    // Factory ids are the manager's zero-based index plus one: loadFactoryPreset(1) is "Lead", id
    // 2. With three factory presets the user ids start at 4.
    juce::StringArray lines{"1 Default", "> Factory", "  2 Lead", "  3 Pad", "> User"};
    lines.addArray(user);
    lines.add("-");
    // The second separator belongs to the favourites; without them the one after "User" leads
    // straight to the load entry.
    if (!favourites.isEmpty())
    {
        lines.add("> Favourites");
        lines.addArray(favourites);
        lines.add("-");
    }
    // "Save Preset" is expected disabled here, so this suits menus built without a changed user
    // preset.
    lines.addArray({"-1 Load Preset From...", "x -2 Save Preset", "-3 Save Preset As..."});
    return lines;
}

// The files JUCE's own browser (its fallback without zenity or kdialog) lists for a chooser
// request, made as its file chooser makes it.
juce::StringArray fallbackBrowserLists(const PresetLabel::ChooserRequest& request)
{
    const bool files = (request.flags & juce::FileBrowserComponent::canSelectFiles) != 0;
    const bool folders = (request.flags & juce::FileBrowserComponent::canSelectDirectories) != 0;
    // A request without canSelectFiles gets an empty pattern list, which matches no file, so a
    // missing flag makes the listing come out empty.
    const juce::WildcardFileFilter filter(files ? request.patterns : juce::String(),
                                          folders ? "*" : juce::String(), {});
    // The browser keeps a pointer to the filter, so the filter is declared first and destroyed
    // last.
    const juce::FileBrowserComponent browser(request.flags, request.initialLocation, &filter, nullptr);
    // The browser's folder list asks the browser which files to show.
    struct AsTheBrowserFilters : juce::FileFilter
    {
        explicit AsTheBrowserFilters(const juce::FileBrowserComponent& b) : juce::FileFilter({}), browser(b)
        {
        }
        bool isFileSuitable(const juce::File& f) const override { return browser.isFileSuitable(f); }
        bool isDirectorySuitable(const juce::File& f) const override
        {
            return browser.isDirectorySuitable(f);
        }
        const juce::FileBrowserComponent& browser;
    } browserFilter(browser);
    juce::TimeSliceThread thread("listing");
    thread.startThread();
    juce::DirectoryContentsList list(&browserFilter, thread);
    // Asks for folders as well as files. The scan runs on the thread above, which is why the
    // result has to be waited for.
    list.setDirectory(request.initialLocation, true, true);
    EXPECT_TRUE(orvani::test::pumpMessagesUntil([&] { return !list.isStillLoading(); }));
    juce::StringArray names;
    // Folders are dropped here, so callers compare plain file names.
    for (int i = 0; i < list.getNumFiles(); ++i)
        if (!list.getFile(i).isDirectory())
            names.add(list.getFile(i).getFileName());
    // Ends the list's use of the thread before the thread stops. The thread is declared before the
    // list because the list still refers to it in its destructor.
    list.clear();
    thread.stopThread(1000);
    return names;
}
} // namespace

TEST_F(PresetMenuTest, ChoosersOfferPresetFilesInTheFallbackBrowser)
{
    makeFactoryManager();
    const auto preset = writeUserPreset("Listed.preset", "Listed");
    const auto other = userFolder.getChildFile("notes.txt");
    ASSERT_TRUE(other.replaceWithText("not a preset"));
    makePanel();

    struct Case
    {
        int menuResult;
        int mode;
    };
    // -1 opens the load chooser and -3 the save chooser. Both must list the preset and leave out
    // notes.txt.
    for (const auto& c :
         {Case{-1, juce::FileBrowserComponent::openMode}, Case{-3, juce::FileBrowserComponent::saveMode}})
    {
        SCOPED_TRACE(c.menuResult);
        label().handleMenuResult(c.menuResult);
        ASSERT_EQ(chooser.requests.size(), 1u);
        // A copy, since the recorded requests are cleared before it is used.
        const auto request = chooser.requests[0];
        chooser.requests.clear();
        // An empty file stands for a cancelled dialog and finishes this request before the next
        // one is opened.
        chooser.answer({});
        // Compared as a whole, so an extra flag fails as well as a missing one.
        EXPECT_EQ(request.flags, c.mode | juce::FileBrowserComponent::canSelectFiles);
        EXPECT_EQ(fallbackBrowserLists(request), juce::StringArray{preset.getFileName()});
    }
}

TEST_F(PresetMenuTest, MenuWithoutFavourites)
{
    makeFactoryManager();
    writeUserPreset("Warm.preset", "Warm");
    writeUserPreset("Bank/Cold.preset", "Cold");
    makePanel();

    // The user folder is scanned when the menu opens: a file written now is listed.
    writeUserPreset("Airy.preset", "Airy");
    // User ids run on from the factory ones in the order shown, through sub-folders: "Airy" is 4,
    // "Cold" inside "Bank" 5 and "Warm" 6. The folder entry itself takes no id.
    EXPECT_EQ(describe(label().buildMenu()),
              expectedMenu({"  4 Airy", "  > Bank", "    5 Cold", "  6 Warm"}));
}

TEST_F(PresetMenuTest, EmptyUserFolderStillListsUser)
{
    makePanel();
    EXPECT_EQ(describe(label().buildMenu()), expectedMenu({}));
}

TEST_F(PresetMenuTest, FavouritesAreListedByNameWithIdsEndingAtMinusFour)
{
    makeFactoryManager();
    // The dot inside the name checks that the menu and the label cut off no more than ".preset".
    const auto deep = writeUserPreset("Deep.one.preset", "Deep.one");
    const auto warm = writeUserPreset("Warm.preset", "Warm");
    writeFavourites({"$FACTORY/Default.preset", deep.getFullPathName(), warm.getFullPathName()});
    makePanel();

    // The last favourite is -4 and ids fall towards the top, so the position is id + count + 3.
    // With three entries, -6 gives 0 for "Deep.one" and -4 gives 2 for "Warm".
    EXPECT_EQ(describe(label().buildMenu()),
              expectedMenu({"  4 Deep.one", "  5 Warm"}, {"  -6 Deep.one", "  -5 Default", "  -4 Warm"}));

    // Favourites are kept in natural name order. The second one, a factory favourite, loads the
    // factory preset and turns the arrows to the favourites.
    label().handleMenuResult(-5);
    EXPECT_EQ(identity(), "$FACTORY/Default.preset");
    EXPECT_TRUE(label().favouritesMode);
    expectShown("Default");
    label().handleMenuResult(-6);
    EXPECT_EQ(identity(), deep.getFullPathName());
    expectShown("Deep.one");
    EXPECT_TRUE(recorder.boxes.empty());
}

TEST_F(PresetMenuTest, FavouritePickLoadsTheEntryTheMenuShowed)
{
    makeFactoryManager();
    const auto a = writeUserPreset("A.preset", "A");
    const auto b = writeUserPreset("B.preset", "B");
    const auto c = writeUserPreset("C.preset", "C");
    writeFavourites({a.getFullPathName(), b.getFullPathName(), c.getFullPathName()});
    makePanel();
    // Called for its side effect: it fixes the list of favourites that later negative results
    // refer to.
    label().buildMenu();

    // Another instance of the plug-in removes the first favourite while the menu is open.
    writeFavourites({b.getFullPathName(), c.getFullPathName()});
    // "B" was at position 1 of three. Position 1 of the shortened list is "C", so looking the
    // position up in the new file would load the wrong preset.
    label().handleMenuResult(-5); // "B" in the menu
    EXPECT_EQ(identity(), b.getFullPathName());
    EXPECT_TRUE(recorder.boxes.empty());
    // The manager's own list follows the file, for the arrows.
    EXPECT_EQ(manager->favourites, (juce::StringArray{b.getFullPathName(), c.getFullPathName()}));
}

TEST_F(PresetMenuTest, SavePresetIsEnabledOnlyForAChangedUserPresetWhoseFileExists)
{
    auto& m = makeFactoryManager();
    const auto warm = writeUserPreset("Warm.preset", "Warm");
    makePanel();

    const auto savePresetEnabled = [&]
    {
        // The iterator refers to the menu, so the menu must outlive the loop.
        const auto menu = label().buildMenu();
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            if (it.getItem().itemID == -2)
                return it.getItem().isEnabled;
        ADD_FAILURE() << "no Save Preset item";
        return false;
    };

    struct Case
    {
        const char* what;
        std::function<void()> arrange;
        bool enabled;
    };
    // The cases build on each other. The "changed" ones need the preset loaded just before them,
    // and the last deletes the file while the preset is still loaded and changed, so the missing
    // file alone turns the entry off.
    const std::vector<Case> cases{
        {"no preset, changed", [&] { processor.set("KNOB1", 0.9f); }, false},
        {"factory, unchanged", [&] { m.loadFactoryPreset(1); }, false},
        {"factory, changed", [&] { processor.set("KNOB1", 0.9f); }, false},
        {"user, unchanged", [&] { m.loadPreset(warm); }, false},
        {"user, changed", [&] { processor.set("KNOB1", 0.9f); }, true},
        {"user, changed, file deleted", [&] { ASSERT_TRUE(warm.deleteFile()); }, false},
    };
    for (const auto& c : cases)
    {
        c.arrange();
        // The menu reads the state of the latest change, without waiting for the label's refresh.
        EXPECT_EQ(savePresetEnabled(), c.enabled) << c.what;
    }
}

TEST_F(PresetMenuTest, EachResultClassAndTheArrowModeAfterIt)
{
    makeFactoryManager();
    const auto warm = writeUserPreset("Warm.preset", "Warm");
    writeFavourites({"$FACTORY/Pad.preset"});
    makePanel();
    // Gives result -4 a list to refer to; its one favourite is "Pad".
    label().buildMenu();

    struct Case
    {
        int result;
        juce::String identity; // after the result; "" = unchanged
        // The pair tells the three outcomes apart: false, true leaves the mode as it was, false,
        // false turns it off and true, true turns it on.
        bool modeAfterFromFalse, modeAfterFromTrue;
        size_t dialogs; // chooser requests it opens
    };
    // Picking a factory or user preset leaves the favourites mode and picking a favourite enters
    // it. The load entry leaves it as soon as the chooser opens, while the save entries and a
    // dismissed menu (0) keep it. Result -2 does nothing here, because a factory preset is
    // current.
    const std::vector<Case> cases{
        {2, "$FACTORY/Lead.preset", false, false, 0},
        {4, warm.getFullPathName(), false, false, 0},
        {-4, "$FACTORY/Pad.preset", true, true, 0},
        {-3, "", false, true, 1},
        {-2, "", false, true, 0},
        {-1, "", false, false, 1},
        {0, "", false, true, 0},
    };
    for (const auto& c : cases)
        for (const auto startMode : {false, true})
        {
            // Every run starts from "Default", so an unchanged identity can be told from one that
            // an earlier case left behind.
            manager->loadFactoryPreset(0);
            label().favouritesMode = startMode;
            chooser.requests.clear();
            label().handleMenuResult(c.result);
            EXPECT_EQ(identity(), c.identity.isEmpty() ? "$FACTORY/Default.preset" : c.identity)
                << "result " << c.result;
            EXPECT_EQ(label().favouritesMode, startMode ? c.modeAfterFromTrue : c.modeAfterFromFalse)
                << "result " << c.result << " from mode " << startMode;
            // The choosers are never answered here, so what is checked is the effect of opening
            // them.
            EXPECT_EQ(chooser.requests.size(), c.dialogs) << "result " << c.result;
        }
    EXPECT_TRUE(recorder.boxes.empty());
}

TEST_F(PresetMenuTest, UserResultOutOfRangeReportsAFailedLoad)
{
    makePanel();
    manager->loadFactoryPreset(0);
    // With three factory presets and no user files, 99 is past the last id. It must give one
    // message box and leave the current preset alone.
    label().handleMenuResult(99);
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].title, "Unable to load preset");
    EXPECT_EQ(identity(), "$FACTORY/Default.preset");
}

TEST_F(PresetMenuTest, SavePresetRewritesTheFileAndClearsTheMarker)
{
    auto& m = makeFactoryManager();
    const auto warm = writeUserPreset("Warm.preset", "Warm", 0.25f);
    m.loadPreset(warm);
    makePanel();
    processor.set("KNOB1", 0.75f);
    expectShown("*Warm");

    label().handleMenuResult(-2);
    // At once, not after the next notification.
    EXPECT_EQ(label().getText(), "Warm");
    EXPECT_EQ(label().modifiedMarker, "");
    // Read back from the file itself, since the label would also lose its marker if the state were
    // marked as saved without being written. 0.75 is exact in binary, so its text has no rounding
    // digits.
    EXPECT_TRUE(presettest::fileText(warm).contains("<PARAM id=\"KNOB1\" value=\"0.75\"/>"));
}

TEST_F(PresetMenuTest, LoadChooser)
{
    makeFactoryManager();
    // Outside the user folder, so the file is not in the menu; loading it through the chooser must
    // work without a message box.
    const auto elsewhere = temporary.get().getChildFile("Elsewhere").getChildFile("Found.preset");
    ASSERT_TRUE(elsewhere.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE(elsewhere.replaceWithText(presettest::factoryText("Found", 0.3f)));
    makePanel();
    manager->loadFactoryPreset(0);

    label().favouritesMode = true;
    label().handleMenuResult(-1);
    ASSERT_EQ(chooser.requests.size(), 1u);
    const auto& request = chooser.requests[0];
    EXPECT_EQ(request.title, "Please enter the name of the preset to load");
    EXPECT_EQ(request.initialLocation, userFolder);
    EXPECT_EQ(request.patterns, "*.preset");
    EXPECT_EQ(request.flags,
              juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles);
    EXPECT_FALSE(label().favouritesMode); // before anything is chosen

    // Cancelling keeps the preset, though the favourites mode is already off by then.
    chooser.answer({}); // cancelled
    EXPECT_EQ(identity(), "$FACTORY/Default.preset");
    EXPECT_TRUE(recorder.boxes.empty());

    label().handleMenuResult(-1);
    chooser.answer(elsewhere);
    EXPECT_EQ(identity(), elsewhere.getFullPathName());
    expectShown("Found");

    // A file that has gone is reported by the manager.
    label().handleMenuResult(-1);
    chooser.answer(userFolder.getChildFile("Gone.preset"));
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].title, "Unable to load preset");
}

TEST_F(PresetMenuTest, SaveChooser)
{
    makeFactoryManager();
    const auto desktop = temporary.get().getChildFile("Desktop");
    ASSERT_TRUE(desktop.createDirectory().wasOk());
    const auto existing = writeUserPreset("Taken.preset", "Taken", 0.9f);
    const auto existingText = presettest::fileText(existing);
    makePanel();
    manager->loadFactoryPreset(1);
    // Marks what is saved: neither "Default" nor the existing file is relied on for this value, so
    // reading 0.2 back later shows that the new file holds the state at the time of saving.
    processor.set("KNOB1", 0.2f);

    struct Case
    {
        const char* what;
        juce::File chosen;
        juce::File written; // File() when nothing may be written
        bool warning;
        const char* failure; // title of a box that says nothing was saved, or ""
    };
    // The extension is appended, not swapped: "Dotted.v2" becomes "Dotted.v2.preset". The check
    // for an existing file must come after that step, because "Taken" does not exist itself but
    // turns into "Taken.preset", which does. Existing files are refused rather than overwritten.
    const std::vector<Case> cases{
        {"cancelled", {}, {}, false, ""},
        {"inside User", userFolder.getChildFile("Mine.preset"), userFolder.getChildFile("Mine.preset"), false,
         ""},
        {"sub-folder of User", userFolder.getChildFile("Bank/Deep.preset"),
         userFolder.getChildFile("Bank/Deep.preset"), false, ""},
        {"outside", desktop.getChildFile("Out.preset"), desktop.getChildFile("Out.preset"), true, ""},
        {"no extension", userFolder.getChildFile("Plain"), userFolder.getChildFile("Plain.preset"), false,
         ""},
        {"other extension", userFolder.getChildFile("Dotted.v2"), userFolder.getChildFile("Dotted.v2.preset"),
         false, ""},
        {"existing file", existing, {}, false, "Unable to save preset"},
        {"existing once the extension is added",
         userFolder.getChildFile("Taken"),
         {},
         false,
         "Unable to save preset"},
    };
    // Made beforehand, so the sub-folder case does not depend on whether saving creates folders.
    ASSERT_TRUE(userFolder.getChildFile("Bank").createDirectory().wasOk());

    for (const auto& c : cases)
    {
        recorder.boxes.clear();
        // Taken anew for each case, because a successful save makes the written file current and
        // the next case starts from there.
        const auto before = identity();
        label().handleMenuResult(-3);
        ASSERT_EQ(chooser.requests.size(), 1u) << c.what;
        EXPECT_EQ(chooser.requests[0].title, "Please enter the name of the preset to save");
        EXPECT_EQ(chooser.requests[0].initialLocation, userFolder);
        EXPECT_EQ(chooser.requests[0].patterns, "*.preset");
        EXPECT_EQ(chooser.requests[0].flags,
                  juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles);
        chooser.requests.clear();
        chooser.answer(c.chosen);

        // Collects the full text of the boxes. The path in the warning is the one written,
        // extension included, and the path in the refusal is the existing file, even when the name
        // was chosen without its extension.
        std::vector<presettest::MessageBox> expectedBoxes;
        if (c.warning)
            expectedBoxes.push_back({"Warning", "Custom presets will not be available unless saved in the "
                                                "\"User\" directory: \"" +
                                                    c.written.getFullPathName() + "\""});
        if (juce::String(c.failure).isNotEmpty())
            expectedBoxes.push_back({c.failure, "The following preset already exists: \"" +
                                                    existing.getFullPathName() +
                                                    "\" - nothing was saved. Please choose another name."});
        // Stops the test on a different count, so the loop below cannot index past the recorded
        // boxes.
        ASSERT_EQ(recorder.boxes.size(), expectedBoxes.size()) << c.what;
        for (size_t i = 0; i < expectedBoxes.size(); ++i)
        {
            EXPECT_EQ(recorder.boxes[i].title, expectedBoxes[i].title) << c.what;
            EXPECT_EQ(recorder.boxes[i].message, expectedBoxes[i].message) << c.what;
        }

        // Cancelled and refused saves end here, with the current preset untouched.
        if (c.written == juce::File())
        {
            EXPECT_EQ(identity(), before) << c.what;
            continue;
        }
        // Written, current, and loadable again; listed under "User" only when it lies there.
        EXPECT_TRUE(c.written.existsAsFile()) << c.what;
        EXPECT_EQ(identity(), c.written.getFullPathName()) << c.what;
        // Compares two yes-or-no answers: files under the user folder must be listed, and
        // "Out.preset" on the desktop must not be.
        EXPECT_EQ(manager->userPresetFiles.contains(c.written), c.written.isAChildOf(userFolder)) << c.what;
        // Moving to another preset first makes the reload a real one, so KNOB1 has to come from
        // the file. The reload also leaves it at 0.2 for the next case.
        manager->loadFactoryPreset(0);
        manager->loadPreset(c.written);
        EXPECT_EQ(identity(), c.written.getFullPathName()) << c.what;
        EXPECT_NEAR(processor.get("KNOB1"), 0.2f, 1e-6f) << c.what;
        // The same count as before, so loading the saved file raised no further box.
        EXPECT_EQ(recorder.boxes.size(), expectedBoxes.size()) << c.what;
    }
    // The file that was there is as it was.
    EXPECT_EQ(presettest::fileText(existing), existingText);
}

TEST_F(PresetMenuTest, ChooserAnswerAfterThePanelIsGoneDoesNothing)
{
    makePanel();
    manager->loadFactoryPreset(0);
    // Opens the save chooser and leaves it pending, so the answer arrives after the label that
    // asked for it has been destroyed.
    label().handleMenuResult(-3);
    panel.reset();
    chooser.answer(userFolder.getChildFile("Late.preset"));
    EXPECT_FALSE(userFolder.getChildFile("Late.preset").exists());
    EXPECT_EQ(identity(), "$FACTORY/Default.preset");
    EXPECT_TRUE(recorder.boxes.empty());
}

TEST_F(PresetMenuTest, PressOpensTheMenuBelowThePanelAndItClosesWithThePanel)
{
    makeFactoryManager();
    writeUserPreset("Warm.preset", "Warm");
    makePanel();
    manager->loadFactoryPreset(0);

    // The panel in a window on the display, then a press on its label.
    juce::Component window;
    window.setBounds(100, 100, 800, 100);
    // The window does not own the panel; the fixture does, so resetting it later also takes it out
    // of the window.
    window.addAndMakeVisible(*panel);
    panel->setTopLeftPosition(40, 10);
    window.addToDesktop(0);
    window.setVisible(true);
    // Counted with the window already on the desktop and before the press, so returning to this
    // number means the menu has gone.
    const auto desktopWindows = juce::Desktop::getInstance().getNumComponents();

    label().mouseDown(paneltest::mouseEventFor(label()));
    juce::Component* menu = nullptr;
    ASSERT_TRUE(orvani::test::pumpMessagesUntil(
        [&]
        {
            auto& desktop = juce::Desktop::getInstance();
            // Whatever else is showing on the desktop is taken to be the menu. It appears some
            // time after the press, so this is repeated while messages run.
            for (int i = 0; i < desktop.getNumComponents(); ++i)
                if (desktop.getComponent(i) != &window && desktop.getComponent(i)->isShowing())
                    menu = desktop.getComponent(i);
            return menu != nullptr;
        }));
    // At least as wide as the panel, and below it.
    const auto panelArea = panel->getScreenBounds();
    const auto menuArea = menu->getScreenBounds();
    EXPECT_GE(menuArea.getWidth(), panelArea.getWidth());
    // Allows one pixel of overlap between the panel's bottom edge and the menu's top.
    EXPECT_GE(menuArea.getY(), panelArea.getBottom() - 1);
    EXPECT_EQ(menuArea.getX(), panelArea.getX());

    // The editor closes with the menu open: the menu goes with it and nothing is called back.
    panel.reset();
    ASSERT_TRUE(orvani::test::pumpMessagesUntil(
        [&] { return juce::Desktop::getInstance().getNumComponents() == desktopWindows; }));
    // Leaves time for a late result from the dismissed menu, which would otherwise arrive after
    // the checks and go unseen.
    orvani::test::pumpMessagesFor(100);
    EXPECT_EQ(identity(), "$FACTORY/Default.preset");
    EXPECT_TRUE(recorder.boxes.empty());
    window.removeFromDesktop();
}

#pragma once

// The preset panel's name display: shows the current preset's name ("*" in front and slanted
// while it has unsaved changes), and a press on it opens the preset menu with the factory, user
// and favourite presets and the load and save commands.

#include "QMScrollableLabel.h"

#include <functional>
#include <memory>

class QMPresetManager;

class PresetLabel : public QMScrollableLabel, public juce::ValueTree::Listener
{
public:
    explicit PresetLabel(QMPresetManager& manager);
    ~PresetLabel() override;

    void mouseDown(const juce::MouseEvent& event) override;
    void resized() override;
    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;

    // Recomputes font, marker and text from the manager now. Message thread only; every change
    // notification instead asks for one deferred refresh.
    void refreshText();
    // Called at the end of every refresh (the panel sets its heart from it).
    std::function<void()> onRefresh;

    // The preset menu as it is shown now. Rescans the user folder and re-reads the favourites; the
    // favourites it lists are the ones a favourite result refers to.
    juce::PopupMenu buildMenu();
    void handleMenuResult(int result);
    void getLoadFile();
    void getSaveFile();

    // What a file chooser is asked for; a result is an empty File when the dialog was cancelled.
    struct ChooserRequest
    {
        juce::String title;
        juce::File initialLocation;
        juce::String patterns;
        int flags = 0;
    };
    using ChooserResult = std::function<void(const juce::File& result)>;
    using ChooserLauncher = std::function<void(const ChooserRequest& request, ChooserResult onResult)>;
    // Empty: the platform's dialog. Tests set it, so that no dialog opens.
    ChooserLauncher launchChooser;

    static constexpr const char* noPresetText = "No Preset Loaded";
    static constexpr const char* loadChooserTitle = "Please enter the name of the preset to load";
    static constexpr const char* saveChooserTitle = "Please enter the name of the preset to save";

    // "*" while the current preset has unsaved changes, else empty.
    juce::String modifiedMarker;
    // True after a pick from "Favourites": the panel's arrows then step through the favourites.
    bool favouritesMode = false;

private:
    class LabelListener : public juce::Value::Listener
    {
    public:
        explicit LabelListener(PresetLabel& label) : owner(&label) {}
        void valueChanged(juce::Value&) override;

    private:
        PresetLabel* owner;
    };

    // Change notifications may come from a host's state restore on its own thread; the label is
    // only ever touched on the message thread, once per burst of changes.
    class RefreshHandover : public juce::AsyncUpdater
    {
    public:
        explicit RefreshHandover(PresetLabel& label) : owner(label) {}
        void handleAsyncUpdate() override { owner.refreshText(); }

    private:
        PresetLabel& owner;
    };

    void requestRefresh();
    void launch(std::unique_ptr<juce::FileChooser>& slot, const ChooserRequest& request,
                ChooserResult onResult);
    void saveChosenFile(const juce::File& chosen);

    juce::Font regularFont;
    juce::Font italicFont;
    QMPresetManager& presetManager;
    LabelListener labelListener{*this};
    std::unique_ptr<juce::FileChooser> saveChooser;
    std::unique_ptr<juce::FileChooser> loadChooser;
    // The favourites the last menu was built from.
    juce::StringArray shownFavourites;
    RefreshHandover refreshHandover{*this};
    bool refreshing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresetLabel)
};

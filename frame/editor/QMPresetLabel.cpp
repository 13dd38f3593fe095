#include "QMPresetLabel.h"

#include "QMFonts.h"
#include "QMMessageBox.h"
#include "QMPresetManager.h"
#include "QMUserData.h"

namespace
{
// Shear of the slanted (modified or no-preset) text.
constexpr float italicSlant = 0.2f;

// A name typed without the preset extension gets it; only such files are listed and loaded.
juce::File withPresetExtension(const juce::File& file)
{
    if (file.getFileExtension() == presetFileExtension)
        return file;
    if (file.hasFileExtension(presetFileExtension))
        return file.withFileExtension(presetFileExtension);
    return file.getSiblingFile(file.getFileName() + presetFileExtension);
}

juce::String quoted(const juce::File& file)
{
    return "\"" + file.getFullPathName() + "\"";
}

// Without zenity or kdialog JUCE falls back to its own browser, which lists files only when
// told they may be chosen (and asserts otherwise).
int chooserFlags(int mode) noexcept
{
    return mode | juce::FileBrowserComponent::canSelectFiles;
}
} // namespace

void PresetLabel::LabelListener::valueChanged(juce::Value&)
{
    owner->requestRefresh();
}

PresetLabel::PresetLabel(QMPresetManager& manager) : presetManager(manager)
{
    setJustificationType(juce::Justification::centredLeft);

    // Both fonts are built on the embedded face itself: a font resolved through the default
    // look-and-feel takes whatever face was the default when it was first drawn.
    const juce::Font light{orvani::interLightTypeface()};
    regularFont = light.withHeight(40.0f).withExtraKerningFactor(0.15f);
    italicFont = light.withExtraKerningFactor(0.15f);

    setColour(juce::Label::textColourId, juce::Colour(0xffbcbcbc));
    setMinimumHorizontalScale(1.0f);

    {
        // A host's state restore, on its own thread, notifies these listeners under the same lock.
        const juce::ScopedLock lock(presetManager.stateLock);
        presetManager.presetName.addListener(&labelListener);
        presetManager.apvts.state.addListener(this);
    }
    refreshText();
}

PresetLabel::~PresetLabel()
{
    {
        const juce::ScopedLock lock(presetManager.stateLock);
        presetManager.presetName.removeListener(&labelListener);
        presetManager.apvts.state.removeListener(this);
    }
    refreshHandover.cancelPendingUpdate();
}

void PresetLabel::requestRefresh()
{
    // The comparison inside a refresh flushes parameter values into the tree; those changes are
    // already part of the result being computed.
    if (juce::MessageManager::existsAndIsLockedByCurrentThread() && refreshing)
        return;
    refreshHandover.triggerAsyncUpdate();
}

void PresetLabel::valueTreePropertyChanged(juce::ValueTree&, const juce::Identifier&)
{
    requestRefresh();
}

void PresetLabel::refreshText()
{
    // The message thread, or a host's thread holding the message manager's lock: a VST3 host on
    // Linux builds the editor on its own thread that way, before the plug-in's messages move to it.
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    refreshHandover.cancelPendingUpdate();
    {
        const juce::ScopedValueSetter<bool> inRefresh{refreshing, true};
        const auto name = [this]
        {
            const juce::ScopedLock lock(presetManager.stateLock);
            return presetManager.presetName.toString();
        }();
        if (name.isEmpty())
        {
            setFont(italicFont);
            setTextSlant(italicSlant);
            setText(noPresetText, juce::sendNotification);
        }
        else if (presetManager.isCurrentPresetUnchanged())
        {
            setFont(regularFont);
            setTextSlant(0.0f);
            modifiedMarker.clear();
            setText(name, juce::sendNotification);
        }
        else
        {
            setFont(italicFont);
            setTextSlant(italicSlant);
            modifiedMarker = "*";
            setText(modifiedMarker + name, juce::sendNotification);
        }
    }
    if (onRefresh)
        onRefresh();
}

void PresetLabel::resized()
{
    QMScrollableLabel::resized();
    const auto height = 0.625f * static_cast<float>(getHeight());
    regularFont.setHeight(height);
    italicFont.setHeight(height);
    refreshText();
}

juce::PopupMenu PresetLabel::buildMenu()
{
    // "Save Preset" depends on the marker, which must include changes not yet notified.
    refreshText();

    auto menu = presetManager.factoryPresets.presetMenu;

    presetManager.scanPresetFolder(presetManager.userPresetFolder, presetManager.userPresetMenu, 0);
    menu.addSubMenu("User", presetManager.userPresetMenu, true);

    presetManager.loadFavourites();
    shownFavourites = presetManager.favourites;
    const auto n = shownFavourites.size();
    if (n > 0)
    {
        menu.addSeparator();
        juce::PopupMenu favouritesMenu;
        for (int i = 0; i < n; ++i)
        {
            const auto& entry = shownFavourites[i];
            const auto text = presetManager.isFactoryIdentity(entry)
                                  ? FactoryPresetList::getPresetNameFromPath(entry)
                                  : juce::File(entry).getFileNameWithoutExtension();
            favouritesMenu.addItem(i - n - 3, text, true, false);
        }
        menu.addSubMenu("Favourites", favouritesMenu, true);
    }

    menu.addSeparator();
    menu.addItem(-1, "Load Preset From...", true, false);
    const auto canSave = !presetManager.isCurrentPresetFactory() && modifiedMarker.isNotEmpty() &&
                         presetManager.getCurrentPresetFile().existsAsFile();
    menu.addItem(-2, "Save Preset", canSave, false);
    menu.addItem(-3, "Save Preset As...", true, false);
    return menu;
}

void PresetLabel::mouseDown(const juce::MouseEvent&)
{
    const auto* panel = getParentComponent();
    const auto area = panel != nullptr ? panel->getScreenBounds() : getScreenBounds();
    const auto options = juce::PopupMenu::Options()
                             .withTargetScreenArea(area)
                             .withMinimumWidth(area.getWidth())
                             .withPreferredPopupDirection(juce::PopupMenu::Options::PopupDirection::downwards)
                             .withDeletionCheck(*this);

    juce::Component::SafePointer<PresetLabel> label{this};
    buildMenu().showMenuAsync(options,
                              [label](int result)
                              {
                                  if (label != nullptr)
                                      label->handleMenuResult(result);
                              });
}

void PresetLabel::handleMenuResult(int result)
{
    const auto factoryCount = presetManager.factoryPresets.presetTexts.size();

    if (result >= 1 && result <= factoryCount)
    {
        presetManager.loadFactoryPreset(result - 1);
        favouritesMode = false;
    }
    else if (result > factoryCount)
    {
        const auto k = result - factoryCount - 1;
        const auto& files = presetManager.userPresetFiles;
        presetManager.loadPreset(juce::isPositiveAndBelow(k, files.size()) ? files.getReference(k)
                                                                           : juce::File());
        favouritesMode = false;
    }
    else if (result < -3)
    {
        // The favourite is the one the menu showed, whatever the file holds by now; the manager's
        // list is renewed for the arrows.
        presetManager.loadFavourites();
        const auto n = shownFavourites.size();
        const auto i = result + n + 3;
        const auto entry = juce::isPositiveAndBelow(i, n) ? shownFavourites[i] : juce::String();
        if (presetManager.isFactoryIdentity(entry))
            presetManager.loadFactoryPreset(presetManager.factoryPresets.indexOfPresetPath(entry));
        else
            presetManager.loadPreset(juce::File(entry));
        favouritesMode = true;
    }
    else if (result == -3)
    {
        getSaveFile();
    }
    else if (result == -2)
    {
        presetManager.savePreset();
        refreshText();
    }
    else if (result == -1)
    {
        getLoadFile();
        favouritesMode = false;
    }
}

void PresetLabel::launch(std::unique_ptr<juce::FileChooser>& slot, const ChooserRequest& request,
                         ChooserResult onResult)
{
    // A chooser replaced here ends its dialog without calling back.
    if (launchChooser)
    {
        slot.reset();
        launchChooser(request, std::move(onResult));
        return;
    }

    slot = std::make_unique<juce::FileChooser>(request.title, request.initialLocation, request.patterns, true,
                                               false, nullptr);
    slot->launchAsync(request.flags, [done = std::move(onResult)](const juce::FileChooser& chooser)
                      { done(chooser.getResult()); });
}

void PresetLabel::getLoadFile()
{
    const ChooserRequest request{loadChooserTitle, presetManager.userPresetFolder, "*" + presetFileExtension,
                                 chooserFlags(juce::FileBrowserComponent::openMode)};
    juce::Component::SafePointer<PresetLabel> label{this};
    launch(loadChooser, request,
           [label](const juce::File& result)
           {
               if (label != nullptr && result != juce::File())
                   label->presetManager.loadPreset(result);
           });
}

void PresetLabel::getSaveFile()
{
    const ChooserRequest request{saveChooserTitle, presetManager.userPresetFolder, "*" + presetFileExtension,
                                 chooserFlags(juce::FileBrowserComponent::saveMode)};
    juce::Component::SafePointer<PresetLabel> label{this};
    launch(saveChooser, request,
           [label](const juce::File& result)
           {
               if (label != nullptr)
                   label->saveChosenFile(result);
           });
}

void PresetLabel::saveChosenFile(const juce::File& chosen)
{
    if (chosen.getFullPathName().isEmpty())
        return;

    const auto file = withPresetExtension(chosen);
    // The manager never replaces a file here; say so rather than lose the save without a word.
    if (file.exists())
    {
        orvani::showMessageBox("Unable to save preset",
                               "The following preset already exists: " + quoted(file) +
                                   " - nothing was saved. Please choose another name.");
        return;
    }

    if (!file.isAChildOf(presetManager.userPresetFolder))
        orvani::showMessageBox(
            "Warning",
            "Custom presets will not be available unless saved in the \"User\" directory: " + quoted(file));

    presetManager.savePresetAs(file);
}

#include "Snapshot.h"

#include "PluginProcessor.h"
#include "QMAboutModal.h"
#include "QMFooter.h"
#include "QMHeader.h"
#include "QMMenu.h"
#include "QMUpdateManager.h"
#include "QMUpdateModal.h"

namespace orvani::snapshot
{
namespace
{
// Stands in for the product's editor under the bars and dialogs: a mid grey that shows what the
// translucent parts let through.
struct Backdrop : juce::Component
{
    void paint(juce::Graphics& g) override
    {
        g.fillAll(juce::Colour(0xff6a6f73));
        g.setColour(juce::Colour(0xff8a9096));
        for (int x = 0; x < getWidth(); x += 120)
            g.fillRect(x, 0, 60, getHeight());
    }
};

// The update state as the update checker sets it, delivered to every listener.
void setUpdateState(PluginProcessor& processor, int state)
{
    processor.updateState = state;
    pump(50);
}

// The header over the top of the frame with the menu open under it, as the frame places both.
struct MenuScene : juce::Component
{
    explicit MenuScene(PluginProcessor& processor) : header(processor), menu(processor)
    {
        addAndMakeVisible(backdrop);
        addAndMakeVisible(menu);
        addAndMakeVisible(header);
        setSize(800, 420);
        backdrop.setBounds(getLocalBounds());
        header.setBounds(0, 0, 1800, 104);
        menu.setBounds(0, 104 - static_cast<int>(QMMenu::topOverlap), static_cast<int>(QMMenu::menuWidth),
                       static_cast<int>(QMMenu::topOverlap + menu.menuHeight()));
    }

    Backdrop backdrop;
    QMHeader header;
    QMMenu menu;
};
} // namespace

void headerAndDialogs(Context& context)
{
    PluginProcessor processor;

    for (const int state : {0, 1, 2})
    {
        setUpdateState(processor, state);
        QMHeader header(processor);
        header.setBounds(0, 0, 1800, 104);
        pump(50);
        write(context, header, "header_state" + juce::String(state));

        QMFooter footer(processor);
        footer.setBounds(0, 0, 1800, 69);
        footer.statusLabel->setText(state == 0   ? "Drag up or down to change the wheel's rate"
                                    : state == 1 ? "Turn to set the depth of the effect"
                                                 : "Bypass",
                                    juce::dontSendNotification);
        write(context, footer, "footer_state" + juce::String(state));

        MenuScene scene(processor);
        // One entry hovered: the update entry where it can be clicked, else "Manual".
        const float rowMiddle = state == 2 ? 30.0f + 42.0f : 30.0f + 84.0f + 42.0f;
        scene.menu.mouseMove(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(),
                                              {200.0f, rowMiddle}, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                              &scene.menu, &scene.menu, juce::Time::getCurrentTime(),
                                              {200.0f, rowMiddle}, juce::Time::getCurrentTime(), 0, false));
        scene.menu.setVisible(true);
        write(context, scene, "menu_state" + juce::String(state));
    }
    // A long help text keeps its full height.
    {
        QMFooter footer(processor);
        footer.setBounds(0, 0, 1800, 69);
        footer.statusLabel->setText(
            "A help text much longer than the status line has room for, which is cut off "
            "rather than squeezed to fit",
            juce::dontSendNotification);
        write(context, footer, "footer_long_text");
    }

    {
        Backdrop backdrop;
        backdrop.setBounds(0, 0, 1800, 1990);
        QMAboutModal about;
        backdrop.addAndMakeVisible(about);
        about.setBounds(backdrop.getLocalBounds());
        write(context, backdrop, "dialog_about", 0.5f);
    }
    {
        Backdrop backdrop;
        backdrop.setBounds(0, 0, 1800, 1990);
        QMUpdateModal update(*processor.updateManager);
        backdrop.addAndMakeVisible(update);
        update.setBounds(backdrop.getLocalBounds());
        write(context, backdrop, "dialog_update_no_version", 0.5f);

        processor.updateManager->handleLatestVersion("1.2.0");
        pump(50);
        write(context, backdrop, "dialog_update_latest", 0.5f);
        // At a small window's frame size: the smallest fonts.
        backdrop.setSize(1000, 700);
        update.setBounds(backdrop.getLocalBounds());
        write(context, backdrop, "dialog_update_small");
    }
}
} // namespace orvani::snapshot

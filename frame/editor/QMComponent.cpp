/*
 * Assembles the frame around the product's editor and joins its parts. The constructor builds the
 * dialogs and the menu, wires the buttons to them, moves marked children of the content into the
 * bars, and sets the size last. Layout then follows from that size alone, and status messages from
 * the processor end in the footer's label.
 */
#include "QMComponent.h"

#include "QMBrowser.h"
#include "QMProcessor.h"
#include "QMSettings.h"
#include "QMUpdateManager.h"

QMComponent::QMComponent(QMProcessor& p, juce::AudioProcessorEditor& contentEditor, double factor)
    : processor(p), heightFactor(factor), footer(p), header(p), content(&contentEditor)
{
    processor.addActionListener(this);

    addAndMakeVisible(footer);
    addAndMakeVisible(header);

    aboutDialog = std::make_unique<QMAboutModal>();
    addChildComponent(*aboutDialog);
    updateDialog = std::make_unique<QMUpdateModal>(*processor.updateManager);
    addChildComponent(*updateDialog);
    menu = std::make_unique<QMMenu>(processor);
    addChildComponent(*menu);

    // The header is raised after the menu, so it covers the strip by which the menu's top overlaps
    // it.
    menu->setAlwaysOnTop(true);
    header.toFront(false);
    header.setAlwaysOnTop(true);

    addAndMakeVisible(*content);

    header.logo->onClick = [this] { openMenu(); };
    header.updateButton->onClick = [this] { updateDialog->setVisible(true); };
    menu->items[0].onClick = [this] { updateDialog->setVisible(true); };
    menu->items[1].onClick = [] { orvani::openInBrowser(orvani::makerPage(orvani::manualPagePath)); };
    menu->items[2].onClick = [this] { aboutDialog->setVisible(true); };

    aboutDialog->setAlwaysOnTop(true);
    updateDialog->setAlwaysOnTop(true);
    updateDialog->setVisible(false);
    if (orvani::readShowUpdateNotification(processor.settings))
        updateDialog->setVisible(true);

    moveMarkedChildren();

    // This must stay last: the size change runs resized(), which uses both dialogs without a null
    // check.
    setSize(content->getWidth(), content->getHeight());
}

QMComponent::~QMComponent()
{
    // Unhooked first, so no status message arrives while the parts are being destroyed.
    processor.removeActionListener(this);
    content.reset();
    updateDialog.reset();
    aboutDialog.reset();
    menu.reset();
}

void QMComponent::openMenu()
{
    menu->setVisible(true);
    menu->globalMouseListener->ignoreNextMouseDown = false;
    juce::Desktop::getInstance().addGlobalMouseListener(menu->globalMouseListener.get());
    // Laying out again places the menu with the height menuHeight() gives now.
    resized();
}

void QMComponent::moveMarkedChildren()
{
    // A copy of the list: moving a child changes the content's own, and each child is looked at
    // exactly once, so two marked neighbours are both moved.
    const auto children = content->getChildren();
    for (auto* child : children)
    {
        const auto id = child->getComponentID();
        juce::Component* bar = id == QMHeader::contributedChildId   ? static_cast<juce::Component*>(&header)
                               : id == QMFooter::contributedChildId ? static_cast<juce::Component*>(&footer)
                                                                    : nullptr;
        if (bar == nullptr)
            continue;
        // Removing a child from its parent does not delete it, so its ownership is unchanged by
        // the move.
        content->removeChildComponent(child);
        bar->addAndMakeVisible(child, -1);
    }
}

void QMComponent::paint(juce::Graphics&) {}

void QMComponent::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();
    // The bars share this extra height 60 to 40. With a factor of 1.0875, a height of 900 gives
    // 78.75: 47 for the header, 31 for the footer and 822 for the content.
    const auto extra = (heightFactor - 1.0) * height;
    const auto top = static_cast<int>(0.6 * extra);

    const auto headerHeight = juce::jmin(height, top);
    header.setBounds(0, 0, width, headerHeight);
    const auto footerHeight = juce::jmin(height - headerHeight, static_cast<int>(0.4 * extra));
    footer.setBounds(0, height - footerHeight, width, footerHeight);
    content->setBounds(0, top, width, juce::jmax(0, height - footerHeight - top));

    if (menu != nullptr)
        menu->setBounds(header.getX(), header.getBottom() - static_cast<int>(menu->topOverlap),
                        static_cast<int>(menu->menuWidth),
                        static_cast<int>(menu->topOverlap + menu->menuHeight()));

    aboutDialog->setBounds(0, 0, width, height);
    updateDialog->setBounds(0, 0, width, height);
}

void QMComponent::actionListenerCallback(const juce::String& message)
{
    // An empty message clears the line.
    footer.statusLabel->setText(message, juce::dontSendNotification);
}

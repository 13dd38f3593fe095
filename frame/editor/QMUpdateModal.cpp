#include "QMUpdateModal.h"

#include "QMBrowser.h"
#include "QMFonts.h"
#include "QMUpdateManager.h"

QMUpdateModal::QMUpdateModal(QMUpdateManager& updateManagerToUse)
    : updateManager(updateManagerToUse), messageFont(orvani::fontOf(orvani::interMediumTypeface(), 36.0f))
{
    updateButton = std::make_unique<juce::TextButton>("Update Now");
    updateButton->setColour(juce::TextButton::buttonColourId, textColour);
    updateButton->setColour(juce::TextButton::buttonOnColourId, textColour.darker(0.5f));
    updateButton->setColour(juce::TextButton::textColourOffId, panelColour);
    updateButton->setColour(juce::TextButton::textColourOnId, panelColour);
    updateButton->setColour(juce::ComboBox::outlineColourId, panelColour);
    updateButton->setLookAndFeel(this);
    updateButton->onClick = [] { orvani::openInBrowser(orvani::makerPage(orvani::downloadsPagePath)); };
    addAndMakeVisible(*updateButton);
    updateButton->setAlwaysOnTop(true);
}

QMUpdateModal::~QMUpdateModal() = default;

juce::String QMUpdateModal::getText() const
{
    return "An update is available!\n\nLatest version: " + updateManager.getLatestVersion() +
           "\nYour version: " + QMUpdateManager::runningVersion;
}

void QMUpdateModal::visibilityChanged()
{
    if (!isVisible())
        updateManager.hideUpdateNotification();
}

void QMUpdateModal::paint(juce::Graphics& g)
{
    QMModal::paint(g);
    g.setColour(textColour);
    g.setFont(messageFont.withHeight(juce::jlimit(0.1f, 10000.0f, getFontHeight())));
    g.drawMultiLineText(getText(), 0, getTextBaseline(), getWidth(), juce::Justification::centred);
}

void QMUpdateModal::resized()
{
    QMModal::resized();
    const auto panel = getPanelBounds();
    const auto content = getContentBounds();
    const int buttonHeight = static_cast<int>(0.1 * panel.getHeight());
    const int buttonWidth = static_cast<int>(0.1875 * panel.getWidth());
    updateButton->setBounds(getWidth() / 2 - buttonWidth / 2,
                            content.getBottom() - 2 * buttonHeight -
                                static_cast<int>(0.03 * panel.getHeight()) - buttonHeight / 2,
                            buttonWidth, buttonHeight);
}

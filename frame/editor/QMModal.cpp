/*
 * Lays out and paints a modal overlay whose geometry is worked out afresh from the component's
 * current size each time it is needed. getPanelBounds() is the root: logo strip, content area,
 * close button, font height and button corners are derived from it, so a change there moves them
 * all. The constructor makes the object its own look-and-feel, through which child buttons and
 * menus reach the font and drawing overrides, and the destructor undoes that.
 */
#include "QMModal.h"

#include "QMFonts.h"

#include <QMFrameData.h>

namespace
{
// Panel corner and close-button size, as a share of the panel's height.
constexpr double cornerShare = 0.044;
// Radius of the text buttons' corners, also measured against the panel and not the button: a 450
// high panel gives 8.4375.
constexpr double buttonCornerShare = 0.01875;
} // namespace

QMModal::QMModal()
    : shadow(juce::Colours::black.withAlpha(static_cast<juce::uint8>(0x90)), 4, {0, 0}),
      logo(juce::ImageCache::getFromMemory(QMFrameData::QMHeaderLogo_png, QMFrameData::QMHeaderLogo_pngSize))
{
    // Qualified because both bases have a setColour; an unqualified call would be ambiguous.
    juce::LookAndFeel::setColour(juce::PopupMenu::backgroundColourId, menuColour);
    juce::LookAndFeel::setColour(juce::PopupMenu::textColourId, textColour);
    juce::LookAndFeel::setColour(juce::PopupMenu::highlightedBackgroundColourId, menuColour.brighter(0.1f));
    juce::LookAndFeel::setColour(juce::PopupMenu::highlightedTextColourId, textColour);

    // Still the process-wide default look-and-feel here: from now on every font that names no
    // typeface of its own renders in Inter Medium.
    getLookAndFeel().setDefaultSansSerifTypeface(orvani::interMediumTypeface());
    // Children without a look-and-feel of their own find this one through their parent. From here
    // on getLookAndFeel() returns this object, too late to reach the shared default.
    setLookAndFeel(this);

    const auto cross =
        juce::ImageCache::getFromMemory(QMFrameData::QMIconX_png, QMFrameData::QMIconX_pngSize);
    const auto clear = juce::Colours::transparentBlack;
    closeButton = std::make_unique<juce::ImageButton>("");
    // The button keeps the size resized() gives it and scales the cross to fit, proportions kept.
    // Normal, hover and pressed look alike.
    closeButton->setImages(false, true, true, cross, 1.0f, clear, cross, 1.0f, clear, cross, 1.0f, clear);
    // Only hides the dialog; the object and its state live on and can be shown again.
    closeButton->onClick = [this] { setVisible(false); };
    addAndMakeVisible(*closeButton);
}

QMModal::~QMModal()
{
    // The look-and-feel base goes before the component base: nothing may still use it by then.
    // Children that use it explicitly (the update dialog's button) are members and gone already.
    setLookAndFeel(nullptr);
}

juce::Rectangle<int> QMModal::getPanelBounds() const
{
    const int width = getWidth();
    const int height = getHeight();
    int panelWidth = 0;
    int panelHeight = 0;
    if (height < width)
    {
        // Landscape: a 1600 x 1000 dialog gives a 750 x 500 panel at (425, 250). Dialog heights up
        // to 900 get the 450 floor, those from 1800 the 900 ceiling.
        const double ph = juce::jlimit(450.0, 900.0, 0.5 * height);
        panelHeight = static_cast<int>(ph);
        panelWidth = static_cast<int>(1.5 * ph);
    }
    else
    {
        // Portrait and square dialogs follow the width, without limits: 900 x 1200 gives a 600 x
        // 400 panel.
        const double twoThirds = width * 2.0 / 3.0;
        panelWidth = static_cast<int>(twoThirds);
        panelHeight = static_cast<int>(twoThirds * 2.0 / 3.0);
    }
    return {(width - panelWidth) / 2, (height - panelHeight) / 2, panelWidth, panelHeight};
}

juce::Rectangle<int> QMModal::getLogoBounds() const
{
    // k runs from 0 to 300 with the dialog's height, not the panel's. Across that range the
    // strip's offset below the panel's top grows from 4.4 to 8.8 per cent of the panel's height,
    // and its own height from 9.68 to 12.1 per cent.
    const double k = juce::jlimit(600, 900, getHeight()) - 600;
    const auto panel = getPanelBounds();
    const double ph = panel.getHeight();
    const int y = static_cast<int>((0.0001466666666666667 * k + 0.044) * ph) + panel.getY();
    const int height = static_cast<int>(k * ph * 0.00008066666666666666 + 0.0968 * ph);
    return {0, y, getWidth(), height};
}

juce::Rectangle<int> QMModal::getContentBounds() const
{
    const auto panel = getPanelBounds();
    const int inset = static_cast<int>(2 * cornerShare * panel.getHeight());
    // withTop moves only the upper edge, so the bottom keeps its inset while the content starts
    // right below the logo.
    return panel.reduced(inset).withTop(getLogoBounds().getBottom());
}

float QMModal::getFontHeight() const
{
    const double ph = getPanelBounds().getHeight();
    // A 500 high panel gives 50 * 0.04 + 18 = 20.
    return static_cast<float>((juce::jlimit(450.0, 900.0, ph) - 450.0) * 0.04 + 18.0);
}

juce::Font QMModal::getDialogFont() const
{
    return orvani::fontOf(orvani::interMediumTypeface(), juce::jlimit(0.1f, 10000.0f, getFontHeight()));
}

void QMModal::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::black.withAlpha(static_cast<juce::uint8>(102)));

    const auto panel = getPanelBounds();
    juce::Path panelShape;
    panelShape.addRoundedRectangle(panel.toFloat(), static_cast<float>(cornerShare * panel.getHeight()));
    // The shadow goes down before the panel, whose 80 per cent opaque fill then covers it inside
    // the outline and lets some of the backdrop through.
    shadow.drawForPath(g, panelShape);
    g.setColour(panelColour.withAlpha(static_cast<juce::uint8>(204)));
    g.fillPath(panelShape);

    g.drawImage(logo, getLogoBounds().toFloat(), juce::RectanglePlacement::centred);
}

void QMModal::resized()
{
    const auto panel = getPanelBounds();
    const int side = static_cast<int>(cornerShare * panel.getHeight());
    // Leaves one button side free to the right and above: a 450 high panel gives a 19 pixel button
    // starting 38 left of the panel's edge. A subclass that overrides resized() has to call this
    // one, or the button gets no bounds.
    closeButton->setBounds(panel.getRight() - 2 * side, panel.getY() + side, side, side);
}

// The button's height is ignored, so text has one size across the dialog.
juce::Font QMModal::getTextButtonFont(juce::TextButton&, int)
{
    return getDialogFont();
}

juce::Font QMModal::getComboBoxFont(juce::ComboBox&)
{
    return getDialogFont();
}

juce::Font QMModal::getPopupMenuFont()
{
    return getDialogFont();
}

void QMModal::drawButtonBackground(juce::Graphics& g, juce::Button& button,
                                   const juce::Colour& backgroundColour, bool shouldDrawButtonAsHighlighted,
                                   bool shouldDrawButtonAsDown)
{
    const auto corner = static_cast<float>(buttonCornerShare * getPanelBounds().getHeight());

    auto colour = backgroundColour.withMultipliedSaturation(button.hasKeyboardFocus(true) ? 1.3f : 0.9f)
                      .withMultipliedAlpha(button.isEnabled() ? 1.0f : 0.5f);
    // Pressed wins over hovered when both are set.
    if (shouldDrawButtonAsDown)
        colour = colour.contrasting(0.2f);
    else if (shouldDrawButtonAsHighlighted)
        colour = colour.contrasting(0.05f);

    const auto width = juce::jmax(static_cast<float>(button.getWidth()) - 1.0f, 0.0f);
    const auto height = juce::jmax(static_cast<float>(button.getHeight()) - 1.0f, 0.0f);
    g.setColour(colour);
    g.fillRoundedRectangle(0.5f, 0.5f, width, height, corner);
    g.setColour(button.findColour(juce::ComboBox::outlineColourId));
    // The 4 pixel line reaches 2 pixels to either side of its path, so at an inset of 1.6 it
    // covers the fill's edge up to the button's border. The limits at zero keep tiny buttons from
    // getting negative sizes.
    g.drawRoundedRectangle(1.6f, 1.6f, juce::jmax(width - 2.2f, 0.0f), juce::jmax(height - 2.2f, 0.0f),
                           corner, 4.0f);
}

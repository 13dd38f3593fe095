#pragma once

// The logo menu: a small translucent panel under the header with three entries (the update entry,
// whose text, icon and clickability follow the update state, "Manual" and "About"). The frame
// owns, places, opens it and sets the entries' actions; the menu closes itself on the next mouse
// press anywhere, through its global mouse listener. Message thread only (asserted).

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class QMProcessor;

// Registered with the desktop while its owner is open; the next press in any of the process's
// windows hides the owner and unregisters the listener. It also unregisters itself when it goes,
// so a press after its owner is gone never reaches it.
template <typename Owner> class GlobalMouseListener : public juce::MouseListener
{
public:
    explicit GlobalMouseListener(Owner* ownerToClose) noexcept : owner(ownerToClose) {}
    ~GlobalMouseListener() override { juce::Desktop::getInstance().removeGlobalMouseListener(this); }

    void mouseDown(const juce::MouseEvent&) override
    {
        if (ignoreNextMouseDown)
        {
            ignoreNextMouseDown = false;
            return;
        }
        juce::Desktop::getInstance().removeGlobalMouseListener(this);
        owner->setVisible(false);
    }

    Owner* const owner;
    bool ignoreNextMouseDown = true;

private:
    JUCE_DECLARE_NON_COPYABLE(GlobalMouseListener)
};

class QMMenu : public juce::Component, public juce::Value::Listener
{
public:
    struct Item
    {
        juce::Image icon;
        juce::String text;
        std::function<void()> onClick;
        bool enabled = false;
    };

    explicit QMMenu(QMProcessor& processor);
    ~QMMenu() override;

    void mouseMove(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void visibilityChanged() override;
    void valueChanged(juce::Value& value) override;

    // 0 the update entry, 1 "Manual", 2 "About"; the frame sets their onClick.
    std::vector<Item> items;
    // The frame registers it with the desktop when it opens the menu.
    std::unique_ptr<GlobalMouseListener<QMMenu>> globalMouseListener;

    // The row under the mouse, -1 for none.
    int getHoveredIndex() const noexcept { return hoveredIndex; }
    const juce::Font& getFont() const noexcept { return font; }

    // Metrics in frame units; pixels use them truncated.
    static constexpr double scale = 1.2;
    static constexpr double marginX = 16 * scale;
    static constexpr double marginY = 14 * scale;
    static constexpr double itemInsetX = 20 * scale;
    static constexpr double itemInsetY = 18 * scale;
    static constexpr double itemHeight = 70 * scale;
    static constexpr double fontHeight = 30 * scale;
    static constexpr double menuWidth = 306 * scale;
    // The strip under the header; also the corner size of the background.
    static constexpr double topOverlap = 12 * scale;
    // Height below the top strip: the rows and the two vertical margins.
    double menuHeight() const noexcept
    {
        return static_cast<double>(items.size()) * itemHeight + 2 * marginY;
    }

private:
    // The entry whose row lies under the given y, -1 for none.
    int rowAt(double y) const noexcept;
    void setHoveredIndex(int index);

    juce::Font font;
    int hoveredIndex = -1;
    QMProcessor& processor;
    juce::Value updateState;
    juce::Image updateIcon, updateAvailableIcon;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QMMenu)
};

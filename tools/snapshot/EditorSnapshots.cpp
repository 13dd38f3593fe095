// The whole editor window as a host shows it: the frame around the device face, at the default
// size and at the largest, for no card and each card, and with the chooser, the logo menu and
// each dialog open; and in boxes of other aspect ratios, as hosts that do not keep the editor's
// aspect ratio hand it.

#include "Snapshot.h"

#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "QMAudioProcessorEditor.h"
#include "QMSettings.h"

#include <memory>

namespace orvani::snapshot
{
namespace
{
struct Window
{
    int width, height;
    const char* name;
};

std::unique_ptr<QMAudioProcessorEditor> openEditor(PluginProcessor& processor, const Window& window)
{
    std::unique_ptr<QMAudioProcessorEditor> editor(
        dynamic_cast<QMAudioProcessorEditor*>(processor.createEditor()));
    if (editor != nullptr)
        editor->setSize(window.width, window.height);
    return editor;
}

PluginEditor* faceOf(QMAudioProcessorEditor& editor)
{
    return dynamic_cast<PluginEditor*>(editor.component.content.get());
}
} // namespace

void editor(Context& context)
{
    const Window windows[] = {{720, 796, "720x796"}, {1199, 1326, "1199x1326"}, {1400, 1000, "box1400x1000"}};
    for (const auto& window : windows)
    {
        const juce::String size(window.name);
        for (int card = 0; card <= 5; ++card)
        {
            PluginProcessor processor;
            // Other groups may leave an update notice pending, which would open its dialog.
            orvani::hideUpdateNotification(processor.settings);
            processor.setDspSelection(card);
            processor.resetParametersToDefaults(card);
            auto e = openEditor(processor, window);
            if (e == nullptr)
            {
                ++context.failed;
                continue;
            }
            pump(200); // visualisers take a step, asynchronous notices arrive
            write(context, *e, "editor_" + size + "_card" + juce::String(card));

            if (card == 3 && window.width != 1400)
            {
                if (auto* face = faceOf(*e))
                {
                    face->chooser.setVisible(true);
                    pump(100);
                    write(context, *e, "editor_" + size + "_chooser");
                    face->chooser.setVisible(false);
                }

                auto& frame = e->component;
                frame.header.logo->onClick();
                pump(50);
                write(context, *e, "editor_" + size + "_menu");
                frame.menu->setVisible(false);

                frame.aboutDialog->setVisible(true);
                pump(50);
                write(context, *e, "editor_" + size + "_about");
                frame.aboutDialog->setVisible(false);

                frame.updateDialog->setVisible(true);
                pump(50);
                write(context, *e, "editor_" + size + "_update");
                frame.updateDialog->setVisible(false);
            }
        }
    }

    // Wide and tall boxes, and the chooser in the wide one.
    const Window boxes[] = {{1000, 500, "box1000x500"}, {500, 1400, "box500x1400"}};
    for (const auto& window : boxes)
    {
        PluginProcessor processor;
        orvani::hideUpdateNotification(processor.settings);
        processor.setDspSelection(4);
        processor.resetParametersToDefaults(4);
        auto e = openEditor(processor, window);
        if (e == nullptr)
        {
            ++context.failed;
            continue;
        }
        pump(200);
        write(context, *e, "editor_" + juce::String(window.name) + "_card4");
    }
}
} // namespace orvani::snapshot

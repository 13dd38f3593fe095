/*
 * Runs the groups of views one after another and gives them the shared means to write pictures and
 * let messages through. The Context made in main passes through each group to write, which counts
 * every picture as written or failed. Those counts become the closing message and the exit code,
 * so one failed picture fails the run without stopping it.
 */
#include "Snapshot.h"

#include "EditorImages.h"
#include "QMSettings.h"

#include <BinaryData.h>

#include <juce_events/juce_events.h>

#include <iostream>

namespace juce
{
// Defined inside JUCE's events module but not in its public headers, so it is declared here; the
// signature must match JUCE's or linking fails.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace orvani::snapshot
{
void write(Context& context, const juce::Image& image, const juce::String& name)
{
    const auto file = context.outputFolder.getChildFile(name + ".png");
    // FileOutputStream appends to an existing file, so an old picture has to go first.
    file.deleteFile();
    juce::FileOutputStream stream(file);
    juce::PNGImageFormat png;
    if (stream.openedOk() && image.isValid() && png.writeImageToStream(image, stream))
    {
        ++context.written;
        return;
    }
    ++context.failed;
    std::cerr << "snapshot: could not write " << file.getFullPathName() << "\n";
}

void write(Context& context, juce::Component& component, const juce::String& name, float scale)
{
    // A component with no area gives an invalid image, which the other overload counts as failed.
    write(context, component.createComponentSnapshot(component.getLocalBounds(), true, scale), name);
}

FaceBackground::FaceBackground()
    : background(softwareImage(BinaryData::Orvani_BG_png, BinaryData::Orvani_BG_pngSize))
{
}

void FaceBackground::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::black);
    g.drawImage(background, getLocalBounds().toFloat(), juce::RectanglePlacement::doNotResize);
}

void pump(int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(milliseconds);
    // Sleeps only when the queue is empty, so waiting does not keep a core busy. A slow message
    // can overrun the time, as the clock is read only between messages.
    while (juce::Time::getMillisecondCounter() < end)
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
}
} // namespace orvani::snapshot

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI gui;

    // Pictures never depend on the network: the update check goes to a closed local port.
    {
        // Comes before controls() builds the first PluginProcessor.
        juce::ApplicationProperties settings;
        settings.setStorageParameters(orvani::settingsOptions());
        orvani::writeUpdateServerAddress(settings, "http://127.0.0.1:1");
    }

    orvani::snapshot::Context context;
    // An absolute path in the argument replaces the working directory.
    context.outputFolder =
        juce::File::getCurrentWorkingDirectory().getChildFile(argc > 1 ? argv[1] : "snapshots");
    context.outputFolder.createDirectory();

    using namespace orvani::snapshot;
    controls(context);
    chooser(context);
    visualisers(context);
    screen(context);
    presetPanel(context);
    headerAndDialogs(context);
    editor(context);

    std::cout << "snapshot: " << context.written << " pictures in " << context.outputFolder.getFullPathName()
              << "\n";
    return context.failed == 0 ? 0 : 1;
}

// Generates every picture of the plug-in's two resource sets, and review sheets beside them.
//
//   orvani_art <resources folder> <review folder> [group ...]
//
// Groups: device, cards, screen, frame, chooser (all when none is given). The review is written
// whenever every group is generated.
#include "Pictures.h"

#include <iostream>

int main(int argc, char* argv[])
{
    if (argc < 3)
    {
        std::cerr << "usage: orvani_art <resources folder> <review folder> [group ...]\n";
        return 2;
    }
    const juce::File resources(juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]));
    const juce::File review(juce::File::getCurrentWorkingDirectory().getChildFile(argv[2]));
    juce::StringArray groups;
    for (int i = 3; i < argc; ++i)
        groups.add(argv[i]);
    const bool all = groups.isEmpty();
    auto wanted = [&](const char* name) { return all || groups.contains(name); };

    art::loadFonts(resources);
    art::Output out(resources, review);
    if (wanted("device"))
        art::makeDevicePictures(out);
    if (wanted("cards"))
        art::makeCardPictures(out);
    if (wanted("screen"))
        art::makeScreenPictures(out);
    if (wanted("frame"))
        art::makeFramePictures(out);
    if (wanted("chooser"))
        art::makeChooserPictures(out);
    if (all)
        art::makeReview(out);
    return 0;
}

#include "QMFonts.h"

#include <QMFrameData.h>

#include <utility>
#include <vector>

namespace
{
// Kept with JUCE's other shared objects, so the typefaces go when the plug-in's copy of JUCE shuts
// down with its last instance, before the library's own statics: kept in function statics they
// would outlive the counters of JUCE's leak detector and be reported as leaks at unloading.
class KeptTypefaces : public juce::DeletedAtShutdown
{
public:
    ~KeptTypefaces() override { clearSingletonInstance(); }

    juce::Typeface::Ptr get(const void* data, size_t size)
    {
        const juce::ScopedLock lock(mutex);
        for (const auto& [key, face] : faces)
            if (key == data)
                return face;
        faces.emplace_back(data, juce::Typeface::createSystemTypefaceFor(data, size));
        return faces.back().second;
    }

    JUCE_DECLARE_SINGLETON(KeptTypefaces, false)

private:
    juce::CriticalSection mutex;
    std::vector<std::pair<const void*, juce::Typeface::Ptr>> faces;
};

JUCE_IMPLEMENT_SINGLETON(KeptTypefaces)
} // namespace

namespace orvani
{
juce::Typeface::Ptr keptTypeface(const void* data, size_t size)
{
    return KeptTypefaces::getInstance()->get(data, size);
}

juce::Typeface::Ptr interLightTypeface()
{
    return keptTypeface(QMFrameData::QMFontInterLight_otf,
                        static_cast<size_t>(QMFrameData::QMFontInterLight_otfSize));
}

juce::Typeface::Ptr interMediumTypeface()
{
    return keptTypeface(QMFrameData::QMFontInterMedium_otf,
                        static_cast<size_t>(QMFrameData::QMFontInterMedium_otfSize));
}

juce::Font fontOf(const juce::Typeface::Ptr& typeface, float height, float extraKerning)
{
    return juce::Font(typeface).withHeight(height).withExtraKerningFactor(extraKerning);
}
} // namespace orvani

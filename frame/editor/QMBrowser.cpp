#include "QMBrowser.h"

#include "QMSettings.h"

namespace orvani
{
namespace
{
BrowserHook& currentHook()
{
    static BrowserHook hook;
    return hook;
}
} // namespace

juce::URL makerPage(const juce::String& path)
{
    // The maker's server answers the update check and serves the web pages.
    return juce::URL(juce::String(defaultUpdateServer) + path);
}

void openInBrowser(const juce::URL& url)
{
    if (auto& hook = currentHook())
    {
        hook(url);
        return;
    }
    url.launchInDefaultBrowser();
}

BrowserHook setBrowserHook(BrowserHook hook)
{
    auto previous = std::move(currentHook());
    currentHook() = std::move(hook);
    return previous;
}
} // namespace orvani

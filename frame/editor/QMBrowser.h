#pragma once

// The one way the frame opens a page of the maker's web site, so that tests can see which page
// would open without a browser starting. Message thread only.

#include <juce_core/juce_core.h>

#include <functional>

namespace orvani
{
inline constexpr const char* manualPagePath = "/manuals/orvani";
inline constexpr const char* downloadsPagePath = "/downloads";

// The page at the given path of the maker's web site.
juce::URL makerPage(const juce::String& path);

// Opens the URL in the default browser. A failed launch is not reported.
void openInBrowser(const juce::URL& url);

// While a hook is set, URLs are handed to it instead of being opened. Returns the hook that was
// set before; pass an empty function to open pages again.
using BrowserHook = std::function<void(const juce::URL& url)>;
BrowserHook setBrowserHook(BrowserHook hook);
} // namespace orvani

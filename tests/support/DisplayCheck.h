#pragma once

// One check for the tests that put windows on a display: without one they are skipped with a
// message saying how to run them. Where the display is required (tools/test.sh and the sanitizer
// script set ORVANI_REQUIRE_DISPLAY=1, as they start one when there is none) a missing display
// fails them instead, so a skip never hides a test there. Use it first in the fixture's SetUp:
//
//     void SetUp() override { ORVANI_SKIP_WITHOUT_DISPLAY(); ... }

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

namespace orvani::test
{
// Whether the X display in DISPLAY opens. libX11 is opened at run time, as JUCE does.
inline bool displayOpens()
{
    static const bool opens = []
    {
        void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        if (x11 == nullptr)
            return false;
        bool result = false;
        auto openDisplay = reinterpret_cast<void* (*)(const char*)>(dlsym(x11, "XOpenDisplay"));
        auto closeDisplay = reinterpret_cast<int (*)(void*)>(dlsym(x11, "XCloseDisplay"));
        if (openDisplay != nullptr && closeDisplay != nullptr)
            if (void* display = openDisplay(nullptr))
            {
                result = true;
                closeDisplay(display);
            }
        dlclose(x11);
        return result;
    }();
    return opens;
}

inline bool displayRequired()
{
    const char* required = std::getenv("ORVANI_REQUIRE_DISPLAY");
    return required != nullptr && std::strcmp(required, "1") == 0;
}

constexpr const char* needsDisplay = "needs a display: run tools/test.sh or xvfb-run";
} // namespace orvani::test

// Skips the current test (fails it where a display is required) when no display opens.
#define ORVANI_SKIP_WITHOUT_DISPLAY()                                                                        \
    do                                                                                                       \
    {                                                                                                        \
        if (!::orvani::test::displayOpens())                                                                 \
        {                                                                                                    \
            if (::orvani::test::displayRequired())                                                           \
                GTEST_FAIL() << ::orvani::test::needsDisplay << " (ORVANI_REQUIRE_DISPLAY=1)";               \
            GTEST_SKIP() << ::orvani::test::needsDisplay;                                                    \
        }                                                                                                    \
    } while (false)

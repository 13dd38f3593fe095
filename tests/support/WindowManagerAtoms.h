#pragma once

// Tests that put a window on the screen run under Xvfb, which has no window manager. JUCE looks
// up the window manager's atoms only if they exist, and then uses "WM_PROTOCOLS" (and reads
// "WM_STATE") without checking: on a bare server the first window ends the process with a
// BadAtom error. Creating those atoms from one connection of our own, held open for the whole
// test process (the server forgets its atoms when its last client leaves), gives JUCE and a
// hosted plug-in's own copy of JUCE what a desktop would have. Call it before JUCE opens its
// display. libX11 is loaded at run time, as JUCE itself does.

#include <dlfcn.h>

#include <cstdlib>

namespace orvani::test
{
inline bool createWindowManagerAtoms()
{
    static const bool done = []
    {
        if (std::getenv("DISPLAY") == nullptr)
            return false;
        auto* x11 = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
        if (x11 == nullptr)
            return false;
        using OpenDisplay = void* (*)(const char*);
        using InternAtom = unsigned long (*)(void*, const char*, int);
        using Flush = int (*)(void*);
        const auto open = reinterpret_cast<OpenDisplay>(::dlsym(x11, "XOpenDisplay"));
        const auto intern = reinterpret_cast<InternAtom>(::dlsym(x11, "XInternAtom"));
        const auto flush = reinterpret_cast<Flush>(::dlsym(x11, "XFlush"));
        if (open == nullptr || intern == nullptr || flush == nullptr)
            return false;
        auto* display = open(nullptr); // kept open on purpose until the process ends
        if (display == nullptr)
            return false;
        for (const char* name : {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                                 "WM_CHANGE_STATE", "WM_STATE"})
            intern(display, name, 0);
        flush(display);
        return true;
    }();
    return done;
}
} // namespace orvani::test

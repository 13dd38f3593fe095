#pragma once

// A virtual X display (Xvfb) runs no window manager, so the window-manager atoms JUCE only looks
// up (WM_STATE, WM_PROTOCOLS...) do not exist; JUCE then names a property by atom 0 for every new
// window and the X server ends the program with BadAtom. This object creates those atoms before
// JUCE opens its own display connection and keeps its connection open while it lives: the server
// resets, forgetting its atoms, when its last client goes. libX11 is opened at run time, as JUCE
// itself does, so nothing links against it.

#include <dlfcn.h>

namespace orvani::test
{
class WindowManagerAtoms
{
public:
    WindowManagerAtoms()
    {
        x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        if (x11 == nullptr)
            return;
        auto openDisplay = reinterpret_cast<void* (*)(const char*)>(dlsym(x11, "XOpenDisplay"));
        auto internAtom =
            reinterpret_cast<unsigned long (*)(void*, const char*, int)>(dlsym(x11, "XInternAtom"));
        if (openDisplay == nullptr || internAtom == nullptr || (display = openDisplay(nullptr)) == nullptr)
            return;
        for (const char* name :
             {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
              "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN"})
            internAtom(display, name, 0); // 0: create it when missing
    }

    ~WindowManagerAtoms()
    {
        if (display != nullptr)
            if (auto closeDisplay = reinterpret_cast<int (*)(void*)>(dlsym(x11, "XCloseDisplay")))
                closeDisplay(display);
        if (x11 != nullptr)
            dlclose(x11);
    }

    WindowManagerAtoms(const WindowManagerAtoms&) = delete;
    WindowManagerAtoms& operator=(const WindowManagerAtoms&) = delete;

private:
    void* x11 = nullptr;
    void* display = nullptr;
};
} // namespace orvani::test

#pragma once

// What a window manager or a host does to a window on a virtual X display, which has neither:
// minimising a window (ICCCM: its WM_STATE becomes IconicState and it is unmapped), restoring it,
// and a host's own window that a plug-in's window is embedded in and that the host hides and
// shows, and a turn of the mouse wheel over a window (sent to the innermost window at that point,
// as a plug-in's editor embedded in a host's window receives it). It keeps its own display connection; libX11
// is opened at run time, as JUCE itself does.

#include <dlfcn.h>

#include <cstdint>

namespace orvani::test
{
class X11Windows
{
public:
    X11Windows()
    {
        x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        if (x11 == nullptr)
            return;
        load(openDisplay, "XOpenDisplay");
        load(closeDisplay, "XCloseDisplay");
        load(internAtom, "XInternAtom");
        load(changeProperty, "XChangeProperty");
        load(mapWindow, "XMapWindow");
        load(unmapWindow, "XUnmapWindow");
        load(sync, "XSync");
        load(createSimpleWindow, "XCreateSimpleWindow");
        load(destroyWindow, "XDestroyWindow");
        load(defaultRootWindow, "XDefaultRootWindow");
        load(translateCoordinates, "XTranslateCoordinates");
        load(sendEvent, "XSendEvent");
        if (openDisplay != nullptr)
            display = openDisplay(nullptr);
    }

    ~X11Windows()
    {
        if (display != nullptr)
        {
            for (auto w : made)
                if (w != 0)
                    destroyWindow(display, w);
            closeDisplay(display);
        }
        if (x11 != nullptr)
            dlclose(x11);
    }

    X11Windows(const X11Windows&) = delete;
    X11Windows& operator=(const X11Windows&) = delete;

    bool isOpen() const noexcept
    {
        return display != nullptr && sync != nullptr && createSimpleWindow != nullptr;
    }

    /** As a window manager minimises a top-level window, and restores it. */
    void minimise(void* window) { setState(window, iconicState, false); }
    void restore(void* window) { setState(window, normalState, true); }

    /** A host's window, mapped, to embed a plug-in's window in (as its native parent). */
    void* makeHostWindow(int width, int height)
    {
        if (!isOpen() || madeCount == maxMade)
            return nullptr;
        const auto w =
            createSimpleWindow(display, defaultRootWindow(display), 0, 0, static_cast<unsigned>(width),
                               static_cast<unsigned>(height), 0, 0, 0);
        made[madeCount++] = w;
        mapWindow(display, w);
        sync(display, 0);
        return reinterpret_cast<void*>(static_cast<std::uintptr_t>(w));
    }

    /** As a host hides and shows its window: the plug-in's window in it stays mapped itself. */
    void hide(void* window)
    {
        if (isOpen())
        {
            unmapWindow(display, idOf(window));
            sync(display, 0);
        }
    }
    void show(void* window)
    {
        if (isOpen())
        {
            mapWindow(display, idOf(window));
            sync(display, 0);
        }
    }

    /** One step of the mouse wheel (up: away from the user) at (x, y) of a window, as the X server
        sends it to the innermost window there: a press and a release of button 4 or 5, at the
        given server time (JUCE ignores a second wheel event of the same time). Returns whether a
        window was there. */
    bool turnWheel(void* window, int x, int y, bool up, unsigned long time)
    {
        if (!isOpen() || translateCoordinates == nullptr || sendEvent == nullptr)
            return false;
        auto target = idOf(window);
        for (;;)
        {
            int tx = 0, ty = 0;
            Window child = 0;
            if (translateCoordinates(display, target, target, x, y, &tx, &ty, &child) == 0 || child == 0)
                break;
            Window none = 0;
            if (translateCoordinates(display, target, child, x, y, &tx, &ty, &none) == 0)
                break;
            target = child;
            x = tx;
            y = ty;
        }
        int rootX = 0, rootY = 0;
        Window unused = 0;
        translateCoordinates(display, target, defaultRootWindow(display), x, y, &rootX, &rootY, &unused);
        for (const int type : {buttonPress, buttonRelease})
        {
            ButtonEvent event{};
            event.type = type;
            event.display = display;
            event.window = target;
            event.root = defaultRootWindow(display);
            event.time = time;
            event.x = x;
            event.y = y;
            event.xRoot = rootX;
            event.yRoot = rootY;
            event.button = up ? 4u : 5u;
            event.sameScreen = 1;
            // Not passed on to the windows it lies in: only the one at the point gets it.
            sendEvent(display, target, 0, type == buttonPress ? buttonPressMask : buttonReleaseMask, &event);
        }
        sync(display, 0);
        return true;
    }

private:
    using Window = unsigned long;
    // Xlib's XButtonEvent, inside the XEvent union's 24 longs.
    struct ButtonEvent
    {
        int type;
        unsigned long serial;
        int sendEvent;
        void* display;
        Window window, root, subwindow;
        unsigned long time;
        int x, y, xRoot, yRoot;
        unsigned int state, button;
        int sameScreen;
        long pad[12];
    };
    static_assert(sizeof(ButtonEvent) >= 24 * sizeof(long));
    static constexpr int buttonPress = 4, buttonRelease = 5;
    static constexpr long buttonPressMask = 1L << 2, buttonReleaseMask = 1L << 3;
    static constexpr long normalState = 1, iconicState = 3;

    template <typename F> void load(F& f, const char* name) { f = reinterpret_cast<F>(dlsym(x11, name)); }
    static Window idOf(void* window) noexcept
    {
        return static_cast<Window>(reinterpret_cast<std::uintptr_t>(window));
    }

    void setState(void* window, long state, bool mapped)
    {
        if (!isOpen())
            return;
        const auto atom = internAtom(display, "WM_STATE", 0);
        const long data[2] = {state, 0};
        changeProperty(display, idOf(window), atom, atom, 32, 0 /* PropModeReplace */,
                       reinterpret_cast<const unsigned char*>(data), 2);
        if (mapped)
            mapWindow(display, idOf(window));
        else
            unmapWindow(display, idOf(window));
        sync(display, 0);
    }

    void* x11 = nullptr;
    void* display = nullptr;
    void* (*openDisplay)(const char*) = nullptr;
    int (*closeDisplay)(void*) = nullptr;
    unsigned long (*internAtom)(void*, const char*, int) = nullptr;
    int (*changeProperty)(void*, Window, unsigned long, unsigned long, int, int, const unsigned char*,
                          int) = nullptr;
    int (*mapWindow)(void*, Window) = nullptr;
    int (*unmapWindow)(void*, Window) = nullptr;
    int (*sync)(void*, int) = nullptr;
    Window (*createSimpleWindow)(void*, Window, int, int, unsigned, unsigned, unsigned, unsigned long,
                                 unsigned long) = nullptr;
    int (*destroyWindow)(void*, Window) = nullptr;
    Window (*defaultRootWindow)(void*) = nullptr;
    int (*translateCoordinates)(void*, Window, Window, int, int, int*, int*, Window*) = nullptr;
    int (*sendEvent)(void*, Window, int, long, ButtonEvent*) = nullptr;

    static constexpr int maxMade = 8;
    Window made[maxMade]{};
    int madeCount = 0;
};
} // namespace orvani::test

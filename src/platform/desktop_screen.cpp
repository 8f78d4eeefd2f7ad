// The desktop's screen, learnt from SDL 2 and Xlib, both found at run time:
// the program links neither, and where one is missing it does without.
#include "platform/desktop_screen.h"

#include <dlfcn.h>

#include "display/frame.h"

namespace {
// Room for what a window manager adds around the window, which cannot be
// known before the window is mapped: a generous title bar and borders.
constexpr int decoration_width = 16;
constexpr int decoration_height = 64;
// Up to this scale the window takes what fits; beyond it, only with room
// to spare.
constexpr int plain_scale_limit = 3;
constexpr int spare_sixths = 1;

// Xlib's types, as far as they are used here.
using XDisplay = void;
using XWindow = unsigned long;
using XAtom = unsigned long;
constexpr int x_success = 0;
constexpr XAtom x_any_property_type = 0;

struct Xlib {
    XDisplay *(*open_display)(const char *);
    int (*close_display)(XDisplay *);
    XWindow (*default_root_window)(XDisplay *);
    XAtom (*intern_atom)(XDisplay *, const char *, int);
    int (*get_window_property)(XDisplay *, XWindow, XAtom, long, long, int, XAtom, XAtom *, int *,
                               unsigned long *, unsigned long *, unsigned char **);
    int (*free)(void *);
};

template <typename Function>
bool find(void *library, Function &function, const char *name) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

bool load_xlib(void *library, Xlib &xlib) {
    return find(library, xlib.open_display, "XOpenDisplay") &&
           find(library, xlib.close_display, "XCloseDisplay") &&
           find(library, xlib.default_root_window, "XDefaultRootWindow") &&
           find(library, xlib.intern_atom, "XInternAtom") &&
           find(library, xlib.get_window_property, "XGetWindowProperty") && find(library, xlib.free, "XFree");
}

// A window manager that follows the common conventions names its own
// window on the root window.
bool root_names_a_window_manager(const Xlib &xlib, XDisplay *display) {
    const XAtom check = xlib.intern_atom(display, "_NET_SUPPORTING_WM_CHECK", 1);
    if (check == 0) return false;
    XAtom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long bytes_after = 0;
    unsigned char *value = nullptr;
    const int status =
        xlib.get_window_property(display, xlib.default_root_window(display), check, 0, 1, 0,
                                 x_any_property_type, &type, &format, &items, &bytes_after, &value);
    if (value != nullptr) xlib.free(value);
    return status == x_success && items > 0;
}

struct Sdl2Rect {
    int x, y, w, h;
};
}  // namespace

WindowManager x_window_manager() {
    void *library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return WindowManager::unknown;
    WindowManager found = WindowManager::unknown;
    Xlib xlib = {};
    if (load_xlib(library, xlib)) {
        if (XDisplay *display = xlib.open_display(nullptr)) {
            found = root_names_a_window_manager(xlib, display) ? WindowManager::running : WindowManager::none;
            xlib.close_display(display);
        }
    }
    dlclose(library);
    return found;
}

bool usable_screen_area(int &width, int &height) {
    if (dlsym(RTLD_DEFAULT, "SDL12COMPAT_GetWindow") == nullptr) return false;
    void *sdl2 = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (sdl2 == nullptr) return false;
    using GetUsableBounds = int (*)(int, Sdl2Rect *);
    const auto get_usable_bounds =
        reinterpret_cast<GetUsableBounds>(dlsym(sdl2, "SDL_GetDisplayUsableBounds"));
    Sdl2Rect area = {0, 0, 0, 0};
    const bool known =
        get_usable_bounds != nullptr && get_usable_bounds(0, &area) == 0 && area.w > 0 && area.h > 0;
    dlclose(sdl2);
    if (!known) return false;
    width = area.w;
    height = area.h;
    return true;
}

int window_scale_for(int usable_width, int usable_height, bool decorated) {
    const int around_width = decorated ? decoration_width : 0;
    const int around_height = decorated ? decoration_height : 0;
    const auto fits = [&](int scale, int room_width, int room_height) {
        return screen_width * scale + around_width <= room_width &&
               screen_height * scale + around_height <= room_height;
    };
    int scale = 1;
    while (scale < plain_scale_limit && fits(scale + 1, usable_width, usable_height)) ++scale;
    if (scale < plain_scale_limit) return scale;
    const int spared_width = usable_width - usable_width * spare_sixths / 6;
    const int spared_height = usable_height - usable_height * spare_sixths / 6;
    while (fits(scale + 1, spared_width, spared_height)) ++scale;
    return scale;
}

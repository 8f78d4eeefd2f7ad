// The desktop's screen and window, as far as SDL 2 and Xlib say and do what
// SDL 1.2 cannot: both are found at run time, here and nowhere else in the
// program, which links neither; where one is missing it does without.
#include "platform/desktop_screen.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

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
    int (*default_screen)(XDisplay *);
    int (*default_depth)(XDisplay *, int);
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
           find(library, xlib.get_window_property, "XGetWindowProperty") &&
           find(library, xlib.free, "XFree") && find(library, xlib.default_screen, "XDefaultScreen") &&
           find(library, xlib.default_depth, "XDefaultDepth");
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

// When the X server ends or this client is killed from outside (xkill),
// Xlib's own handler calls exit(1), whose atexit SDL_Quit then spins for
// ever on the dead connection. This one says so in a line and ends the
// process at once, never going back into SDL. It may run on any thread.
char display_lost_line[160];
size_t display_lost_line_length = 0;

int end_on_lost_display(void *) {
    if (write(STDERR_FILENO, display_lost_line, display_lost_line_length) < 0) {
        // Nobody to tell: the program ends all the same.
    }
    _exit(1);
}

// The start of Xlib's XErrorEvent, as far as it is read here.
struct XErrorStart {
    int type;
    XDisplay *display;
    unsigned long resource_id;
    unsigned long serial;
    unsigned char error_code;
    unsigned char request_code;
};

// When the server refuses a request, most often because the window was
// destroyed from outside (xdotool windowclose: BadWindow), Xlib's own
// handler prints its report and calls exit(1), and SDL_Quit, run by exit,
// now and then never returns. A refused request is as fatal here as there:
// one line, and the process ends at once, never going back into SDL. Xlib
// calls it on the thread whose request was refused.
char window_lost_line[200];
int end_on_refused_request(XDisplay *, XErrorStart *error) {
    const int length =
        std::snprintf(window_lost_line, sizeof window_lost_line,
                      "lcdrive: the X server refused a request (error %d, request %d): the window is gone or "
                      "unusable; the game ends\n",
                      error != nullptr ? error->error_code : 0, error != nullptr ? error->request_code : 0);
    const size_t size = length < 0 ? 0 : std::min(static_cast<size_t>(length), sizeof window_lost_line - 1);
    if (write(STDERR_FILENO, window_lost_line, size) < 0) {
        // Nobody to tell: the program ends all the same.
    }
    _exit(1);
}

// Asks the X server named by DISPLAY over a connection of its own; false
// when there is no Xlib or no such server.
template <typename Ask>
bool ask_the_x_server(Ask ask) {
    void *library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return false;
    bool asked = false;
    Xlib xlib = {};
    if (load_xlib(library, xlib)) {
        if (XDisplay *display = xlib.open_display(nullptr)) {
            ask(xlib, display);
            asked = true;
            xlib.close_display(display);
        }
    }
    dlclose(library);
    return asked;
}
}  // namespace

WindowManager x_window_manager() {
    WindowManager found = WindowManager::unknown;
    ask_the_x_server([&found](const Xlib &xlib, XDisplay *display) {
        found = root_names_a_window_manager(xlib, display) ? WindowManager::running : WindowManager::none;
    });
    return found;
}

int x_display_depth() {
    int depth = 0;
    ask_the_x_server([&depth](const Xlib &xlib, XDisplay *display) {
        depth = xlib.default_depth(display, xlib.default_screen(display));
    });
    return depth;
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

// sdl12-compat draws the screen through an SDL 2 renderer at the screen's
// logical size, fitted to the window by whatever factor fits; it has no
// setting for whole-number factors, so that is asked of SDL 2 itself. On any
// other SDL 1.2 the symbols are missing and nothing is done.
void scale_by_whole_numbers(bool whole) {
    using GetWindow = void *(*)();
    using GetRenderer = void *(*)(void *);
    using SetIntegerScale = int (*)(void *, int);
    const auto get_window = reinterpret_cast<GetWindow>(dlsym(RTLD_DEFAULT, "SDL12COMPAT_GetWindow"));
    if (get_window == nullptr) return;
    void *sdl2 = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (sdl2 == nullptr) return;
    const auto get_renderer = reinterpret_cast<GetRenderer>(dlsym(sdl2, "SDL_GetRenderer"));
    const auto set_integer_scale =
        reinterpret_cast<SetIntegerScale>(dlsym(sdl2, "SDL_RenderSetIntegerScale"));
    void *window = get_window();
    void *renderer = window != nullptr && get_renderer != nullptr ? get_renderer(window) : nullptr;
    if (renderer != nullptr && set_integer_scale != nullptr) set_integer_scale(renderer, whole ? 1 : 0);
    dlclose(sdl2);
}

// Installed once the window is open, where SDL talks to an X server: the
// handlers are Xlib's, looked up at run time, since SDL loads Xlib itself
// (and on Wayland, or on another SDL, may not load it at all).
void end_when_the_display_is_lost() {
    void *xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (xlib == nullptr) return;
    using IoErrorHandler = int (*)(void *display);
    using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);
    const auto set_handler = reinterpret_cast<SetIoErrorHandler>(dlsym(xlib, "XSetIOErrorHandler"));
    if (set_handler != nullptr) {
        const char *display = std::getenv("DISPLAY");
        const int length = std::snprintf(display_lost_line, sizeof display_lost_line,
                                         "lcdrive: the display was lost (DISPLAY=%s); the game ends\n",
                                         display != nullptr ? display : "");
        display_lost_line_length =
            length < 0 ? 0 : std::min(static_cast<size_t>(length), sizeof display_lost_line - 1);
        set_handler(end_on_lost_display);
    }
    using ErrorHandler = int (*)(XDisplay *, XErrorStart *);
    using SetErrorHandler = ErrorHandler (*)(ErrorHandler);
    const auto set_error_handler = reinterpret_cast<SetErrorHandler>(dlsym(xlib, "XSetErrorHandler"));
    if (set_error_handler != nullptr) set_error_handler(end_on_refused_request);
    // Xlib stays loaded: SDL holds it.
    dlclose(xlib);
}

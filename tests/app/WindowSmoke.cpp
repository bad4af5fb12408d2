// The window smoke test, run under Xvfb: starts sect with --record, lets it run two seconds, has
// it capture its window through its renderer (SIGUSR1 with SECT_WINDOW_SHOT), checks the picture
// is not blank and the window has its icon, resizes the window to another shape and checks the
// game keeps its own between dark strips, clicks the play button where it now is and checks the screen
// changed (the mouse is the finger, y turned up), goes into a new sect's city and its achievements
// list and turns the mouse wheel over the list (button 5 presses, as X gives a wheel) and checks the
// list scrolled, hides the window (unmaps it, as a window manager minimises) and checks no frame is
// drawn until it is shown again, then closes the window the way a window manager does
// (WM_DELETE_WINDOW), checks sect exits cleanly, that the recording holds the click and the wheel in
// design points and the time hidden, and that the headless runner replays it to the screen the
// session ended on, and that sect started again without --window opens at the size the window was
// closed at.
// Usage: window_smoke SECT ASSETS_DIR

#include <SDL.h>
#include <SDL_image.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

namespace {

using namespace std::chrono_literals;

int fail(const char* what) {
    std::fprintf(stderr, "window smoke: %s\n", what);
    return 1;
}

// The top-level window named "Sect", searched depth-first.
Window findWindow(Display* d, Window w) {
    char* name = nullptr;
    if (XFetchName(d, w, &name) && name) {
        const bool match = std::strcmp(name, "Sect") == 0;
        XFree(name);
        if (match) return w;
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &n)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < n && !found; ++i)
        found = findWindow(d, children[i]);
    if (children) XFree(children);
    return found;
}

bool exited(pid_t pid, int& status) {
    return waitpid(pid, &status, WNOHANG) == pid;
}

// Asks sect for a picture of its window and loads it as RGBA (null if none came).
SDL_Surface* capture(pid_t pid, const std::string& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
    kill(pid, SIGUSR1);
    SDL_Surface* picture = nullptr;
    for (int i = 0; i < 50 && !picture; ++i) {
        std::this_thread::sleep_for(100ms);
        if (std::filesystem::exists(path)) picture = IMG_Load(path.c_str());
    }
    if (!picture) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(picture);
    return rgba;
}

uint32_t pixel(const SDL_Surface* s, int x, int y) {
    uint32_t c;
    std::memcpy(&c, static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4, 4);
    return c;
}

// The pointer moved to window pixel (x, y).
void pointTo(Display* d, Window w, int x, int y) {
    XEvent e{};
    e.xmotion.type = MotionNotify;
    e.xmotion.window = w;
    e.xmotion.x = x;
    e.xmotion.y = y;
    e.xmotion.same_screen = True;
    XSendEvent(d, w, False, PointerMotionMask, &e);
}

// A press and release of X button `button` at window pixel (x, y), delivered as the X server
// would deliver a real one.
void press(Display* d, Window w, int x, int y, unsigned button, unsigned heldMask) {
    for (int type : {ButtonPress, ButtonRelease}) {
        XEvent b{};
        b.xbutton.type = type;
        b.xbutton.window = w;
        b.xbutton.button = button;
        b.xbutton.x = x;
        b.xbutton.y = y;
        b.xbutton.same_screen = True;
        b.xbutton.state = type == ButtonRelease ? heldMask : 0;
        XSendEvent(d, w, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &b);
        XFlush(d);
        std::this_thread::sleep_for(100ms);
    }
}

// A left click at window pixel (x, y).
void click(Display* d, Window w, int x, int y) {
    pointTo(d, w, x, y);
    press(d, w, x, y, Button1, Button1Mask);
}

// The mouse wheel turned `notches` notches toward the player with the pointer at (x, y): the X
// server gives each notch as a press of button 5 (4 the other way), which SDL makes its
// SDL_MOUSEWHEEL event.
void turnWheel(Display* d, Window w, int x, int y, int notches) {
    pointTo(d, w, x, y);
    for (int n = 0; n < notches; ++n)
        press(d, w, x, y, Button5, Button5Mask);
}

// The share (0..1) of the pixels in the window rectangle [x0, x1) x [y0, y1) that differ between
// two pictures of one size.
double changedShare(const SDL_Surface* a, const SDL_Surface* b, int x0, int y0, int x1, int y1) {
    if (!a || !b || a->w != b->w || a->h != b->h || x1 > a->w || y1 > a->h) return 1.0;
    long changed = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            changed += pixel(a, x, y) != pixel(b, x, y);
    return static_cast<double>(changed) / (static_cast<double>(x1 - x0) * (y1 - y0));
}

// Asks sect for its state dump (SIGUSR1 with SECT_WINDOW_DUMP; a picture comes with it) and reads
// it: a discarded value when none came within two seconds.
nlohmann::json askState(pid_t pid, const std::string& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
    kill(pid, SIGUSR1);
    for (int i = 0; i < 20; ++i) {
        std::this_thread::sleep_for(100ms);
        if (std::filesystem::exists(path)) {
            std::ifstream in(path);
            return nlohmann::json::parse(in, nullptr, false);
        }
    }
    return nlohmann::json(nlohmann::json::value_t::discarded);
}

// Waits up to twenty seconds for screen `model` to be the current one, taking input, for a second
// of the game's own time (a screen may take input while the door in front of it still opens).
bool reaches(pid_t pid, const std::string& path, int model) {
    const std::string tag = std::to_string(model);
    double since = -1.0;
    for (int i = 0; i < 60; ++i) {
        const nlohmann::json state = askState(pid, path);
        const bool up = state.is_object() && state.value("currentModel", -1) == model &&
                        state.contains("screens") && state["screens"].contains(tag) &&
                        state["screens"][tag].value("enabled", false) && state.contains("clock");
        const double now = up ? state["clock"].value("virtual", 0.0) : 0.0;
        if (!up)
            since = -1.0;
        else if (since < 0.0)
            since = now;
        else if (now - since >= 1.0)
            return true;
        std::this_thread::sleep_for(200ms);
    }
    return false;
}

// The bottom of the first list's content on screen `model` in the dump, in design points; NaN
// when the screen shows no list.
double listContentBottom(const nlohmann::json& state, int model) {
    const nlohmann::json* found = nullptr;
    const auto find = [&](const auto& self, const nlohmann::json& node) -> void {
        if (found) return;
        if (node.value("type", "") == "TableView" && node.contains("children") && !node["children"].empty()) {
            found = &node["children"][0];
            return;
        }
        if (node.contains("children"))
            for (const auto& child : node["children"])
                self(self, child);
    };
    if (!state.is_object() || !state.contains("tree")) return std::nan("");
    const nlohmann::json& tree = state["tree"];
    if (!tree.contains("children") || tree["children"].empty() || !tree["children"][0].contains("children"))
        return std::nan("");
    for (const auto& screen : tree["children"][0]["children"])
        if (screen.value("tag", 0) == model) find(find, screen);
    return found ? found->at("box").at(1).get<double>() : std::nan("");
}

// Closes the window the way a window manager does (WM_DELETE_WINDOW).
void closeWindow(Display* d, Window w) {
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = w;
    close.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &close);
    XFlush(d);
}

// Starts sect again on the same data folder without --window: its window must open at
// `width` x `height`, the size it was closed at. 0 when it does and sect then closes cleanly.
int reopensAtSize(const char* sect, const char* assets, const std::string& data, int width, int height) {
    pid_t pid = fork();
    if (pid < 0) return fail("cannot start sect again");
    if (pid == 0) {
        execl(sect, sect, "--data-dir", data.c_str(), "--assets", assets, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    Display* display = XOpenDisplay(nullptr);
    Window w = 0;
    for (int i = 0; i < 100 && display && !w; ++i) {
        std::this_thread::sleep_for(100ms);
        w = findWindow(display, DefaultRootWindow(display));
    }
    XWindowAttributes attributes{};
    if (w) {
        // As at the first start: the game is running before its window is closed. SDL may have
        // made the window again meanwhile (a GL renderer wants a window of its own visual), so
        // the one found first can be gone: it is looked up again by name before it is read.
        std::this_thread::sleep_for(2s);
        w = 0;
        for (int i = 0; i < 50 && !w; ++i) {
            const Window found = findWindow(display, DefaultRootWindow(display));
            if (found && XGetWindowAttributes(display, found, &attributes))
                w = found;
            else
                std::this_thread::sleep_for(100ms);
        }
        if (w) closeWindow(display, w);
    }
    if (display) XCloseDisplay(display);
    // A child is reaped once: the first exited() that sees it is the only one.
    bool ended = false;
    for (int i = 0; i < 100 && !(ended = exited(pid, status)); ++i)
        std::this_thread::sleep_for(100ms);
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return fail("sect, started again, did not close");
    }
    if (!w) return fail("sect, started again, opened no window");
    std::printf("window smoke: started again, the window opened at %dx%d\n", attributes.width,
                attributes.height);
    if (attributes.width != width || attributes.height != height)
        return fail("the window did not open at the size it was closed at");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return fail("sect, started again, did not exit cleanly");
    return 0;
}

// A window that goes between finding it and asking about it is an answer to handle, not the end
// of the test (Xlib's own handler exits the process on any error).
int ignoreXError(Display*, XErrorEvent*) {
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    XSetErrorHandler(ignoreXError);
    if (argc != 3) return fail("usage: window_smoke SECT ASSETS_DIR");
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("sect_window_smoke_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string shot = (dir / "window.png").string();
    const std::string data = (dir / "data").string();
    const std::string record = (dir / "session.scn").string();

    pid_t pid = fork();
    if (pid < 0) return fail("cannot start sect");
    if (pid == 0) {
        setenv("SECT_WINDOW_SHOT", shot.c_str(), 1);
        setenv("SECT_WINDOW_DUMP", (dir / "state.json").string().c_str(), 1);
        execl(argv[1], argv[1], "--data-dir", data.c_str(), "--assets", argv[2], "--record", record.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    auto cleanup = [&](int code) {
        if (!exited(pid, status)) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        std::error_code ec;
        if (code == 0)
            std::filesystem::remove_all(dir, ec);
        else
            std::fprintf(stderr, "window smoke: files kept in %s\n", dir.string().c_str());
        return code;
    };

    std::this_thread::sleep_for(2s);
    if (exited(pid, status)) return cleanup(fail("sect ended on its own within two seconds"));

    // The capture is written from inside sect's frame loop.
    SDL_Surface* rgba = capture(pid, shot);
    if (!rgba) return cleanup(fail("no picture of the window was saved"));
    std::set<uint32_t> colours;
    long differing = 0;
    const uint32_t corner = pixel(rgba, 0, 0);
    for (int y = 0; y < rgba->h; ++y)
        for (int x = 0; x < rgba->w; ++x) {
            const uint32_t c = pixel(rgba, x, y);
            if (c != corner) ++differing;
            if (colours.size() < 1000) colours.insert(c);
        }
    long total = static_cast<long>(rgba->w) * rgba->h;
    std::printf("window smoke: %dx%d picture, %zu+ colours, %ld%% differs from the corner\n", rgba->w,
                rgba->h, colours.size(), differing * 100 / total);
    if (colours.size() < 16 || differing < total / 10) {
        SDL_FreeSurface(rgba);
        return cleanup(fail("the window's picture is blank"));
    }

    SDL_FreeSurface(rgba);
    Display* display = XOpenDisplay(nullptr);
    if (!display) return cleanup(fail("cannot reach the X display"));
    Window w = findWindow(display, DefaultRootWindow(display));
    if (!w) {
        XCloseDisplay(display);
        return cleanup(fail("sect's window was not found"));
    }
    // The window carries the game's icon: SDL sets _NET_WM_ICON to its width, height and pixels.
    Atom iconType = 0;
    int iconFormat = 0;
    unsigned long iconLongs = 0, iconLeft = 0;
    unsigned char* iconData = nullptr;
    XGetWindowProperty(display, w, XInternAtom(display, "_NET_WM_ICON", False), 0, 2, False, XA_CARDINAL,
                       &iconType, &iconFormat, &iconLongs, &iconLeft, &iconData);
    const long* iconSize = reinterpret_cast<const long*>(iconData);
    const bool icon = iconData && iconLongs == 2 && iconSize[0] == 256 && iconSize[1] == 256;
    if (iconData) XFree(iconData);
    if (!icon) {
        XCloseDisplay(display);
        return cleanup(fail("the window has no 256 x 256 icon"));
    }
    // A wider window: the game keeps its shape, scaled by one factor and centred, with dark strips
    // painted left and right (100 pixels each at 1000 x 480), so round buttons stay round.
    constexpr int kWidth = 1000, kHeight = 480, kStrip = (kWidth - 800 * kHeight / 480) / 2;
    XResizeWindow(display, w, kWidth, kHeight);
    XFlush(display);
    // The window manager, SDL and the game each take a frame or more to follow the new size (longer
    // under the sanitizers on a loaded machine): look until the picture settles, for up to 10 s.
    auto stripColours = [&](const SDL_Surface* picture, int x) {
        std::set<uint32_t> strip;
        for (int y = 0; y < kHeight; ++y)
            strip.insert(pixel(picture, x, y));
        return strip;
    };
    auto settled = [&](const SDL_Surface* picture) {
        return picture && picture->w == kWidth && picture->h == kHeight &&
               stripColours(picture, 10).size() == 1 && stripColours(picture, kWidth - 10).size() == 1 &&
               stripColours(picture, kStrip + 10).size() >= 8;
    };
    rgba = nullptr;
    for (int attempt = 0; attempt < 20; ++attempt) {
        std::this_thread::sleep_for(500ms);
        if (rgba) SDL_FreeSurface(rgba);
        rgba = capture(pid, shot);
        if (settled(rgba)) break;
    }
    if (!rgba || rgba->w != kWidth || rgba->h != kHeight) {
        if (rgba) SDL_FreeSurface(rgba);
        XCloseDisplay(display);
        return cleanup(fail("no picture of the resized window"));
    }
    if (!settled(rgba)) {
        SDL_FreeSurface(rgba);
        XCloseDisplay(display);
        return cleanup(fail("the resized window is not the game between two plain strips"));
    }
    // The strips are dark, not a stretched edge of the picture.
    {
        uint8_t r = 0, g = 0, b = 0;
        SDL_GetRGB(pixel(rgba, 10, kHeight / 2), rgba->format, &r, &g, &b);
        if (r > 48 || g > 48 || b > 48) {
            SDL_FreeSurface(rgba);
            XCloseDisplay(display);
            return cleanup(fail("the strips beside the game are not dark"));
        }
    }
    // The mouse is the finger: a click on the title screen's play button (design point
    // (200, 260), y up) opens the slot screen, which looks quite different. The title screen
    // follows the maker's plate; on a loaded machine that takes a while, so the click waits for
    // it (as the game's state dump says) and the picture to compare with is taken then.
    constexpr int kTitle = 1, kSlots = 2, kCity = 3, kAchievements = 9;
    const std::string dump = (dir / "state.json").string();
    if (!reaches(pid, dump, kTitle)) {
        SDL_FreeSurface(rgba);
        XCloseDisplay(display);
        return cleanup(fail("the title screen did not come up"));
    }
    SDL_FreeSurface(rgba);
    rgba = capture(pid, shot);
    if (!rgba || rgba->w != kWidth || rgba->h != kHeight) {
        if (rgba) SDL_FreeSurface(rgba);
        XCloseDisplay(display);
        return cleanup(fail("no picture of the title screen"));
    }
    click(display, w, kStrip + 200 * kHeight / 480, kHeight - 260 * kHeight / 480);
    std::this_thread::sleep_for(1500ms);
    SDL_Surface* after = capture(pid, shot);
    long changed = 0;
    if (after && after->w == rgba->w && after->h == rgba->h)
        for (int y = 0; y < rgba->h; ++y)
            for (int x = 0; x < rgba->w; ++x)
                changed += pixel(rgba, x, y) != pixel(after, x, y);
    total = static_cast<long>(rgba->w) * rgba->h;
    SDL_FreeSurface(rgba);
    if (after) SDL_FreeSurface(after);
    std::printf("window smoke: %ld%% of the picture changed after the click\n", changed * 100 / total);
    if (changed < total / 4) {
        XCloseDisplay(display);
        return cleanup(fail("a click on the play button did not change the screen"));
    }

    // Design point (x, y), y up, in window pixels.
    const auto windowX = [&](int x) { return kStrip + x * kHeight / 480; };
    const auto windowY = [&](int y) { return kHeight - y * kHeight / 480; };
    // Slot 1 founds a new sect and goes to its city; the achievements building (design point
    // (230, 110)) opens the achievements, a list taller than its window. Each click waits for its
    // screen to be up (as the game's state dump says), as a player would.
    const struct {
        int x, y, before, after;
    } steps[] = {{106, 277, kSlots, kCity}, {230, 110, kCity, kAchievements}};
    for (const auto& step : steps) {
        if (!reaches(pid, dump, step.before)) {
            XCloseDisplay(display);
            return cleanup(
                fail(step.before == kSlots ? "the slot screen did not come up" : "the city did not come up"));
        }
        click(display, w, windowX(step.x), windowY(step.y));
    }
    if (!reaches(pid, dump, kAchievements)) {
        XCloseDisplay(display);
        return cleanup(fail("the achievements did not open"));
    }
    // Two wheel notches toward the player over the list scroll it on by two steps of 40 points.
    const double top = listContentBottom(askState(pid, dump), kAchievements);
    turnWheel(display, w, windowX(515), windowY(228), 2);
    std::this_thread::sleep_for(500ms);
    const nlohmann::json wheeled = askState(pid, dump);
    const double scrolledBy = listContentBottom(wheeled, kAchievements) - top;
    std::printf("window smoke: the wheel scrolled the achievements %.0f points\n", scrolledBy);
    if (!(scrolledBy == 80.0)) {
        XCloseDisplay(display);
        return cleanup(fail("two notches of the mouse wheel did not scroll the list 80 points"));
    }
    SDL_Surface* scrolled = capture(pid, shot);
    // The list's window (design points 335..695 x 60..395), a little inside its edges.
    const int listLeft = windowX(345), listRight = windowX(685), listTop = windowY(385),
              listBottom = windowY(70);

    // Hidden (unmapped, as a window manager does when it minimises a window), the game draws
    // nothing: a picture asked for then is saved only from the next frame drawn, so none may come
    // while the window is hidden, and one must come, showing the list as it was, once it is shown.
    XUnmapWindow(display, w);
    XFlush(display);
    std::this_thread::sleep_for(1s);
    std::error_code gone;
    std::filesystem::remove(shot, gone);
    kill(pid, SIGUSR1);
    std::this_thread::sleep_for(2s);
    const bool drewHidden = std::filesystem::exists(shot);
    XMapWindow(display, w);
    XFlush(display);
    SDL_Surface* shown = nullptr;
    for (int i = 0; i < 100 && !shown && !drewHidden; ++i) {
        std::this_thread::sleep_for(100ms);
        if (std::filesystem::exists(shot)) {
            std::this_thread::sleep_for(100ms);
            if (SDL_Surface* loaded = IMG_Load(shot.c_str())) {
                shown = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
                SDL_FreeSurface(loaded);
            }
        }
    }
    const double drift = changedShare(scrolled, shown, listLeft, listTop, listRight, listBottom);
    SDL_FreeSurface(scrolled);
    if (shown) SDL_FreeSurface(shown);
    if (drewHidden || !shown || drift > 0.01) {
        XCloseDisplay(display);
        return cleanup(fail(drewHidden ? "the hidden window still drew a frame"
                            : !shown   ? "the window, shown again, drew nothing"
                                       : "the window, shown again, lost the list's place"));
    }
    std::printf("window smoke: hidden, no frame was drawn; shown again, the list drew where it was\n");

    closeWindow(display, w);
    XCloseDisplay(display);

    for (int i = 0; i < 100; ++i) {
        if (exited(pid, status)) {
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
                std::printf("window smoke: sect closed cleanly\n");
                std::ifstream in(record);
                const std::string script((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
                // The click is a tap, or a drag that stays put when the button was held over frames.
                for (const char* wanted : {"\nseed ", "\nclock ", "# the window is now 1000x480\n",
                                           " 200 260", "\nwheel 515 228 0 -1\n", "\nbackground",
                                           "\nforeground", "# the session ended here\nexpect screen 9\n"})
                    if (script.find(wanted) == std::string::npos) {
                        std::fprintf(stderr, "window smoke: the recording lacks \"%s\":\n%s\n", wanted,
                                     script.c_str());
                        return cleanup(1);
                    }
                // The headless runner replays the recording to the screen the session ended on
                // (the recording's last line expects it).
                const std::string replay = std::string(argv[1]) + " --headless --data-dir " +
                                           (dir / "replay").string() + " --assets " + argv[2] + " --script " +
                                           record;
                if (std::system(replay.c_str()) != 0) {
                    std::fprintf(
                        stderr,
                        "window smoke: the recording did not replay to where the session ended:\n%s\n",
                        script.c_str());
                    return cleanup(1);
                }
                // The next launch, without --window, opens at the size the window was closed at.
                return cleanup(reopensAtSize(argv[1], argv[2], data, kWidth, kHeight));
            }
            std::fprintf(stderr, "window smoke: sect ended with %s %d\n",
                         WIFEXITED(status) ? "status" : "signal",
                         WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status));
            return cleanup(1);
        }
        std::this_thread::sleep_for(100ms);
    }
    return cleanup(fail("sect did not exit within ten seconds of its window closing"));
}

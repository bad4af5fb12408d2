/*
 * Turns the command line into a checked AppOptions and finds the folder the assets are read from.
 * parseAppOptions lets CLI11 split the arguments, reads the window size and the seed with stricter
 * parsers from here, and last refuses options that do not go together. Asset lookup stands apart
 * from parsing: resolveAssetsDir tries its candidates in order and takes a default one only when
 * missingAssetsFile finds nothing lacking. parseCommandLine gives sub-commands the same usage exit
 * code for an app they set up themselves.
 */
#include "app/AppOptions.h"

#include <CLI/CLI.hpp>
#include <SDL.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <ostream>

#ifndef SECT_VERSION
#define SECT_VERSION "0.0.0"
#endif
#ifndef SECT_INSTALLED_ASSETS_DIR
#define SECT_INSTALLED_ASSETS_DIR ""
#endif

namespace {

// Reads all of text[from, to) as one side. from_chars skips no spaces and reports a number too big
// for int in `ec`, and the `ptr` check refuses anything left over, so "800 " fails. `out` can be
// written even when the answer is false, as with "0", so the caller passes a scratch variable.
bool parseSide(const std::string& text, std::size_t from, std::size_t to, int& out) {
    if (from >= to) return false;
    const char* first = text.data() + from;
    const char* last = text.data() + to;
    auto [ptr, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && ptr == last && out >= 1 && out <= kMaxWindowSide;
}

bool isDirectory(const std::string& path) {
    // With an error code the check answers false for a path it cannot examine, where the other
    // overload would throw.
    std::error_code ec;
    return !path.empty() && std::filesystem::is_directory(path, ec);
}

// Files the game cannot start without, which only a built assets folder holds: the text table,
// the labels' font and the first texture page.
constexpr const char* kAssetsMarkers[] = {"xmltumarstext.xml", "font_20_stroke.fnt", "pages/page0.pvr.ccz"};

} // namespace

bool parseWindowSize(const std::string& text, int& width, int& height) {
    // Splits at the first x: "1280x720" has it at 4, so the sides are [0, 4) and [5, 8). A second
    // x, as in "1x2x3", falls into the height and fails there.
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    // Both sides go into locals first, so a bad height leaves the caller's width untouched too.
    int w = 0, h = 0;
    if (!parseSide(text, 0, x, w) || !parseSide(text, x + 1, text.size(), h)) return false;
    width = w;
    height = h;
    return true;
}

std::string missingAssetsFile(const std::string& dir) {
    for (const char* name : kAssetsMarkers) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(std::filesystem::path(dir) / name, ec)) return name;
    }
    return {};
}

bool parseSeed(const std::string& text, long& seed) {
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars takes a minus sign but no plus, so a leading plus is stepped over here.
    if (first != last && *first == '+') ++first;
    long long value = 0;
    auto [ptr, ec] = std::from_chars(first, last, value);
    // `first == last` covers both an empty text and a lone "+".
    if (first == last || ec != std::errc() || ptr != last) return false;
    if (value < std::numeric_limits<long>::min() || value > std::numeric_limits<long>::max()) return false;
    seed = static_cast<long>(value);
    return true;
}

std::string resolveAssetsDir(const std::string& given) {
    // A folder that was asked for is final: if it does not exist the answer is empty, with no fall
    // back to the defaults, and its contents are not checked here.
    if (!given.empty()) return isDirectory(given) ? given : std::string();
    // SDL hands over a string that the caller must free, and ends it with a path separator, so
    // "assets" can be appended directly. On null the search goes on with the installed folder.
    if (char* base = SDL_GetBasePath()) {
        const std::string dir(base);
        SDL_free(base);
        // The build tree keeps the assets beside the program; an installed copy that was moved
        // keeps them in ../share/sect/assets.
        for (const std::string& candidate : {dir + "assets", dir + "../share/sect/assets"})
            if (isDirectory(candidate) && missingAssetsFile(candidate).empty()) return candidate;
    }
    const std::string installed = SECT_INSTALLED_ASSETS_DIR;
    if (isDirectory(installed) && missingAssetsFile(installed).empty()) return installed;
    return {};
}

AppOptionsResult parseAppOptions(const std::vector<std::string>& args) {
    AppOptionsResult result;
    AppOptions& o = result.options;

    CLI::App app{"Sect: found a martial sect and build it up.", "sect"};
    app.footer("The game in a window also writes its log to sect.log in the data folder (by default "
               "$XDG_DATA_HOME/sect, else ~/.local/share/sect; the one before is sect.log.1).\n"
               "sect simulate --help: play battles headless and see how they go.");
    app.set_version_flag("--version", std::string("sect ") + SECT_VERSION);
    // The default goes through parseWindowSize like a given size, so only the option's count tells
    // whether --window was used.
    std::string window = "800x480";
    CLI::Option* windowOpt =
        app.add_option("--window", window,
                       "Window size WxH; the game scales to any size (default: the size the window had "
                       "when last closed)")
            ->default_str("800x480");
    app.add_flag("--fullscreen", o.fullscreen, "Open full screen (F11 toggles)");
    app.add_option("--data-dir", o.dataDir,
                   "Folder for saves and settings (default: the user's data folder)");
    app.add_option("--assets", o.assetsDir, "The game's assets folder (default: beside the executable)");
    std::string seed;
    CLI::Option* seedOpt =
        app.add_option("--seed", seed, "Seed for the game's random numbers (a 64-bit whole number)");
    app.add_flag("--headless", o.headless, "Play a script without a window (needs --data-dir and --script)");
    app.add_option("--script", o.script, "The runner's script, or - for standard input");
    app.add_option("--record", o.record, "Write what you do in the window to FILE as a runner script");
    app.add_flag("--profile", o.profile,
                 "Print at exit the CPU time, allocations and draw calls per frame (median, p99, max)");
    app.add_option("--lang", o.lang,
                   "Play in this language, vi (the default) or en; the menu's switch still changes it")
        ->check(CLI::IsMember({"vi", "en"}));
    // Read into a plain number and copied only when the option was given, so o.clock stays empty,
    // not 0, without it.
    int64_t clock = 0;
    CLI::Option* clockOpt = app.add_option("--clock", clock, "Fix the wall clock at this Unix time");

    // CLI11 wants argv-style input; the vector form keeps tests free of C arrays.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    // Help and version are kinds of ParseError in CLI11, so their handlers must come before the
    // general one, or --help would end with the usage code.
    try {
        // CLI11 takes arguments from the back of the vector: "--seed 5" goes in as "5", "--seed".
        app.parse(reversed);
    } catch (const CLI::CallForHelp& e) {
        result.run = false;
        result.exitCode = app.exit(e);
        return result;
    } catch (const CLI::CallForVersion& e) {
        result.run = false;
        result.exitCode = app.exit(e);
        return result;
    } catch (const CLI::ParseError& e) {
        // Called for the message it prints; its own code is dropped for kUsageExit.
        app.exit(e);
        result.run = false;
        result.exitCode = kUsageExit;
        return result;
    }

    // Marks `result` as stopped and returns a copy of it, so each check below can fail in a single
    // return.
    auto usage = [&](const char* message) {
        std::fprintf(stderr, "sect: %s\nRun with --help for more information.\n", message);
        result.run = false;
        result.exitCode = kUsageExit;
        return result;
    };

    if (!parseWindowSize(window, o.windowWidth, o.windowHeight))
        return usage("--window wants WIDTHxHEIGHT, each side 1 to 16384, e.g. 1280x720");
    o.windowGiven = windowOpt->count() > 0;
    if (*seedOpt) {
        long value = 0;
        if (!parseSeed(seed, value)) {
            const std::string why = "--seed wants a whole number from " +
                                    std::to_string(std::numeric_limits<long>::min()) + " to " +
                                    std::to_string(std::numeric_limits<long>::max()) + ", not " + seed;
            return usage(why.c_str());
        }
        o.seed = value;
    }
    if (*clockOpt) {
        if (clock < 0) return usage("--clock wants a Unix time (seconds, not negative)");
        o.clock = clock;
    }
    if (o.headless) {
        // A scripted run must never write into the player's own saves.
        if (o.dataDir.empty())
            return usage("--headless needs --data-dir: the runner never touches your own saves");
        if (o.script.empty()) return usage("--headless needs --script FILE (or - for standard input)");
        if (o.fullscreen) return usage("--fullscreen has no meaning with --headless");
        if (!o.record.empty())
            return usage("--record records a session in the window; a script is already one");
    } else if (!o.script.empty()) {
        return usage("--script runs only with --headless");
    }
    return result;
}

AppOptionsResult parseAppOptions(int argc, const char* const* argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    return parseAppOptions(args);
}

// An optional holding 0 still means stop, since help was printed, so callers must test whether
// there is a value and not the number in it.
std::optional<int> parseCommandLine(CLI::App& app, const std::vector<std::string>& args, std::ostream& out,
                                    std::ostream& err) {
    // CLI11 wants argv-style input, last argument first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e, out, err);
        return code == 0 ? 0 : kUsageExit;
    }
    return std::nullopt;
}

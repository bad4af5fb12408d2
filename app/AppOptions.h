#pragma once
// The sect command line: what the desktop window and the headless runner are asked to do.
// Parsed once at start-up; lives for the whole run.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

struct AppOptions {
    int windowWidth = 800;
    int windowHeight = 480;
    // --window was given: its size wins over the one the desktop window remembers.
    bool windowGiven = false;
    bool fullscreen = false;
    std::string dataDir;      // empty: the default writable folder
    std::string assetsDir;    // empty: next to the executable, then the installed data folder
    std::optional<long> seed; // 64 bits (long is 64 bits on every platform the game builds for)
    bool headless = false;
    std::string script; // a file, or "-" for standard input
    std::optional<int64_t> clock;
    std::string record; // the desktop session is written here as a runner script
    // Print frame costs at exit (CPU time, allocations, draw calls); headless runs then draw
    // every frame with the software renderer.
    bool profile = false;
    // The language of this run, "vi" or "en", whatever the stored setting says; empty: the setting.
    std::string lang;
};

// The outcome of parsing: run with `options`, or stop at once with `exitCode` (after --help,
// --version or a usage error, whose text has already been printed).
struct AppOptionsResult {
    AppOptions options;
    bool run = true;
    int exitCode = 0;
};

// Usage errors exit with this code, the same as a malformed script line.
constexpr int kUsageExit = 2;

// Parses a sub-command's arguments (without the program or command name) into `app`: nothing
// when they parse, else the status to exit with, after the parser has printed help (0) or the
// fault (kUsageExit) to `out` or `err`.
std::optional<int> parseCommandLine(CLI::App& app, const std::vector<std::string>& args, std::ostream& out,
                                    std::ostream& err);

AppOptionsResult parseAppOptions(int argc, const char* const* argv);
AppOptionsResult parseAppOptions(const std::vector<std::string>& args); // without the program name

// "1280x720" -> width and height; false for anything else (sizes 1 to kMaxWindowSide).
constexpr int kMaxWindowSide = 16384;
bool parseWindowSize(const std::string& text, int& width, int& height);

// A seed as the command line and the runner's `seed` take it: a whole number that fits in 64 bits
// (signed, as the game's generator takes it). False for anything else, which would otherwise wrap.
bool parseSeed(const std::string& text, long& seed);

// The first file a built assets folder has that `dir` lacks, or empty when it has them all (a
// folder without them would play with placeholders for every picture and no texts).
std::string missingAssetsFile(const std::string& dir);

// The assets folder to use: the one given, else "assets" beside the executable, else
// ../share/sect/assets from it, else the folder it was installed to (each of these only when it
// is a built one). Empty when none exists.
std::string resolveAssetsDir(const std::string& given);

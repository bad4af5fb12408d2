// sect: the game in a desktop window, or, with --headless, a scripted run without a display.

#include "app/AppOptions.h"
#include "app/DesktopHost.h"
#include "app/ScenarioRunner.h"

#include <csignal>

int main(int argc, char** argv) {
    // Over a file-size limit a write then fails (and the save says so) instead of killing the game.
    std::signal(SIGXFSZ, SIG_IGN);
    AppOptionsResult parsed = parseAppOptions(argc, argv);
    if (!parsed.run) return parsed.exitCode;
    if (parsed.options.headless) return ScenarioRunner::runMain(parsed.options);
    DesktopHost host;
    return host.run(parsed.options);
}

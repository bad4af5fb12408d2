// sect: the game in a desktop window, or, with --headless, a scripted run without a display.

#include "app/AppOptions.h"
#include "app/DesktopHost.h"
#include "app/ScenarioRunner.h"

int main(int argc, char** argv) {
    AppOptionsResult parsed = parseAppOptions(argc, argv);
    if (!parsed.run) return parsed.exitCode;
    if (parsed.options.headless) return ScenarioRunner::runMain(parsed.options);
    DesktopHost host;
    return host.run(parsed.options);
}

// sect: the game in a desktop window, or, with --headless, a scripted run without a display;
// `sect simulate ...` plays battles headless and prints how they went.

#include <iostream>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/BattleSimulator.h"
#include "app/DesktopHost.h"
#include "app/ScenarioRunner.h"

#include <csignal>

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "simulate")
        return BattleSimulator::main(std::vector<std::string>(argv + 2, argv + argc), std::cout, std::cerr);
    // Over a file-size limit a write then fails (and the save says so) instead of killing the game.
    std::signal(SIGXFSZ, SIG_IGN);
    AppOptionsResult parsed = parseAppOptions(argc, argv);
    if (!parsed.run) return parsed.exitCode;
    if (parsed.options.headless) return ScenarioRunner::runMain(parsed.options);
    DesktopHost host;
    return host.run(parsed.options);
}

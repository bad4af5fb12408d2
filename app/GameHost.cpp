/*
 * Checks what the player asked for, hands the game its imports, and passes window and lifetime
 * events on to it. configure() tests the assets, then the data folder, then takes the folder's
 * lock, and fills imports_ after the last check has passed. launch() moves imports_ into the game
 * and records the outcome in launched_, which the resize, background and shutdown calls test
 * before they reach the game. background_ pairs each pause with one resume.
 */
#include "app/GameHost.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <utility>

#include "engine/resources/DataFolderLock.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/shell/GameControl.h"

// A failed check prints its reason and returns before seed_, imports_ and the size are written;
// assetsDir_ may already be set by then.
bool GameHost::configure(const AppOptions& options, int width, int height) {
    assetsDir_ = resolveAssetsDir(options.assetsDir);
    // An empty result has three causes, told apart in the message: a path that exists but is no
    // folder, a path that does not exist, and no path given.
    if (assetsDir_.empty()) {
        std::error_code ec;
        if (!options.assetsDir.empty() && std::filesystem::exists(options.assetsDir, ec))
            std::fprintf(stderr,
                         "sect: --assets %s is not a folder; give the folder that holds the game's "
                         "pictures, fonts and sounds (build/default/bin/assets in a build tree)\n",
                         options.assetsDir.c_str());
        else if (!options.assetsDir.empty())
            std::fprintf(stderr,
                         "sect: the assets folder %s does not exist; give the folder that holds the "
                         "game's pictures, fonts and sounds (build/default/bin/assets in a build tree)\n",
                         options.assetsDir.c_str());
        else
            std::fprintf(stderr,
                         "sect: no assets folder found beside the program or installed; give --assets DIR\n");
        return false;
    }
    if (const std::string missing = missingAssetsFile(assetsDir_); !missing.empty()) {
        std::fprintf(stderr,
                     "sect: %s is not a built assets folder (it has no %s); give the folder that holds "
                     "the game's pictures, fonts and sounds (build/default/bin/assets in a build tree)\n",
                     assetsDir_.c_str(), missing.c_str());
        return false;
    }

    if (!options.dataDir.empty()) {
        std::error_code ec;
        // Tested before create_directories() so that a plain file in the way gets its own message
        // and not a system error.
        if (std::filesystem::exists(options.dataDir, ec) &&
            !std::filesystem::is_directory(options.dataDir, ec)) {
            std::fprintf(stderr,
                         "sect: --data-dir %s is a file, not a folder; saves need a folder of their own\n",
                         options.dataDir.c_str());
            return false;
        }
        std::filesystem::create_directories(options.dataDir, ec);
        // The || keeps the error from create_directories(): is_directory() writes to ec too, and
        // runs here when there was no error to lose.
        if (ec || !std::filesystem::is_directory(options.dataDir, ec)) {
            std::fprintf(stderr, "sect: cannot make the data folder %s (%s)\n", options.dataDir.c_str(),
                         ec ? ec.message().c_str() : "not a folder");
            return false;
        }
    }
    // The folder is the player's: a game that cannot read and write it would lose every save,
    // so it is refused before anything is read from it.
    const std::string dataDir =
        options.dataDir.empty() ? engine::FileUtils::getInstance()->getWritablePath() : options.dataDir;
    // X_OK belongs here because on a folder it is the right to reach the files inside.
    if (::access(dataDir.c_str(), R_OK | W_OK | X_OK) != 0) {
        std::fprintf(stderr,
                     "sect: cannot use the data folder %s (%s); the game needs to read and write "
                     "its saves there\n",
                     dataDir.c_str(), std::strerror(errno));
        return false;
    }
    switch (lock_.acquire(dataDir)) {
    case engine::DataFolderLock::Result::Held:
        break;
    case engine::DataFolderLock::Result::InUse:
        std::fprintf(stderr,
                     "sect: the data folder %s is in use by another copy of the game%s; close it first, "
                     "or give another --data-dir\n",
                     dataDir.c_str(),
                     lock_.holderPid() > 0 ? (" (process " + std::to_string(lock_.holderPid()) + ")").c_str()
                                           : "");
        return false;
    case engine::DataFolderLock::Result::Unavailable:
        std::fprintf(stderr, "sect: cannot use the data folder %s (%s: %s)\n", dataDir.c_str(),
                     engine::DataFolderLock::kFileName, lock_.error().c_str());
        return false;
    }
    // A scripted run replays exactly: without --seed it still starts from one fixed seed.
    if (options.seed)
        seed_ = *options.seed;
    else if (options.headless)
        seed_ = 0;
    else
        seed_ = static_cast<long>(std::time(nullptr));

    // Starting from a fresh GameImports drops whatever an earlier configure() or the host had put
    // in, so the host's own additions must come after this call.
    imports_ = GameImports{};
    imports_.assetsDir = assetsDir_;
    // This is the option as given, not the resolved dataDir above: without --data-dir the game
    // receives an empty string.
    imports_.dataDir = options.dataDir;
    imports_.seed = seed_;
    imports_.clockUnix = options.clock;
    imports_.language = options.lang;
    // Until the player chooses a language the game speaks Vietnamese, or the one the environment
    // names: the web page names the browser's own (web.js).
    if (const char* first = std::getenv("SECT_FIRST_LANG"); first != nullptr && *first != '\0')
        imports_.firstLanguage = first;
    width_ = width;
    height_ = height;
    return true;
}

// Sizes of zero or less are ignored and the last good size stays.
void GameHost::resizeWindow(int width, int height) {
    if (width <= 0 || height <= 0) return;
    width_ = width;
    height_ = height;
    if (launched_) game().resize(width, height);
}

// The size is copied in here, not in configure(), so a resize between the two calls counts. The
// moved-from imports_ is then replaced by an empty one, so a second launch() would need
// configure() again.
bool GameHost::launch() {
    imports_.width = width_;
    imports_.height = height_;
    launched_ = game().init(std::move(imports_));
    imports_ = GameImports{};
    return launched_;
}

void GameHost::enterBackground() {
    if (!launched_ || background_) return;
    background_ = true;
    game().pause();
}

void GameHost::enterForeground() {
    if (!launched_ || !background_) return;
    background_ = false;
    game().resume();
}

// The flag is cleared before the call, so a repeated or nested shutDown() returns at once.
void GameHost::shutDown() {
    if (!launched_) return;
    launched_ = false;
    game().shutdown();
}

// Finds the controller as the running scene's child with tag 0, and gives null when no scene is
// running.
GameControl* GameHost::controller() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    return scene->getChildByTag<GameControl>(0);
}

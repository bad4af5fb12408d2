// Loading a slot from fuzzed files: the input is split at "\n--\n" into the sect, hero, item and map
// files of slot 1 (a missing part is no file). Loading must give records whose values lie in the
// game's ranges, without a memory error or undefined behaviour, and a save afterwards either
// reaches the disk whole (it reads back) or writes nothing.
#include "FuzzSupport.h"

#include "engine/resources/FileUtils.h"
#include "game/data/Amounts.h"
#include "game/data/GameFiles.h"
#include "game/data/HeroObject.h"
#include "game/data/ItemObject.h"
#include "game/data/MPObject.h"
#include "game/data/MapPObject.h"
#include "game/data/PlayerClass.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Content files by name, written once per process. The sect template has three records, which the
// size checks of 3 below rely on, and the hero template has a count of -1, the lowest the hero
// check allows.
const char* kTemplates[][2] = {
    {GameFiles::kSectFile, "<atsb><a id=\"1\"/><a id=\"2\"/><a id=\"3\"/></atsb>"},
    {GameFiles::kHeroFile, "<at><a id=\"1\" lv=\"1\" count=\"3\"/><a id=\"2\" count=\"-1\"/></at>"},
    {GameFiles::kItemFile, "<at><a id=\"1\" count=\"1\"/></at>"},
    {GameFiles::kMapFile, "<at><a id=\"1\" hero=\"2.5\" step=\"4\"/></at>"},
};
// In the order of the input's parts. On a POSIX system a backslash is an ordinary character, so
// these names still make files directly inside the saves folder.
const char* kSaves[] = {GameFiles::kSectSave, "\\xmltumarshero_1.xml", "\\xmltumarsitem_1.xml",
                        "\\xmltumarsmap_1.xml"};

// Both paths end in a slash, so file names are appended as they are.
struct Folders {
    std::string saves, content;
};

// The static's initialiser runs once, on the first input. The process id in the path keeps
// parallel runs out of each other's files.
const Folders& folders() {
    static const Folders f = [] {
        const char* shm = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        const std::string root = std::string(shm) + "/sect-fuzz-saves-" + std::to_string(::getpid()) + "/";
        Folders made{root + "saves/", root + "content/"};
        std::filesystem::create_directories(made.saves);
        std::filesystem::create_directories(made.content);
        for (const auto& t : kTemplates)
            std::ofstream(made.content + t[0], std::ios::binary) << t[1];
        engine::FileUtils::getInstance()->setWritablePath(made.saves);
        engine::FileUtils::getInstance()->setSearchPaths({made.content});
        return made;
    }();
    return f;
}

bool inRange(int v, int lo, int hi) {
    return v >= lo && v <= hi;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Folders& f = folders();
    // Each input starts with no saves, or a file from the last input would stand in for a missing
    // part. The content folder stays, since its templates are written only once.
    for (const auto& entry : std::filesystem::directory_iterator(f.saves))
        std::filesystem::remove_all(entry.path());
    const std::string input(fuzzInput(data, size));
    std::size_t at = 0;
    for (const char* name : kSaves) {
        // The last part sets `at` one past the end, which stops the loop here. For "A\n--\nB" (6
        // bytes) the first file gets "A" and `at` becomes 5; the second gets "B" and `at` becomes
        // 7, so the other two are not written. A separator that ends the input leaves `at` equal
        // to the size, so the next name gets an empty file.
        if (at > input.size()) break;
        const std::size_t cut = input.find("\n--\n", at);
        const std::size_t end = cut == std::string::npos ? input.size() : cut;
        std::ofstream(f.saves + name, std::ios::binary) << input.substr(at, end - at);
        at = cut == std::string::npos ? input.size() + 1 : cut + 4;
    }
    (void)GameFiles::recoverInterruptedSave();

    PlayerClass player;
    player.monphaiList =
        GameFiles::readMonphai(GameFiles::loadOrCreate(GameFiles::kSectSave, GameFiles::kSectFile));
    SECT_FUZZ_CHECK(player.monphaiList.size() == 3); // the file, or its template
    for (const auto& s : player.monphaiList) {
        SECT_FUZZ_CHECK(inRange(s->lv, 0, amounts::kMaxLevel) && inRange(s->gold, 0, amounts::kMax));
        SECT_FUZZ_CHECK(inRange(s->money, 0, amounts::kMax) && inRange(s->exp, 0, amounts::kMax));
        SECT_FUZZ_CHECK(inRange(s->countopen, 0, amounts::kMax) && inRange(s->type, 0, 3));
    }
    // Borrowed from the list, which must keep this record while the player is in use. The size
    // check above makes index 0 valid.
    player.monphai = player.monphaiList[0].get();
    player.monphai->iscreate = true;
    SECT_FUZZ_CHECK(GameFiles::loadSlot(player));
    for (std::size_t i = 0; i < player.heroList.size(); ++i) {
        const HeroObject& h = *player.heroList[i];
        SECT_FUZZ_CHECK(h.id == static_cast<int>(i) + 1); // element i holds id i + 1
        SECT_FUZZ_CHECK(inRange(h.lv, 0, amounts::kMaxLevel) && inRange(h.count, -1, amounts::kMax));
        SECT_FUZZ_CHECK(inRange(h.exp, 0, amounts::kMax) && inRange(h.upc2, 0, amounts::kMax));
    }
    for (std::size_t i = 0; i < player.itemList.size(); ++i)
        SECT_FUZZ_CHECK(player.itemList[i]->id == static_cast<int>(i) + 1);
    for (std::size_t i = 0; i < player.mapList.size(); ++i) {
        const MapPObject& p = *player.mapList[i];
        SECT_FUZZ_CHECK(p.id == static_cast<int>(i) + 1 && inRange(p.hero, 0, 7) && inRange(p.step, 0, 4));
    }

    // The values a game would reach from these, saved and read back in one step.
    player.slotLoaded = true;
    player.monphai->gold = amounts::add(player.monphai->gold, 1234);
    if (!player.heroList.empty())
        player.heroList[0]->lv = amounts::add(player.heroList[0]->lv, 1, 0, amounts::kMaxLevel);
    // A refused save is acceptable; only a reported success must read back the same values.
    if (GameFiles::saveMonphai(player)) {
        const auto sects = GameFiles::readMonphai(GameFiles::loadSave(GameFiles::kSectSave));
        SECT_FUZZ_CHECK(sects.size() == 3 && sects[0]->gold == player.monphai->gold);
        if (!player.heroList.empty()) {
            const auto heroes = GameFiles::readHeroes(GameFiles::loadSave(kSaves[1]));
            // The sizes are compared first, so heroes[0] is read only when it exists.
            SECT_FUZZ_CHECK(heroes.size() == player.heroList.size() &&
                            heroes[0]->lv == player.heroList[0]->lv);
        }
    }
    // Checked after a failed save too: neither outcome may leave the journal behind.
    SECT_FUZZ_CHECK(!std::filesystem::exists(f.saves + GameFiles::kJournal));
    return 0;
}

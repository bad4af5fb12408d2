// Loading a slot from fuzzed files: the input is split at "\n--\n" into the sect, hero, item and map
// files of slot 1 (a missing part is no file) and the journal of an interrupted save. Loading must
// give records whose values lie in the game's ranges, without a memory error or undefined
// behaviour, and a save afterwards either reaches the disk whole (it reads back) or writes nothing.
//
// The journal part is written as it is unless its first line is "1" or "2": then it is the entries
// of a journal of that version, split at "\n==\n", each "<name>\n<before>\n<bytes>", made into a
// whole journal under a valid checksum (so the fuzzer gets past it). A <before> of "=" stands for
// what the fuzzed file of that name holds, so entries match their files. Replaying must write every
// entry or none: a journal set aside leaves the files byte for byte.
#include "FuzzSupport.h"

#include "engine/resources/FileUtils.h"
#include "game/data/Amounts.h"
#include "game/data/GameFiles.h"
#include "game/data/HeroObject.h"
#include "game/data/ItemObject.h"
#include "game/data/MPObject.h"
#include "game/data/MapPObject.h"
#include "game/data/PlayerClass.h"
#include "tests/support/JournalText.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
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

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The journal part made into a journal (see the top), and the entries it holds when it is built.
std::string journalFrom(const std::string& part, const std::string& saves,
                        std::vector<journaltext::Entry>& entries) {
    const std::size_t firstLine = part.find('\n');
    const std::string version = part.substr(0, firstLine);
    if (firstLine == std::string::npos || (version != "1" && version != "2")) return part;
    std::size_t at = firstLine + 1;
    while (at <= part.size() && entries.size() < 70) {
        const std::size_t cut = part.find("\n==\n", at);
        const std::string piece = part.substr(at, cut == std::string::npos ? std::string::npos : cut - at);
        at = cut == std::string::npos ? part.size() + 1 : cut + 4;
        journaltext::Entry e;
        const std::size_t nameEnd = piece.find('\n');
        e.name = piece.substr(0, nameEnd);
        const std::size_t beforeEnd = nameEnd == std::string::npos ? nameEnd : piece.find('\n', nameEnd + 1);
        if (nameEnd != std::string::npos) e.before = piece.substr(nameEnd + 1, beforeEnd - nameEnd - 1);
        if (beforeEnd != std::string::npos) e.bytes = piece.substr(beforeEnd + 1);
        if (e.before == "=") {
            const std::string path = saves + e.name;
            e.before =
                std::filesystem::is_regular_file(path) ? journaltext::digestOf(fileText(path)) : "none";
        }
        entries.push_back(std::move(e));
    }
    return journaltext::journalOf(version == "1" ? 1 : 2, entries);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Folders& f = folders();
    for (const auto& entry : std::filesystem::directory_iterator(f.saves))
        std::filesystem::remove_all(entry.path());
    const std::string input(fuzzInput(data, size));
    std::size_t at = 0;
    std::map<std::string, std::string> before; // the fuzzed files, byte for byte
    for (const char* name : kSaves) {
        if (at > input.size()) break;
        const std::size_t cut = input.find("\n--\n", at);
        const std::size_t end = cut == std::string::npos ? input.size() : cut;
        before[name] = input.substr(at, end - at);
        std::ofstream(f.saves + name, std::ios::binary) << before[name];
        at = cut == std::string::npos ? input.size() + 1 : cut + 4;
    }
    std::vector<journaltext::Entry> entries;
    if (at <= input.size()) {
        const std::string journal = journalFrom(input.substr(at), f.saves, entries);
        std::ofstream(f.saves + GameFiles::kJournal, std::ios::binary) << journal;
    }
    // Writes cannot fail here, so the journal is finished or set aside, never left waiting.
    SECT_FUZZ_CHECK(GameFiles::recoverInterruptedSave());
    SECT_FUZZ_CHECK(!std::filesystem::exists(f.saves + GameFiles::kJournal));
    // A name an entry wrote may look like a journal set aside; only another one is.
    bool setAside = false;
    for (const auto& file : std::filesystem::directory_iterator(f.saves)) {
        const std::string name = file.path().filename().string();
        const bool written =
            std::any_of(entries.begin(), entries.end(), [&](const auto& e) { return e.name == name; });
        for (const char* tag : {".stale-", ".unusable-", ".corrupt-"})
            setAside = setAside || (!written && name.rfind(GameFiles::kJournal + std::string(tag), 0) == 0);
    }
    if (setAside) {
        for (const auto& [name, bytes] : before)
            SECT_FUZZ_CHECK(fileText(f.saves + name) == bytes);
    } else {
        // Replayed: each name holds its entry's content (the last one, should a name come twice).
        std::map<std::string, std::string> last;
        for (const journaltext::Entry& e : entries)
            last[e.name] = e.bytes;
        for (const auto& [name, bytes] : last)
            SECT_FUZZ_CHECK(fileText(f.saves + name) == bytes);
    }

    PlayerClass player;
    player.monphaiList =
        GameFiles::readMonphai(GameFiles::loadOrCreate(GameFiles::kSectSave, GameFiles::kSectFile));
    SECT_FUZZ_CHECK(player.monphaiList.size() == 3); // the file, or its template
    for (const auto& s : player.monphaiList) {
        SECT_FUZZ_CHECK(inRange(s->lv, 0, amounts::kMaxLevel) && inRange(s->gold, 0, amounts::kMax));
        SECT_FUZZ_CHECK(inRange(s->money, 0, amounts::kMax) && inRange(s->exp, 0, amounts::kMax));
        SECT_FUZZ_CHECK(inRange(s->countopen, 0, amounts::kMax) && inRange(s->type, 0, 3));
    }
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
    if (GameFiles::saveMonphai(player)) {
        const auto sects = GameFiles::readMonphai(GameFiles::loadSave(GameFiles::kSectSave));
        SECT_FUZZ_CHECK(sects.size() == 3 && sects[0]->gold == player.monphai->gold);
        if (!player.heroList.empty()) {
            const auto heroes = GameFiles::readHeroes(GameFiles::loadSave(kSaves[1]));
            SECT_FUZZ_CHECK(heroes.size() == player.heroList.size() &&
                            heroes[0]->lv == player.heroList[0]->lv);
        }
    }
    SECT_FUZZ_CHECK(!std::filesystem::exists(f.saves + GameFiles::kJournal));
    return 0;
}

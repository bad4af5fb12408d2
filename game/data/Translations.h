#pragma once
// The English forms of the content files' texts. Each content file that holds texts a player reads
// has an English file beside it, "en/<name>", of the same shape and ids, read by the same reader
// and caps: the text table row for row, the heroes, items, stage groups, achievements and VIP
// packs by "id" with only their shown attributes ("name", and an achievement's "text"). In
// English, a record read from a template or from a slot's save takes its shown texts from the
// English row of its id; the save files keep the Vietnamese ones, as they never store a shown
// text the player did not type. An entry the English file lacks shows the Vietnamese one, with
// one log line per run naming the file, the row and the attribute.

#include <string>
#include <vector>

#include "engine/base/Ref.h"

class HeroObject;
class ItemObject;
class LevelObject;
class AppObject;

namespace translations {

// "en/<contentFile>".
std::string englishFile(const std::string& contentFile);

// The content files that have English forms, with the attributes translated in each.
struct Translated {
    const char* file;
    std::vector<const char*> attributes;
};
const std::vector<Translated>& translatedFiles();

// The text table in the current language.
std::vector<std::string> texts();

// The shown texts of records read from a file of `contentFile`'s kind, in the current language.
void apply(std::vector<engine::RefPtr<HeroObject>>& heroes);
void apply(std::vector<engine::RefPtr<ItemObject>>& items);
void apply(std::vector<engine::RefPtr<LevelObject>>& levels);
// Achievements (GameFiles::kWinFile) or VIP packs (kVipFile).
void apply(std::vector<engine::RefPtr<AppObject>>& apps, const char* contentFile);

// Every entry of `contentFile` that its English file lacks, as "row 4 name" ("id 4 name" for the
// files listed by id); empty when the English file is complete. A Vietnamese text that is empty
// (a spare row) needs no English one.
std::vector<std::string> missing(const std::string& contentFile);

} // namespace translations

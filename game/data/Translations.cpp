/*
 * Puts English texts over the Vietnamese ones already read into memory, and lists the entries that
 * have no English. Records are matched to English rows by id and the text table by position, so
 * the two take separate paths both when shown and when checked. Both paths judge an entry by the
 * same test, so what the player sees in Vietnamese and what is listed as a gap agree. Only texts
 * in memory change here; no file is written.
 */
#include "game/data/Translations.h"

#include "engine/base/Log.h"
#include "game/data/AppObject.h"
#include "game/data/FieldTable.h"
#include "game/data/GameFiles.h"
#include "game/data/HeroObject.h"
#include "game/data/ItemObject.h"
#include "game/data/Language.h"
#include "game/data/LevelObject.h"

#include <cstring>
#include <map>
#include <optional>

namespace translations {

using lang::Language;

namespace {

// The English rows of a file listed by id.
std::map<int, pugi::xml_node> rowsById(const pugi::xml_document& doc, const char* root) {
    // When an id occurs twice, emplace keeps the first row. The nodes are only handles into `doc`,
    // so the document must outlive the map.
    std::map<int, pugi::xml_node> rows;
    for (pugi::xml_node row : GameFiles::rows(doc, root))
        rows.emplace(row.attribute("id").as_int(), row);
    return rows;
}

const char* rootOf(const std::string& contentFile) {
    return contentFile == GameFiles::kLevelFile ? GameFiles::kLevelRoot : GameFiles::kRoot;
}

// The English form of an entry whose Vietnamese text is `vietnamese`: none when the English row
// lacks the attribute, or leaves it empty where the Vietnamese has words.
std::optional<std::string> englishOf(pugi::xml_node row, const char* attribute,
                                     const std::string& vietnamese) {
    const pugi::xml_attribute a = row.attribute(attribute);
    // An attribute that is present but empty on both sides counts as translated and gives an empty
    // string.
    if (!a || (*a.value() == '\0' && !vietnamese.empty())) return std::nullopt;
    return std::string(a.value());
}

void logMissing(const std::string& file, const char* what, int number, const char* attribute) {
    // The key joins file, row and attribute, so a gap met on every load is logged once, while two
    // gaps in one row still get a line each.
    const std::string key = "untranslated " + file + " " + what + std::to_string(number) + attribute;
    if (engine::logOnce(key))
        engine::logWarning("%s has no English %s for %s %d; the Vietnamese one is shown", file.c_str(),
                           attribute, what, number);
}

// Sets the shown texts of records read from a file of `contentFile`'s kind.
template <class R>
void applyTo(std::vector<engine::RefPtr<R>>& records, fields::Table<R> table,
             const std::string& contentFile) {
    // Leaving here keeps the texts the records were read with and spares loading the English file.
    if (lang::current() != Language::En || records.empty()) return;
    const Translated* translated = nullptr;
    for (const Translated& t : translatedFiles())
        if (contentFile == t.file) translated = &t;
    if (translated == nullptr) return;
    const std::string file = englishFile(contentFile);
    const pugi::xml_document doc = GameFiles::loadContent(file);
    const std::map<int, pugi::xml_node> rows = rowsById(doc, rootOf(contentFile));
    for (engine::RefPtr<R>& record : records) {
        if (!record) continue;
        const auto row = rows.find(record->id);
        for (const char* attribute : translated->attributes) {
            for (const fields::Field<R>& f : table) {
                if (std::strcmp(f.attribute, attribute) != 0) continue;
                // The table's fields have members of different types; get_if gives null for one
                // that is not a string, and such a field cannot take a text.
                const auto* member = std::get_if<std::string R::*>(&f.member);
                if (member == nullptr) continue;
                // `member` is the address of a pointer to member, so it is dereferenced once and
                // then applied with `.*`. `shown` is a reference: assigning to it changes the
                // record itself.
                std::string& shown = (*record).**member;
                const std::optional<std::string> english =
                    row == rows.end() ? std::nullopt : englishOf(row->second, attribute, shown);
                if (english)
                    shown = *english;
                else if (!shown.empty())
                    logMissing(file, "id", record->id, attribute);
            }
        }
    }
}

} // namespace

std::string englishFile(const std::string& contentFile) {
    return "en/" + contentFile;
}

const std::vector<Translated>& translatedFiles() {
    // Built on the first call and kept for the run, so the pointers the lookups take into it stay
    // valid. An attribute that is not listed here is neither replaced by applyTo nor checked by
    // missing().
    static const std::vector<Translated> files = {
        {GameFiles::kTextFile, {"name"}},        {GameFiles::kHeroFile, {"name"}},
        {GameFiles::kItemFile, {"name"}},        {GameFiles::kLevelFile, {"name"}},
        {GameFiles::kWinFile, {"name", "text"}}, {GameFiles::kVipFile, {"name"}},
    };
    return files;
}

std::vector<std::string> texts() {
    std::vector<std::string> shown = GameFiles::readTexts(GameFiles::loadContent(GameFiles::kTextFile));
    if (lang::current() != Language::En) return shown;
    const std::string file = englishFile(GameFiles::kTextFile);
    const pugi::xml_document doc = GameFiles::loadContent(file);
    std::vector<pugi::xml_node> rows;
    for (pugi::xml_node row : GameFiles::rows(doc, GameFiles::kRoot))
        rows.push_back(row);
    // Position is the only link between the two files: an English row left out in the middle would
    // shift every later text by one. A short file just leaves its tail in Vietnamese; with 10
    // English rows, shown[10] keeps its text and is logged.
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const std::optional<std::string> english =
            i < rows.size() ? englishOf(rows[i], "name", shown[i]) : std::nullopt;
        if (english)
            shown[i] = *english;
        else if (!shown[i].empty())
            logMissing(file, "text", static_cast<int>(i), "name");
    }
    return shown;
}

void apply(std::vector<engine::RefPtr<HeroObject>>& heroes) {
    applyTo(heroes, fields::heroTable(), GameFiles::kHeroFile);
}

void apply(std::vector<engine::RefPtr<ItemObject>>& items) {
    applyTo(items, fields::itemTable(), GameFiles::kItemFile);
}

void apply(std::vector<engine::RefPtr<LevelObject>>& levels) {
    applyTo(levels, fields::levelTable(), GameFiles::kLevelFile);
}

// Both kinds of record go through one field table; `contentFile` decides which English file is
// read and whether "text" is replaced along with "name".
void apply(std::vector<engine::RefPtr<AppObject>>& apps, const char* contentFile) {
    applyTo(apps, fields::appTable(), contentFile);
}

// Compares the files themselves, so the answer does not depend on the current language. A file
// that is not in the translated table also gives an empty list.
std::vector<std::string> missing(const std::string& contentFile) {
    std::vector<std::string> gaps;
    const Translated* translated = nullptr;
    for (const Translated& t : translatedFiles())
        if (contentFile == t.file) translated = &t;
    if (translated == nullptr) return gaps;
    const pugi::xml_document vietnamese = GameFiles::loadContent(contentFile);
    const pugi::xml_document english = GameFiles::loadContent(englishFile(contentFile));
    const char* root = rootOf(contentFile);
    if (contentFile == GameFiles::kTextFile) {
        std::vector<pugi::xml_node> rows;
        for (pugi::xml_node row : GameFiles::rows(english, root))
            rows.push_back(row);
        // Counts from 0 like the index in texts(), so a fifth row without English is reported as
        // "row 4 name". Empty rows are counted too, or the rows after them would be compared with
        // the wrong English ones.
        int number = 0;
        for (pugi::xml_node row : GameFiles::rows(vietnamese, root)) {
            const std::string text = row.attribute("name").as_string();
            const std::size_t i = static_cast<std::size_t>(number);
            if (!text.empty() && (i >= rows.size() || !englishOf(rows[i], "name", text)))
                gaps.push_back("row " + std::to_string(number) + " name");
            ++number;
        }
        return gaps;
    }
    const std::map<int, pugi::xml_node> rows = rowsById(english, root);
    for (pugi::xml_node row : GameFiles::rows(vietnamese, root)) {
        const int id = row.attribute("id").as_int();
        const auto match = rows.find(id);
        for (const char* attribute : translated->attributes) {
            const std::string text = row.attribute(attribute).as_string();
            // The end test must come first, since `match` cannot be dereferenced when the id was
            // not found. A missing row gives one gap per attribute that has Vietnamese text, such
            // as "id 4 name" and "id 4 text".
            if (!text.empty() && (match == rows.end() || !englishOf(match->second, attribute, text)))
                gaps.push_back("id " + std::to_string(id) + " " + attribute);
        }
    }
    return gaps;
}

} // namespace translations

// GameFiles' names, reading and readers. The journal is in SaveJournal.cpp, the text of rows and
// files in RowCodec.cpp, the save operations on the slot's files in SlotFiles.cpp, and each
// record's fields in FieldTable.cpp.

#include "game/data/GameFiles.h"

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SaveFile.h"
#include "game/data/AppObject.h"
#include "game/data/FieldTable.h"
#include "game/data/HeroObject.h"
#include "game/data/ItemObject.h"
#include "game/data/LevelObject.h"
#include "game/data/MPObject.h"
#include "game/data/MapPObject.h"
#include "game/data/RowCodec.h"
#include "game/data/SaveJournal.h"

#include <cstdio>

namespace {

// 16 × 2^20 = 16,777,216 bytes, the limit handed to the reader for one content file.
constexpr std::size_t kMaxContentBytes = 16u << 20;

} // namespace

// --- Names and paths -------------------------------------------------------------------------------

std::string GameFiles::savePath(const std::string& name) {
    return engine::FileUtils::getInstance()->getWritablePath() + name;
}

// `pattern` is a printf format that gets `id` as its sole argument, so it may hold one int
// conversion at most; the compiler cannot check this, as the format is not a literal.
std::string GameFiles::slotFileName(const char* pattern, int id) {
    // Room for 34 characters and the terminator; snprintf cuts a longer name short without a sign.
    char buffer[35];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(buffer, sizeof buffer, pattern, id);
#pragma GCC diagnostic pop
    return buffer;
}

// --- Reading ---------------------------------------------------------------------------------------

pugi::xml_document GameFiles::loadContent(const std::string& name) {
    pugi::xml_document doc;
    const std::string path = engine::FileUtils::getInstance()->fullPathForFilename(name);
    // The caller gets an empty document, which rows() turns into an empty range, so a missing file
    // needs no check of its own.
    if (path.empty()) {
        if (engine::logOnce("missing content " + name))
            engine::logWarning("content file %s not found", name.c_str());
        return doc;
    }
    const engine::FileRead read = engine::readRegularFile(path, kMaxContentBytes);
    // This text stands when the read itself fails, since the || below then skips parseChecked;
    // after a good read parseChecked is handed the string for its own reason.
    std::string why = "it cannot be read";
    if (read.status != engine::FileReadStatus::Ok ||
        !rowcodec::parseChecked(read.data, rowcodec::shapeOf(name), doc, why)) {
        // Drops whatever a failed parse left behind, so callers see no rows rather than some of
        // them, and loadOrCreate's first_child() test can tell that the template failed.
        doc.reset();
        if (engine::logOnce("damaged content " + name))
            engine::logError("content file %s is not sound (%s); it gives no rows", name.c_str(),
                             why.c_str());
    }
    return doc;
}

// The save's state is discarded, so a caller cannot tell a missing save from a blocked one;
// loadOrCreate is the reader that acts on the difference.
pugi::xml_document GameFiles::loadSave(const std::string& saveName) {
    pugi::xml_document doc;
    (void)savejournal::readSave(saveName, doc);
    return doc;
}

pugi::xml_document GameFiles::loadOrCreate(const std::string& saveName, const std::string& templateName) {
    pugi::xml_document doc;
    // readSave fills `doc` as well as returning the state, so the cases below may already hold
    // rows.
    switch (savejournal::readSave(saveName, doc)) {
    case engine::SaveState::Loaded:
        return doc;
    case engine::SaveState::Blocked:
        // Played from the previous generation or the template for now; the file is not written.
        if (!doc.first_child()) doc = loadContent(templateName);
        return doc;
    case engine::SaveState::Missing:
        // Only a missing save goes on to the code that writes the template out as the new save.
        break;
    }
    doc = loadContent(templateName);
    // An unreadable template makes no save file: the next launch tries the template again.
    if (doc.first_child()) (void)saveDocument(doc, saveName);
    // The document is returned even if the write failed, so play goes on with the template's rows
    // in memory.
    return doc;
}

pugi::xml_object_range<pugi::xml_named_node_iterator> GameFiles::rows(const pugi::xml_document& doc,
                                                                      const char* rootName) {
    // In pugixml a missing root is a null node whose children form an empty range. The range
    // points into `doc`, which must outlive the loop, so don't pass a temporary.
    return doc.child(rootName).children(kRow);
}

// --- Writing ---------------------------------------------------------------------------------------

bool GameFiles::saveDocument(const pugi::xml_document& doc, const std::string& saveName) {
    // A single file goes through the same journal commit as a group, as a list of one; the result
    // is the commit's.
    return savejournal::commitFiles({{saveName, rowcodec::bytesOf(doc)}});
}

bool GameFiles::recoverInterruptedSave() {
    return savejournal::recover();
}

// --- Readers -------------------------------------------------------------------------------------

int GameFiles::readInt(pugi::xml_node row, const char* attribute, int lo, int hi, const char* source,
                       int rowNumber, bool realAllowed) {
    return rowcodec::readInt(row, attribute, lo, hi, source, rowNumber, realAllowed);
}

namespace {

// One record per row of the root `root`, read by its field table.
template <class R>
std::vector<engine::RefPtr<R>> readRows(const pugi::xml_document& doc, const char* root, const char* source,
                                        fields::Table<R> table) {
    // R is deduced from the table, so the table a reader passes also decides the record type it
    // creates.
    std::vector<engine::RefPtr<R>> records;
    // Counts from 1 and includes rows whose record could not be created, so a log line names the
    // row's true place in the file.
    int number = 0;
    for (pugi::xml_node row : GameFiles::rows(doc, root)) {
        ++number;
        engine::RefPtr<R> record = R::create();
        // A skipped row leaves no gap in the list, so a record's index need not be its row number
        // less one.
        if (!record) continue;
        // Members that the table does not name keep the values they were created with.
        fields::read(*record, table, row, source, number);
        records.push_back(std::move(record));
    }
    return records;
}

} // namespace

std::vector<engine::RefPtr<MPObject>> GameFiles::readMonphai(const pugi::xml_document& doc,
                                                             const char* source) {
    // Sect rows lie under a root constant of their own. Numbers are clamped as they are read:
    // lv="12000" becomes 9999, and type="7" becomes 3.
    return readRows(doc, kSectRoot, source, fields::sectTable());
}

std::vector<engine::RefPtr<HeroObject>> GameFiles::readHeroes(const pugi::xml_document& doc,
                                                              const char* source) {
    return readRows(doc, kRoot, source, fields::heroTable());
}

std::vector<engine::RefPtr<ItemObject>> GameFiles::readItems(const pugi::xml_document& doc,
                                                             const char* source) {
    return readRows(doc, kRoot, source, fields::itemTable());
}

std::vector<engine::RefPtr<MapPObject>> GameFiles::readMap(const pugi::xml_document& doc,
                                                           const char* source) {
    // A plot's kind is clamped to 0..7 after its fraction is dropped, so hero="8.2" gives 7.
    return readRows(doc, kRoot, source, fields::plotTable());
}

std::vector<engine::RefPtr<LevelObject>> GameFiles::readLevels(const pugi::xml_document& doc,
                                                               const char* source) {
    // Stage groups also have their own root constant; star1="5" is read as 3, the top of its
    // range.
    return readRows(doc, kLevelRoot, source, fields::levelTable());
}

std::vector<engine::RefPtr<AppObject>> GameFiles::readApps(const pugi::xml_document& doc,
                                                           const char* source) {
    // The rivals' files fill AppObject too, but through rivalTable(): this table does not read
    // their type, lv, win, lost or exp.
    return readRows(doc, kRoot, source, fields::appTable());
}

std::vector<std::string> GameFiles::readTexts(const pugi::xml_document& doc) {
    std::vector<std::string> texts;
    // A row without a name adds an empty string, so an index into the result still matches the
    // row's position.
    for (pugi::xml_node row : rows(doc, kRoot))
        texts.emplace_back(row.attribute("name").as_string());
    return texts;
}

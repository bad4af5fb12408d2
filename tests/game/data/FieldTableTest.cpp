// The records' field tables: every table reads a row into its record (clamping what is out of
// range), writes the saved fields back in the order the save files have always had, copies and
// dumps the same values, and knows every attribute the shipped files give its rows.

#include "game/data/FieldTable.h"

#include "game/data/AppObject.h"
#include "game/data/GameFiles.h"
#include "game/data/HeroObject.h"
#include "game/data/ItemObject.h"
#include "game/data/LevelObject.h"
#include "game/data/MPObject.h"
#include "game/data/MapPObject.h"

#include "tests/support/DataFixture.h"

#include <algorithm>
#include <set>
#include <type_traits>
#include <variant>

namespace {

using Value = std::variant<int, unsigned, std::string, bool>;
using Dump = std::vector<std::pair<std::string, Value>>;

template <class R> Dump dumpOf(const R& record, fields::Table<R> table) {
    Dump out;
    fields::each(record, table, [&](const char* attribute, const auto& value) {
        out.emplace_back(attribute, Value(value));
    });
    return out;
}

// What an attribute's text must read as, given the member's type.
template <class T> Value valueOf(long long number) {
    return static_cast<T>(number);
}

// The text a row gets for field `i` and what reading it gives. In range, each field gets a value
// of its own, so a member read from another field's attribute shows; out of range, every number
// is past its end (or not a time) and is clamped with a log line.
template <class R> std::pair<std::string, Value> probe(const fields::Field<R>& f, int i, bool inRange) {
    return std::visit(
        [&](auto member) -> std::pair<std::string, Value> {
            using T = std::remove_reference_t<decltype(std::declval<R&>().*member)>;
            if constexpr (std::is_same_v<T, std::string>) {
                return {"tên " + std::to_string(i), Value(std::string("tên " + std::to_string(i)))};
            } else if constexpr (std::is_same_v<T, bool>) {
                return {"true", Value(true)};
            } else if (f.kind == fields::Kind::Time) {
                if (!inRange) return {"-1", valueOf<T>(0)};
                return {std::to_string(4'000'000'000ll + i), valueOf<T>(4'000'000'000ll + i)};
            } else {
                if (!inRange) return {std::to_string(static_cast<long long>(f.hi) + 1), valueOf<T>(f.hi)};
                const long long n = std::min<long long>(f.hi, static_cast<long long>(f.lo) + 1 + i);
                // A real number is read by its whole part, without a log line.
                const std::string text = std::to_string(n) + (f.kind == fields::Kind::Real ? ".75" : "");
                return {text, valueOf<T>(n)};
            }
        },
        f.member);
}

std::vector<std::string> attributeNames(pugi::xml_node row) {
    std::vector<std::string> names;
    for (pugi::xml_attribute a : row.attributes())
        names.emplace_back(a.name());
    return names;
}

class FieldTableTest : public DataFixture {
protected:
    // Reads a row made of the probes, checks the record against them, then writes it into an
    // empty row, reads that back, copies it and dumps it: every step must give the same values.
    template <class R>
    void roundTrip(const char* what, fields::Table<R> table, const std::vector<std::string>& savedOrder) {
        SCOPED_TRACE(what);
        for (const bool inRange : {true, false}) {
            SCOPED_TRACE(inRange ? "in range" : "out of range");
            log_.clear();
            pugi::xml_document doc;
            pugi::xml_node row = doc.append_child("a");
            Dump expected;
            std::size_t numbers = 0, unsavedNumbers = 0;
            std::set<std::string> names;
            for (std::size_t i = 0; i < table.size(); ++i) {
                const fields::Field<R>& f = table[i];
                const auto [text, value] = probe(f, static_cast<int>(i), inRange);
                row.append_attribute(f.attribute).set_value(text.c_str());
                expected.emplace_back(f.attribute, value);
                EXPECT_TRUE(names.insert(f.attribute).second) << f.attribute << " is listed twice";
                if (f.kind == fields::Kind::Text || f.kind == fields::Kind::Flag) continue;
                ++numbers;
                if (f.saved == fields::Saved::No) ++unsavedNumbers;
            }
            engine::RefPtr<R> record = R::create();
            fields::read(*record, table, row, "the probe", 7);
            EXPECT_EQ(dumpOf(*record, table), expected);
            EXPECT_EQ(logLines.size(), inRange ? 0u : numbers) << log_.joined();
            for (const std::string& line : logLines)
                EXPECT_NE(line.find("the probe row 7: "), std::string::npos) << line;

            // The saved fields alone, added in the saves' order, each as the record holds it.
            pugi::xml_document written;
            pugi::xml_node out = written.append_child("a");
            fields::write(*record, table, out);
            EXPECT_EQ(attributeNames(out), savedOrder);
            // Written over the row, the saved fields hold the clamped values and the others keep
            // their text, so reading again gives the same record and logs only the others.
            pugi::xml_node again = written.append_copy(row);
            fields::write(*record, table, again);
            engine::RefPtr<R> reread = R::create();
            log_.clear();
            fields::read(*reread, table, again, "the probe", 7);
            EXPECT_EQ(dumpOf(*reread, table), expected);
            EXPECT_EQ(logLines.size(), inRange ? 0u : unsavedNumbers) << log_.joined();

            engine::RefPtr<R> copy = R::create();
            fields::copy(*record, *copy, table);
            EXPECT_EQ(dumpOf(*copy, table), expected);
        }
    }
};

TEST_F(FieldTableTest, EveryTableReadsClampsWritesCopiesAndDumpsItsRecord) {
    roundTrip<MPObject>("sect", fields::sectTable(),
                        {"type", "lv", "exp", "vip", "rank", "win", "lost", "countopen", "countbuy", "lvplay",
                         "money", "gold", "lc", "name", "iscreate", "timetop", "timeboss", "timeturbin"});
    roundTrip<HeroObject>("hero", fields::heroTable(),
                          {"lv", "exp", "upc1", "upc2", "upc3", "upc4", "it1", "it2", "it3", "count",
                           "status", "star", "km1", "km2", "km3", "km4", "lc"});
    roundTrip<ItemObject>("item", fields::itemTable(), {"lv", "upc1", "upc2", "upc3", "upc4", "count", "lc"});
    roundTrip<MapPObject>("plot", fields::plotTable(), {"hero", "step", "count", "time"});
    roundTrip<LevelObject>("level", fields::levelTable(), {"star1", "star2", "star3", "star4"});
    roundTrip<AppObject>("achievement or VIP", fields::appTable(), {"isget"});
    roundTrip<AppObject>("rival", fields::rivalTable(), {});
}

// A field the files give their rows but no table names would be lost on the way to the record.
TEST_F(FieldTableTest, TheTablesNameEveryAttributeOfTheShippedFiles) {
    engine::FileUtils::getInstance()->setSearchPaths({std::string(SECT_SOURCE_DIR) + "/assets"});
    auto namesOf = [](auto table) {
        std::set<std::string> names;
        for (const auto& f : table)
            names.insert(f.attribute);
        return names;
    };
    struct Case {
        const char* file;
        const char* root;
        std::set<std::string> names;
        std::set<std::string> elsewhere; // read by the screen that owns them
    };
    const Case cases[] = {
        {GameFiles::kSectFile, GameFiles::kSectRoot, namesOf(fields::sectTable()), {}},
        {GameFiles::kHeroFile, GameFiles::kRoot, namesOf(fields::heroTable()), {}},
        {GameFiles::kItemFile, GameFiles::kRoot, namesOf(fields::itemTable()), {}},
        {GameFiles::kMapFile, GameFiles::kRoot, namesOf(fields::plotTable()), {}},
        {GameFiles::kLevelFile, GameFiles::kLevelRoot, namesOf(fields::levelTable()), {"__x", "__y"}},
        {GameFiles::kWinFile, GameFiles::kRoot, namesOf(fields::appTable()), {}},
        {GameFiles::kVipFile, GameFiles::kRoot, namesOf(fields::appTable()), {}},
        // The rivals' pace and its date belong to loading.
        {GameFiles::kRivalFile, GameFiles::kTopRoot, namesOf(fields::rivalTable()), {"play", "date"}},
        {GameFiles::kNeighbourFile, GameFiles::kTopRoot, namesOf(fields::rivalTable()), {"play", "date"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const pugi::xml_document doc = GameFiles::loadContent(c.file);
        int rows = 0;
        for (pugi::xml_node row : GameFiles::rows(doc, c.root)) {
            ++rows;
            for (pugi::xml_attribute a : row.attributes())
                EXPECT_TRUE(c.names.count(a.name()) || c.elsewhere.count(a.name())) << a.name();
        }
        EXPECT_GT(rows, 0);
    }
}

} // namespace

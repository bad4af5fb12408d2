#pragma once
// One table per record kind: each field of the record that a file row holds, as its attribute, its
// member, how its text is read and the range it is clamped to, and whether the game writes it back.
// The same table reads a row into a record, writes a record into its row, copies a record and
// shows it in the state dump, so a field is named once. A table's order is the order in which a
// save adds the attributes a row lacks, so it is part of the save files' bytes.

#include <pugixml.hpp>

#include <span>
#include <string>
#include <type_traits>
#include <variant>

#include "game/data/Amounts.h"
#include "game/data/RowCodec.h"

class MPObject;
class HeroObject;
class ItemObject;
class MapPObject;
class LevelObject;
class AppObject;

namespace fields {

enum class Kind : unsigned char {
    Whole, // a whole number; anything else is logged and read as its integer part (or 0)
    Real,  // a number read by its integer part without a log line ("3.71" is 3)
    Time,  // a Unix time, the whole unsigned range
    Text,
    Flag,
};

enum class Saved : bool { No, Yes };

template <class R> struct Field {
    using Member = std::variant<int R::*, unsigned R::*, std::string R::*, bool R::*>;
    const char* attribute;
    Member member;
    Kind kind = Kind::Whole;
    int lo = 0, hi = 0; // Whole and Real
    Saved saved = Saved::No;
};

template <class R> using Table = std::span<const Field<R>>;

// The constructors the tables are written with.
template <class R, class T>
constexpr Field<R> whole(const char* attribute, T R::*member, int lo, int hi, Saved saved = Saved::No) {
    return {attribute, member, Kind::Whole, lo, hi, saved};
}
template <class R, class T>
constexpr Field<R> amount(const char* attribute, T R::*member, Saved saved = Saved::No) {
    return whole(attribute, member, 0, amounts::kMax, saved);
}
template <class R, class T>
constexpr Field<R> level(const char* attribute, T R::*member, Saved saved = Saved::No) {
    return whole(attribute, member, 0, amounts::kMaxLevel, saved);
}
template <class R>
constexpr Field<R> real(const char* attribute, int R::*member, int lo, int hi, Saved saved = Saved::No) {
    return {attribute, member, Kind::Real, lo, hi, saved};
}
template <class R>
constexpr Field<R> unixTime(const char* attribute, unsigned R::*member, Saved saved = Saved::No) {
    return {attribute, member, Kind::Time, 0, 0, saved};
}
template <class R>
constexpr Field<R> text(const char* attribute, std::string R::*member, Saved saved = Saved::No) {
    return {attribute, member, Kind::Text, 0, 0, saved};
}
template <class R> constexpr Field<R> flag(const char* attribute, bool R::*member, Saved saved = Saved::No) {
    return {attribute, member, Kind::Flag, 0, 0, saved};
}

// The tables. A sect row of the sect file, a hero, an item, a tree plot, a stage group, an
// achievement or VIP row, and a row of the ranking's rivals or neighbours (an AppObject whose
// numbers mean other things there: see toprank).
Table<MPObject> sectTable();
Table<HeroObject> heroTable();
Table<ItemObject> itemTable();
Table<MapPObject> plotTable();
Table<LevelObject> levelTable();
Table<AppObject> appTable();
Table<AppObject> rivalTable();

// Reads every field of `row` into `record`, each number clamped to its range with one log line
// naming `source`, the row's number and the attribute.
template <class R>
void read(R& record, Table<R> table, pugi::xml_node row, const char* source, int rowNumber) {
    for (const Field<R>& f : table) {
        std::visit(
            [&](auto member) {
                using T = std::remove_reference_t<decltype(record.*member)>;
                if constexpr (std::is_same_v<T, std::string>) {
                    record.*member = row.attribute(f.attribute).as_string();
                } else if constexpr (std::is_same_v<T, bool>) {
                    record.*member = row.attribute(f.attribute).as_bool();
                } else if (f.kind == Kind::Time) {
                    record.*member = static_cast<T>(rowcodec::readTime(row, f.attribute, source, rowNumber));
                } else {
                    record.*member = static_cast<T>(rowcodec::readInt(row, f.attribute, f.lo, f.hi, source,
                                                                      rowNumber, f.kind == Kind::Real));
                }
            },
            f.member);
    }
}

// Sets the saved fields' attributes of `row` from `record`, in table order, adding those it lacks.
// Every other attribute keeps its text.
template <class R> void write(const R& record, Table<R> table, pugi::xml_node row) {
    for (const Field<R>& f : table) {
        if (f.saved != Saved::Yes) continue;
        std::visit(
            [&](auto member) {
                pugi::xml_attribute a = rowcodec::attr(row, f.attribute);
                if constexpr (std::is_same_v<std::remove_cvref_t<decltype(record.*member)>, std::string>)
                    a.set_value((record.*member).c_str());
                else
                    a.set_value(record.*member);
            },
            f.member);
    }
}

// Copies every field of the table, saved or not; the run-time members stay as they are.
template <class R> void copy(const R& from, R& to, Table<R> table) {
    for (const Field<R>& f : table)
        std::visit([&](auto member) { to.*member = from.*member; }, f.member);
}

// Calls show(attribute, value) for every field in table order, value being the member itself
// (int, unsigned, std::string or bool).
template <class R, class Show> void each(const R& record, Table<R> table, Show&& show) {
    for (const Field<R>& f : table)
        std::visit([&](auto member) { show(f.attribute, record.*member); }, f.member);
}

} // namespace fields

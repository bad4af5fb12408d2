#include "game/data/FieldTable.h"

#include "game/data/AppObject.h"
#include "game/data/HeroObject.h"
#include "game/data/ItemObject.h"
#include "game/data/LevelObject.h"
#include "game/data/MPObject.h"
#include "game/data/MapPObject.h"

namespace fields {

namespace {

constexpr Saved kSaved = Saved::Yes;
// Combat power goes down when an item is taken off, so it may be negative.
constexpr int kMinPower = -amounts::kMax;

// The saved fields come first, in the order the saves have always added missing attributes; the
// row's key and what only the content file sets follow.
constexpr Field<MPObject> kSect[] = {
    whole("type", &MPObject::type, 0, 3, kSaved),
    level("lv", &MPObject::lv, kSaved),
    amount("exp", &MPObject::exp, kSaved),
    amount("vip", &MPObject::vip, kSaved),
    amount("rank", &MPObject::rank, kSaved),
    amount("win", &MPObject::win, kSaved),
    amount("lost", &MPObject::lost, kSaved),
    amount("countopen", &MPObject::countopen, kSaved),
    amount("countbuy", &MPObject::countbuy, kSaved),
    level("lvplay", &MPObject::lvplay, kSaved),
    amount("money", &MPObject::money, kSaved),
    amount("gold", &MPObject::gold, kSaved),
    whole("lc", &MPObject::lc, kMinPower, amounts::kMax, kSaved),
    text("name", &MPObject::name, kSaved),
    flag("iscreate", &MPObject::iscreate, kSaved),
    unixTime("timetop", &MPObject::timetop, kSaved),
    unixTime("timeboss", &MPObject::timeboss, kSaved),
    unixTime("timeturbin", &MPObject::timeturbin, kSaved),
    whole("id", &MPObject::id, 1, rowcodec::kSlotRows),
};

constexpr Field<HeroObject> kHero[] = {
    level("lv", &HeroObject::lv, kSaved),
    amount("exp", &HeroObject::exp, kSaved),
    amount("upc1", &HeroObject::upc1, kSaved),
    amount("upc2", &HeroObject::upc2, kSaved),
    amount("upc3", &HeroObject::upc3, kSaved),
    amount("upc4", &HeroObject::upc4, kSaved),
    amount("it1", &HeroObject::it1, kSaved),
    amount("it2", &HeroObject::it2, kSaved),
    amount("it3", &HeroObject::it3, kSaved),
    whole("count", &HeroObject::count, -1, amounts::kMax, kSaved), // -1: not recruited yet
    level("status", &HeroObject::status, kSaved),
    level("star", &HeroObject::star, kSaved),
    level("km1", &HeroObject::km1, kSaved),
    level("km2", &HeroObject::km2, kSaved),
    level("km3", &HeroObject::km3, kSaved),
    level("km4", &HeroObject::km4, kSaved),
    whole("lc", &HeroObject::lc, kMinPower, amounts::kMax, kSaved),
    amount("id", &HeroObject::id),
    text("aname", &HeroObject::aname),
    text("name", &HeroObject::name),
    whole("type", &HeroObject::type, 0, 5),
    amount("price", &HeroObject::price),
    amount("priceom", &HeroObject::priceom),
    amount("priceog", &HeroObject::priceog),
};

constexpr Field<ItemObject> kItem[] = {
    level("lv", &ItemObject::lv, kSaved),
    amount("upc1", &ItemObject::upc1, kSaved),
    amount("upc2", &ItemObject::upc2, kSaved),
    amount("upc3", &ItemObject::upc3, kSaved),
    amount("upc4", &ItemObject::upc4, kSaved),
    amount("count", &ItemObject::count, kSaved),
    whole("lc", &ItemObject::lc, kMinPower, amounts::kMax, kSaved),
    amount("id", &ItemObject::id),
    text("name", &ItemObject::name),
    whole("type", &ItemObject::type, 0, 3),
    amount("priceom", &ItemObject::priceom),
    amount("priceog", &ItemObject::priceog),
};

constexpr Field<MapPObject> kPlot[] = {
    real("hero", &MapPObject::hero, 0, 7, kSaved), // "3.71" from a new slot reads as kind 3
    whole("step", &MapPObject::step, 0, 4, kSaved),
    amount("count", &MapPObject::count, kSaved),
    unixTime("time", &MapPObject::time, kSaved),
    amount("id", &MapPObject::id),
    level("type", &MapPObject::type),
};

// A stage's stars are saved one at a time (GameFiles::saveLevels); "__x" and "__y" are the stage
// map's own.
constexpr Field<LevelObject> kLevel[] = {
    whole("star1", &LevelObject::star1, 0, 3, kSaved),
    whole("star2", &LevelObject::star2, 0, 3, kSaved),
    whole("star3", &LevelObject::star3, 0, 3, kSaved),
    whole("star4", &LevelObject::star4, 0, 3, kSaved),
    level("id", &LevelObject::id),
    level("type", &LevelObject::type),
    text("name", &LevelObject::name),
    level("lvr", &LevelObject::lvr),
    flag("isopen", &LevelObject::isopen),
};

// Only "isget" is saved, by the VIP and achievement operations.
constexpr Field<AppObject> kApp[] = {
    flag("isget", &AppObject::isget, kSaved), amount("id", &AppObject::id),
    text("name", &AppObject::name),           text("text", &AppObject::text),
    amount("price", &AppObject::price),       amount("upc1", &AppObject::upc1),
    amount("upc2", &AppObject::upc2),         amount("upc3", &AppObject::upc3),
    amount("upc4", &AppObject::upc4),         amount("gold", &AppObject::gold),
};

// The rivals grow by real amounts, read by their whole part; loading and the ranking write these
// files by themselves.
constexpr Field<AppObject> kRival[] = {
    amount("id", &AppObject::id),
    text("name", &AppObject::name),
    real("type", &AppObject::gold, 0, 5),
    real("lv", &AppObject::upc1, 0, amounts::kMaxLevel),
    real("win", &AppObject::upc2, 0, amounts::kMax),
    real("lost", &AppObject::upc3, 0, amounts::kMax),
    real("exp", &AppObject::upc4, 0, amounts::kMax),
};

} // namespace

Table<MPObject> sectTable() {
    return kSect;
}
Table<HeroObject> heroTable() {
    return kHero;
}
Table<ItemObject> itemTable() {
    return kItem;
}
Table<MapPObject> plotTable() {
    return kPlot;
}
Table<LevelObject> levelTable() {
    return kLevel;
}
Table<AppObject> appTable() {
    return kApp;
}
Table<AppObject> rivalTable() {
    return kRival;
}

} // namespace fields

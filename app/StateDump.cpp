#include "app/StateDump.h"

#include <algorithm>

#include "app/GameHost.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/Sprite.h"
#include "game/battle/BattleRules.h"
#include "game/battle/LevelView.h"
#include "game/battle/MapClass.h"
#include "game/battle/maplv.h"
#include "game/battle/over.h"
#include "game/battle/play.h"
#include "game/battle/team.h"
#include "game/city/city.h"
#include "game/data/FieldTable.h"
#include "game/data/GameClass.h"
#include "game/data/HeroControl.h"
#include "game/data/LevelObject.h"
#include "game/data/PlayerClass.h"
#include "game/shell/GameControl.h"
#include "game/shell/GameLayer.h"
#include "game/shell/ScreenIds.h"

using nlohmann::json;

namespace {

bool isOverlayTag(int tag) {
    return tag == GameControl::kDialogTag || tag == GameControl::kExitTag || tag == GameControl::kDoorTag;
}

// A record's file fields by its field table; the run-time ones a dump also shows are added after.
template <class R> json recordJson(const R& record, fields::Table<R> table) {
    json j = json::object();
    fields::each(record, table, [&j](const char* attribute, const auto& value) { j[attribute] = value; });
    return j;
}

json sectJson(const MPObject& s) {
    return recordJson(s, fields::sectTable());
}

json heroJson(const HeroObject& h) {
    json j = recordJson(h, fields::heroTable());
    j["hp"] = h.hp;
    j["expGained"] = h.expGained;
    return j;
}

json itemJson(const ItemObject& i) {
    return recordJson(i, fields::itemTable());
}

json plotJson(const MapPObject& p) {
    json j = recordJson(p, fields::plotTable());
    j["tipTimer"] = p.tipTimer;
    return j;
}

json playerJson(const PlayerClass& p) {
    return {{"selectId", p.selectId},
            {"mapId", p.mapId},
            {"playMode", p.playMode},
            {"bonusTime", p.bonusTime},
            {"growTimeCut", p.growTimeCut},
            {"expBonus", p.expBonus},
            {"harvestBonus", p.harvestBonus},
            {"soundOn", p.soundOn},
            {"slotLoaded", p.slotLoaded},
            {"loginCount", p.loginCount},
            {"showAds", p.showAds},
            {"lastWin", p.lastWin},
            {"battleGold", p.battleGold},
            {"battleExp", p.battleExp},
            {"stars", p.stars},
            {"score", p.score},
            {"texts", p.textList.size()}};
}

// A raider of the city or a monster of a battle.
json raiderJson(const MonterObject& m) {
    return {{"kind", m.kind},
            {"element", m.element},
            {"attack", m.attack},
            {"maxHp", m.maxHp},
            {"hp", m.hp},
            {"attackDelay", m.attackDelay},
            {"range", m.range},
            {"speed", m.speed},
            {"attacking", m.attacking},
            {"attackTimer", m.attackTimer},
            {"walking", m.walking},
            {"moveTimer", m.moveTimer},
            {"position", {m.getPositionX(), m.getPositionY()}}};
}

// The city's raid while the city is up: the clock, the raiders and the fallen heroes' ids.
json raidJson(GameControl* control) {
    city* hub = control != nullptr ? control->getScreen<city>(screen::kCity) : nullptr;
    const GameClass* run = hub != nullptr ? hub->getRun() : nullptr;
    if (run == nullptr) return json();
    json raiders = json::array();
    for (const auto& m : run->monsterUnits)
        if (m) raiders.push_back(raiderJson(*m));
    json dead = json::array();
    for (const auto& h : run->deadHeroes)
        if (h) dead.push_back(h->id);
    return {
        {"timeLeft", run->timeLeft}, {"monsterUnits", std::move(raiders)}, {"deadHeroes", std::move(dead)}};
}

template <class T, class F> json listJson(const std::vector<engine::RefPtr<T>>& list, F&& one) {
    json out = json::array();
    for (const auto& r : list)
        if (r) out.push_back(one(*r));
    return out;
}

json positionJson(const engine::Node& n) {
    return {n.getPosition().x, n.getPosition().y};
}

// The battle while screen 30 is up: its parameters, counters, cards and the units on the field
// (map points).
json battleJson(const play& b, const PlayerClass& p) {
    json j = {{"playMode", p.playMode},     {"selectId", p.selectId},   {"mapId", p.mapId},
              {"battleGold", p.battleGold}, {"battleExp", p.battleExp}, {"score", p.score},
              {"stars", p.stars},           {"paused", b.isPaused()},   {"begun", b.hasBegun()},
              {"ended", b.hasEnded()}};
    const GameClass* game = b.getGame();
    j["timeLeft"] = game ? game->timeLeft : 0;
    json cards = json::array(), heroes = json::array(), monsters = json::array();
    if (game) {
        for (const auto& card : game->controlList)
            cards.push_back({{"heroId", card->heroRecord ? card->heroRecord->id : 0},
                             {"lives", card->label ? card->label->getString() : ""},
                             {"highlighted", !card->isEnabled()}});
        for (const auto& h : game->heroUnits)
            heroes.push_back({{"id", h->id},
                              {"type", h->type},
                              {"hp", h->hp},
                              {"upc1", h->upc1},
                              {"upc2", h->upc2},
                              {"upc3", h->upc3},
                              {"upc4", h->upc4},
                              {"speed", h->speed},
                              {"attacking", h->attacking},
                              {"walking", h->walking},
                              {"position", positionJson(*h)}});
        for (const auto& m : game->monsterUnits)
            if (m) monsters.push_back(raiderJson(*m));
    }
    j["cards"] = std::move(cards);
    j["heroUnits"] = std::move(heroes);
    j["monsterUnits"] = std::move(monsters);
    return j;
}

// The result screen: the outcome and the gift drawn from the box (kind 0 until one is opened).
json resultJson(const over& r, const PlayerClass& p) {
    return {{"won", p.lastWin},
            {"giftKind", r.getGiftKind()},
            {"giftIcon", r.getGiftIcon()},
            {"giftAmount", r.getGiftAmount()}};
}

const char* subLevelName(battle::SubLevel state) {
    switch (state) {
    case battle::SubLevel::Played:
        return "played";
    case battle::SubLevel::Next:
        return "next";
    default:
        return "locked";
    }
}

// The stage map: the progress, the listed stages and, while it is open, the stage panel.
json stageMapJson(const maplv& m, const PlayerClass& p) {
    const int progress = p.monphai ? p.monphai->lvplay : 0;
    json j = {{"lvplay", progress}, {"enabled", m.isEnable()}};
    int lit = 0;
    for (int star = 0; star < battle::kChapterStars; ++star)
        lit += battle::chapterStarLit(star, progress) ? 1 : 0;
    j["chapterStars"] = lit;
    json stages = json::array(), listed = json::array();
    for (const auto& level : m.getLevels()) {
        listed.push_back(level->id);
        stages.push_back({{"stage", level->id},
                          {"name", level->name},
                          {"type", level->type},
                          {"stars", {level->star1, level->star2, level->star3, level->star4}},
                          {"marked", battle::stageHoldsNext(level->id, progress)}});
    }
    j["listed"] = std::move(listed);
    j["stages"] = std::move(stages);
    if (const LevelView* view = m.getLevelView()) {
        json subLevels = json::array();
        for (int k = 1; k <= battle::kSubLevels; ++k)
            subLevels.push_back(subLevelName(battle::subLevelState(view->getStage(), k, progress)));
        j["panel"] = {{"stage", view->getStage()}, {"subLevels", std::move(subLevels)}};
    } else {
        j["panel"] = json();
    }
    return j;
}

// The line-up: the combat power, each slot with its hero, and the heroes waiting in the strip.
json lineUpJson(const team& t, const PlayerClass& p) {
    json j = {{"power", p.monphai ? p.monphai->lc : 0},
              {"enabled", t.isEnable()},
              {"shownHero", t.getShownHero() ? json(t.getShownHero()->id) : json()}};
    json slots = json::array();
    for (int n = 1; n <= battle::kSlots; ++n) {
        const HeroControl* slot = t.getSlot(n);
        if (slot == nullptr) continue;
        slots.push_back({{"slot", n},
                         {"locked", slot->state < 0},
                         {"hero", slot->heroRecord ? json(slot->heroRecord->id) : json()}});
    }
    j["slots"] = std::move(slots);
    json out = json::array();
    for (const auto& h : t.getOutList())
        out.push_back(h->id);
    j["outList"] = std::move(out);
    j["canConfirm"] = t.getOkItem() != nullptr && t.getOkItem()->isEnabled();
    return j;
}

} // namespace

std::string StateDump::text(const json& value, int indent) {
    return value.dump(indent, ' ', false, json::error_handler_t::replace);
}

bool StateDump::enabledOf(const engine::Node& n, bool& known) {
    known = true;
    if (auto* g = dynamic_cast<const GameLayer*>(&n)) return g->isEnable();
    if (auto* i = dynamic_cast<const engine::MenuItem*>(&n)) return i->isEnabled();
    if (auto* m = dynamic_cast<const engine::Menu*>(&n)) return m->isEnabled();
    if (auto* e = dynamic_cast<const engine::EditBox*>(&n)) return e->isEnabled();
    if (auto* l = dynamic_cast<const engine::Layer*>(&n)) return l->isTouchEnabled();
    known = false;
    return false;
}

std::string StateDump::frameOf(const engine::Node& n, bool& known) {
    known = true;
    if (auto* s = dynamic_cast<const engine::Sprite*>(&n))
        return s->isPlaceholder() ? "placeholder" : s->getFrameName();
    if (auto* m = dynamic_cast<const engine::MenuItemSprite*>(&n))
        if (auto* img = dynamic_cast<const engine::Sprite*>(m->visibleImage()))
            return img->isPlaceholder() ? "placeholder" : img->getFrameName();
    known = false;
    return {};
}

std::string StateDump::textOf(const engine::Node& n, bool& known) {
    known = true;
    if (auto* l = dynamic_cast<const engine::LabelBMFont*>(&n)) return l->getString();
    if (auto* e = dynamic_cast<const engine::EditBox*>(&n)) return e->getText();
    known = false;
    return {};
}

json StateDump::screenBox(const engine::Node& n) {
    // Where the node's content rectangle is drawn, in design points of the 800 x 480 screen from
    // its lower-left corner: the window point divided by the controller's scale.
    float sx = 1.f, sy = 1.f;
    if (GameControl* control = GameHost::controller()) {
        sx = control->getScreenScaleX();
        sy = control->getScreenScaleY();
    }
    const engine::AffineTransform world = n.nodeToWorldTransform();
    const engine::Size size = n.getContentSize();
    float left = 0.f, right = 0.f, bottom = 0.f, top = 0.f;
    bool first = true;
    for (const engine::Vec2 corner :
         {engine::Vec2{0.f, 0.f}, {size.width, 0.f}, {0.f, size.height}, {size.width, size.height}}) {
        const engine::Vec2 p = world.apply(corner);
        const float x = p.x / sx, y = p.y / sy;
        left = first ? x : std::min(left, x);
        right = first ? x : std::max(right, x);
        bottom = first ? y : std::min(bottom, y);
        top = first ? y : std::max(top, y);
        first = false;
    }
    return {left, bottom, right - left, top - bottom};
}

json StateDump::node(const engine::Node& n) {
    json j;
    j["type"] = n.typeName();
    j["tag"] = n.getTag();
    j["z"] = n.getLocalZOrder();
    j["position"] = {n.getPosition().x, n.getPosition().y};
    j["box"] = screenBox(n);
    j["visible"] = n.isVisible();
    j["opacity"] = n.getOpacity();
    bool known = false;
    std::string frame = frameOf(n, known);
    if (known) j["frame"] = frame;
    std::string text = textOf(n, known);
    if (known) j["text"] = text;
    bool enabled = enabledOf(n, known);
    if (known) j["enabled"] = enabled;
    if (!n.getName().empty()) j["name"] = n.getName();
    if (n.getChildrenCount() > 0) {
        json children = json::array();
        for (const auto& c : n.getChildren())
            if (c) children.push_back(node(*c));
        j["children"] = std::move(children);
    }
    return j;
}

json StateDump::capture() {
    json j;
    engine::Director* director = engine::Director::getInstance();
    j["clock"] = {{"unix", director->getClock().unixNow()},
                  {"virtual", director->getClock().virtualSeconds()},
                  {"frames", director->getFrameCount()}};
    j["window"] = {director->getWinSize().width, director->getWinSize().height};

    GameControl* control = GameHost::controller();
    j["currentModel"] = control ? json(control->getCurrentModel()) : json();
    json screens = json::object(), overlays = json::object();
    if (control) {
        for (const auto& c : control->getChildren()) {
            if (!c) continue;
            json entry = {{"type", c->typeName()}, {"z", c->getLocalZOrder()}, {"visible", c->isVisible()}};
            bool known = false;
            bool enabled = enabledOf(*c, known);
            if (known) entry["enabled"] = enabled;
            (isOverlayTag(c->getTag()) ? overlays : screens)[std::to_string(c->getTag())] = std::move(entry);
        }
    }
    j["screens"] = std::move(screens);
    j["overlays"] = std::move(overlays);

    PlayerClass* player = control ? control->getPlayer() : nullptr;
    if (player) {
        j["player"] = playerJson(*player);
        j["sect"] = player->monphai ? sectJson(*player->monphai) : json();
        j["sects"] = listJson(player->monphaiList, sectJson);
        j["heroes"] = listJson(player->heroList, heroJson);
        j["items"] = listJson(player->itemList, itemJson);
        j["plots"] = listJson(player->mapList, plotJson);
        if (const play* b = control->getScreen<play>(screen::kPlay)) j["battle"] = battleJson(*b, *player);
        if (const maplv* m = control->getScreen<maplv>(screen::kMaplv))
            j["stageMap"] = stageMapJson(*m, *player);
        if (const team* t = control->getScreen<team>(screen::kTeam)) j["lineUp"] = lineUpJson(*t, *player);
        if (const over* r = control->getScreen<over>(screen::kOver)) j["result"] = resultJson(*r, *player);
    } else {
        j["player"] = json();
        j["sect"] = json();
        j["sects"] = json::array();
        j["heroes"] = json::array();
        j["items"] = json::array();
        j["plots"] = json::array();
    }
    j["raid"] = raidJson(control);
    engine::Scene* scene = director->getRunningScene();
    j["tree"] = scene ? node(*scene) : json();
    return j;
}

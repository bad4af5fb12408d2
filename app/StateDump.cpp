/*
 * Describes the running game as one JSON document: clock, window, the controller's children, the
 * player's records and the node tree of the running scene. capture assembles it, calling node for
 * the tree, which calls itself for each child and asks three probes for what a particular kind of
 * node can show. Records are written through their field tables, with a few run-time values added.
 * Where there is no controller, player or scene, null or an empty container stands in, so the
 * basic keys are still there for a JSON pointer to find.
 */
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
#include "game/data/FieldTable.h"
#include "game/data/PlayerClass.h"
#include "game/shell/GameControl.h"
#include "game/shell/GameLayer.h"

using nlohmann::json;

namespace {

// Sorts the controller's children in capture: these tags go under "overlays", any other under
// "screens".
bool isOverlayTag(int tag) {
    return tag == GameControl::kDialogTag || tag == GameControl::kExitTag || tag == GameControl::kDoorTag;
}

// A record's file fields by its field table; the run-time ones a dump also shows are added after.
template <class R> json recordJson(const R& record, fields::Table<R> table) {
    // Starting from an object means a table without fields would give {} and not null.
    json j = json::object();
    // The table supplies both name and value, so a field added to it appears in the dump with no
    // change here.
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

// Listed by hand, unlike the records above, so a new player field shows up only once it is added
// here. "texts" is the number of texts, not their content.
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

template <class T, class F> json listJson(const std::vector<engine::RefPtr<T>>& list, F&& one) {
    // Starts as an array so that an empty list is [] and not null. Null entries are skipped, so
    // positions after one are lower in the dump than in the list.
    json out = json::array();
    for (const auto& r : list)
        if (r) out.push_back(one(*r));
    return out;
}

} // namespace

// Letters outside ASCII are written as they are. Bytes that are not valid UTF-8 are replaced,
// where the library's default would throw and lose the whole dump.
std::string StateDump::text(const json& value, int indent) {
    return value.dump(indent, ' ', false, json::error_handler_t::replace);
}

// The first cast that fits decides, so the order matters: the general Layer comes last and cannot
// answer for a more specific class that also derives from it. When known is false, the returned
// false does not mean disabled.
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
    // A menu item shows the frame of the image it currently displays. If that image is null or not
    // a Sprite, the cast gives null and the frame is reported as unknown.
    if (auto* m = dynamic_cast<const engine::MenuItemSprite*>(&n))
        if (auto* img = dynamic_cast<const engine::Sprite*>(m->visibleImage()))
            return img->isPlaceholder() ? "placeholder" : img->getFrameName();
    known = false;
    return {};
}

// An empty label is still known, so its "text" appears as an empty string; other nodes get no such
// key.
std::string StateDump::textOf(const engine::Node& n, bool& known) {
    known = true;
    if (auto* l = dynamic_cast<const engine::LabelBMFont*>(&n)) return l->getString();
    if (auto* e = dynamic_cast<const engine::EditBox*>(&n)) return e->getText();
    known = false;
    return {};
}

json StateDump::screenBox(const engine::Node& n) {
    // Where the node's content rectangle is drawn, in design points of the 800 x 480 screen from
    // its lower-left corner: the window point from the design screen's corner, divided by the
    // controller's scale.
    float sx = 1.f, sy = 1.f;
    engine::Vec2 origin;
    // Without a controller the scale stays 1 and the division below changes nothing.
    if (GameControl* control = GameHost::controller()) {
        sx = control->getScreenScaleX();
        sy = control->getScreenScaleY();
        origin = control->getScreenOrigin();
    }
    const engine::AffineTransform world = n.nodeToWorldTransform();
    const engine::Size size = n.getContentSize();
    float left = 0.f, right = 0.f, bottom = 0.f, top = 0.f;
    bool first = true;
    // All four corners are needed because a rotated or mirrored node can have any of them
    // outermost. The result is the upright box around them.
    for (const engine::Vec2 corner :
         {engine::Vec2{0.f, 0.f}, {size.width, 0.f}, {0.f, size.height}, {size.width, size.height}}) {
        const engine::Vec2 p = world.apply(corner);
        // With an origin of 100 and a scale of 2, a window x of 260 becomes (260 - 100) / 2 = 80.
        const float x = (p.x - origin.x) / sx, y = (p.y - origin.y) / sy;
        // The first corner sets the bounds. Comparing with the initial zeros would stretch a box
        // from 100 to 150 all the way back to 0.
        left = first ? x : std::min(left, x);
        right = first ? x : std::max(right, x);
        bottom = first ? y : std::min(bottom, y);
        top = first ? y : std::max(top, y);
        first = false;
    }
    // Corner, then width and height: x from 100 to 150 and y from 20 to 50 give [100, 20, 50, 30].
    return {left, bottom, right - left, top - bottom};
}

// Frame, text, enabled, name and children appear only on nodes that have them, so a missing key
// means not applicable and not false or empty.
json StateDump::node(const engine::Node& n) {
    json j;
    j["type"] = n.typeName();
    j["tag"] = n.getTag();
    j["z"] = n.getLocalZOrder();
    j["position"] = {n.getPosition().x, n.getPosition().y};
    j["box"] = screenBox(n);
    j["visible"] = n.isVisible();
    j["opacity"] = n.getOpacity();
    // Shared by the three probes, each of which sets it afresh, so it must be tested before the
    // next one is called.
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
    // Both arms have to be json for the conditional to compile; the empty one is null.
    j["currentModel"] = control ? json(control->getCurrentModel()) : json();
    // Keyed by tag written as text, so a script reaches an entry with a pointer like /screens/3.
    // If two children share a tag, the later one replaces the earlier.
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
        // A player without a current sect gives null here, while the list of sects is still
        // written.
        j["sect"] = player->monphai ? sectJson(*player->monphai) : json();
        j["sects"] = listJson(player->monphaiList, sectJson);
        j["heroes"] = listJson(player->heroList, heroJson);
        j["items"] = listJson(player->itemList, itemJson);
        j["plots"] = listJson(player->mapList, plotJson);
    } else {
        // The same keys as above, so /heroes is an empty list and not a missing key while there is
        // no player.
        j["player"] = json();
        j["sect"] = json();
        j["sects"] = json::array();
        j["heroes"] = json::array();
        j["items"] = json::array();
        j["plots"] = json::array();
    }
    // Each screen adds what it has beyond its nodes (the battle, the stage map, the line-up, the
    // result, the city's raid).
    j["raid"] = json();
    // Runs after the keys above are set, because each screen writes straight into the same
    // document. "raid" is null beforehand, so the key exists even if no screen fills it.
    if (control)
        for (const auto& c : control->getChildren())
            if (const auto* screen = dynamic_cast<const GameLayer*>(c.get())) screen->describe(j);
    engine::Scene* scene = director->getRunningScene();
    // The whole tree is walked from the scene down, hidden nodes included; their "visible" tells
    // them apart.
    j["tree"] = scene ? node(*scene) : json();
    return j;
}

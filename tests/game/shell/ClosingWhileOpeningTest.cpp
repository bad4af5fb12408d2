// Every pop-up over the city, and the message dialog, closed while it is still opening: by the back
// key or by a tap on its close button, 0.1 s and 0.4 s after it began to open. Each must go for
// good and hand back a city that answers the next tap.

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/scene/KeypadDispatcher.h"
#include "engine/scene/TouchDispatcher.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/Sprite.h"
#include "game/battle/MapClass.h"
#include "game/data/HeroObject.h"
#include "game/data/MapPObject.h"
#include "tests/support/ScreensFixture.h"

namespace {

constexpr int kDialogTag = 100;
// Kinds of the buildings the city's map reports when one is tapped.
constexpr int kSummonKind = 1, kShopKind = 2, kVipKind = 3, kAchievementsKind = 4, kBossKind = 5;

enum class Close { BackKey, Button };

struct Row {
    const char* name;
    // The controller's child that opens: a pop-up's screen id, or the dialog's overlay tag.
    int tag;
    // As the city does it when the player asks for that screen.
    std::function<void(city&, PlayerClass&)> open;
};

const Row kRows[] = {
    {"navigation", screen::kMenuBt, [](city& hub, PlayerClass&) { hub.menuMenuCallback(); }},
    {"hero", screen::kHero,
     [](city& hub, PlayerClass& p) {
         for (const auto& h : p.heroList)
             if (h->count >= 0) return hub.actionDelegate(0, h->id); // its card on the strip
     }},
    {"summoning", screen::kOpenHero,
     [](city& hub, PlayerClass&) { hub.actionDelegate(MapClass::kTapStatic, kSummonKind); }},
    {"shop", screen::kOpenShop,
     [](city& hub, PlayerClass&) { hub.actionDelegate(MapClass::kTapStatic, kShopKind); }},
    {"vip", screen::kOpenVip,
     [](city& hub, PlayerClass&) { hub.actionDelegate(MapClass::kTapStatic, kVipKind); }},
    {"achievements", screen::kOpenWin,
     [](city& hub, PlayerClass&) { hub.actionDelegate(MapClass::kTapStatic, kAchievementsKind); }},
    {"stages", screen::kMaplv, [](city& hub, PlayerClass&) { hub.menuMapCallback(); }},
    {"lineup", screen::kTeam,
     [](city& hub, PlayerClass&) {
         hub.getMap()->bossReady = true;
         hub.actionDelegate(MapClass::kTapStatic, kBossKind);
     }},
    {"rice", screen::kSilver, [](city& hub, PlayerClass&) { hub.menuSilverCallback(); }},
    {"ranking", screen::kRank, [](city& hub, PlayerClass&) { hub.menuRankCallback(); }},
    {"naming", screen::kPutname, [](city& hub, PlayerClass&) { hub.menuPutnameCallback(); }},
    {"farming", screen::kTree,
     [](city& hub, PlayerClass&) {
         // A new sect's plots carry trees: the first is cleared, and the map reports a tap on it.
         const auto& plot = hub.getMap()->treePlots.at(0);
         if (auto* record = dynamic_cast<MapPObject*>(plot->getChildByTag(0))) record->hero = 0;
         hub.getMap()->lastPlot = plot;
         hub.actionDelegate(MapClass::kTapPlot, 0);
     }},
    {"dialog", kDialogTag, [](city& hub, PlayerClass&) { hub.menuAtkCallback(); }}, // the gift's message
};

struct Case {
    const Row* row;
    double after; // seconds into the opening
    Close way;
};

std::ostream& operator<<(std::ostream& out, const Case& c) {
    return out << c.row->name << " after " << c.after << " s by "
               << (c.way == Close::BackKey ? "back key" : "button");
}

std::vector<Case> allCases() {
    std::vector<Case> cases;
    for (const Row& row : kRows)
        for (double after : {0.1, 0.4})
            for (Close way : {Close::BackKey, Close::Button})
                cases.push_back({&row, after, way});
    return cases;
}

// The visible button showing "close.png" under `node`, drawn last, as a finger finds it.
engine::MenuItemSprite* closeButton(engine::Node* node) {
    if (node == nullptr || !node->isVisible()) return nullptr;
    engine::MenuItemSprite* found = nullptr;
    if (auto* item = dynamic_cast<engine::MenuItemSprite*>(node))
        if (auto* picture = dynamic_cast<engine::Sprite*>(item->getNormalImage()))
            if (picture->getFrameName() == "close.png") found = item;
    for (const auto& child : node->getChildren())
        if (engine::MenuItemSprite* below = closeButton(child.get())) found = below;
    return found;
}

void tapCentre(engine::Node* node) {
    const engine::Size size = node->getContentSize();
    const engine::Vec2 at = node->convertToWorldSpace({size.width / 2.f, size.height / 2.f});
    auto* touches = engine::Director::getInstance()->getTouchDispatcher();
    touches->touchBegan(1, at);
    touches->touchEnded(1, at);
}

class ClosingWhileOpeningTest : public CityFlowFixture, public ::testing::WithParamInterface<Case> {};

TEST_P(ClosingWhileOpeningTest, TheScreenGoesAndTheCityAnswersAgain) {
    const Case& c = GetParam();
    // The city's input and the gift are ready half a second after the door opened.
    advance(1.0);
    ASSERT_TRUE(hub->isEnable());
    c.row->open(*hub, *p);
    ASSERT_NE(control->getChildByTag(c.row->tag), nullptr) << "it did not open";
    if (c.row->tag != kDialogTag) {
        ASSERT_EQ(control->getCurrentModel(), c.row->tag);
    }
    ASSERT_FALSE(hub->isEnable());

    advance(c.after);
    if (c.way == Close::BackKey) {
        engine::Director::getInstance()->getKeypadDispatcher()->dispatchBack();
    } else {
        engine::MenuItemSprite* close = closeButton(control->getChildByTag(c.row->tag));
        ASSERT_NE(close, nullptr) << "no close button";
        tapCentre(close);
    }
    // Longer than any closing animation, and than the opening it interrupted.
    advance(1.5);
    EXPECT_EQ(control->getChildByTag(c.row->tag), nullptr) << "it is still on screen";
    EXPECT_EQ(control->getCurrentModel(), screen::kCity);
    ASSERT_TRUE(hub->isEnable());

    // The city answers a tap: its navigation button opens the bar.
    auto* menu = hub->getChildByTag(city::kMenuTag);
    ASSERT_NE(menu, nullptr);
    tapCentre(menu->getChildByTag(city::kNavItemTag));
    EXPECT_EQ(control->getCurrentModel(), screen::kMenuBt);
    EXPECT_FALSE(hub->isEnable());
}

INSTANTIATE_TEST_SUITE_P(EveryPopup, ClosingWhileOpeningTest, ::testing::ValuesIn(allCases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.row->name) + "_" +
                                    std::to_string(static_cast<int>(info.param.after * 1000)) + "ms_" +
                                    (info.param.way == Close::BackKey ? "back" : "button");
                         });

} // namespace

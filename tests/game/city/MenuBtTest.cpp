// The navigation bar over a real city: its places with their pictures and captions, the summoning
// place shut once every hero is summoned, the two places not open yet, choosing a place (its
// screen takes the bar's place over a disabled city) and closing back to the city.

#include "game/city/menubt.h"

#include <string>

#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/Sprite.h"
#include "game/city/city.h"
#include "game/data/MPObject.h"
#include "game/shell/GameControl.h"
#include "tests/support/ScreensFixture.h"

namespace {

class MenuBtTest : public CityFlowFixture {
protected:
    void TearDown() override {
        bar = nullptr;
        CityFlowFixture::TearDown();
    }
    // As the city's button does it, then the opening finishes.
    menubt* openBar() {
        hub->menuMenuCallback();
        bar = engine::RefPtr<menubt>(control->getScreen<menubt>(screen::kMenuBt));
        EXPECT_NE(bar, nullptr);
        advance(0.8);
        return bar.get();
    }
    std::string caption(int place) const {
        auto* label = bar->getPlace(place)->getChildByTag<engine::LabelBMFont>(menubt::kCaptionTag);
        return label != nullptr ? label->getString() : "<none>";
    }

    engine::RefPtr<menubt> bar;
};

TEST_F(MenuBtTest, ThePlacesStandOnTheCityPanel) {
    ASSERT_GT(p->heroList.size(), 2u);
    sect->countopen = 0;
    openBar();
    EXPECT_EQ(control->getCurrentModel(), screen::kMenuBt);
    EXPECT_FALSE(hub->isEnable());
    auto* panel = bar->getChildByTag<engine::Sprite>(GameLayer::kPanelTag);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getFrameName(), "mapcity.png");
    EXPECT_FLOAT_EQ(panel->getScaleX(), 1.f);
    auto* plate = panel->getChildByTag(GameLayer::kTitlePlateTag);
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->getPosition(), (engine::Vec2{340.f, 390.f}));
    EXPECT_EQ(plate->getChildByTag<engine::LabelBMFont>(GameLayer::kTitleLabelTag)->getString(), "Thành phố");

    const engine::Vec2 at[] = {{106, 255}, {200, 110}, {312, 275}, {541, 269}, {383, 154}, {568, 114}};
    const int captions[] = {62, 63, 64, 65, 68, 68};
    for (int i = 0; i < menubt::kPlaces; ++i) {
        SCOPED_TRACE(i);
        engine::MenuItemSprite* place = bar->getPlace(i);
        ASSERT_NE(place, nullptr);
        EXPECT_EQ(place->getTag(), i);
        EXPECT_EQ(place->getPosition(), at[i]);
        EXPECT_EQ(caption(i), p->getText(captions[i]));
        EXPECT_EQ(place->isEnabled(), i < 4);
        auto* picture = dynamic_cast<engine::Sprite*>(place->getNormalImage());
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->getFrameName(), "mapstatic" + std::to_string(i + 1) + ".png");
    }
    auto* places = panel->getChildByTag<engine::Menu>(menubt::kPlaceMenuTag);
    ASSERT_NE(places, nullptr);
    EXPECT_EQ(places->getLocalZOrder(), 200);
    ASSERT_NE(bar->getCloseMenu(), nullptr);
    EXPECT_EQ(bar->getCloseMenu()->getTag(), menubt::kCloseMenuTag);
    EXPECT_EQ(bar->getCloseMenu()->getChildByTag(menubt::kCloseItemTag)->getPosition(),
              (engine::Vec2{680.f, 380.f}));
}

TEST_F(MenuBtTest, SummoningIsShutOnceEveryHeroIsSummoned) {
    // Every record beyond the first two is summoned.
    sect->countopen = static_cast<int>(p->heroList.size()) - 2;
    openBar();
    EXPECT_FALSE(bar->getPlace(0)->isEnabled());
    EXPECT_EQ(caption(0), p->getText(69));
    auto* shut = dynamic_cast<engine::Sprite*>(bar->getPlace(0)->getDisabledImage());
    ASSERT_NE(shut, nullptr);
    EXPECT_EQ(shut->getFrameName(), "mapstatic1_dis.png");
    // The places that are not open, and a shut summoning, never react.
    for (int place : {0, 4, 5}) {
        bar->menuCityCallback(place);
        EXPECT_EQ(control->getCurrentModel(), screen::kMenuBt) << place;
        EXPECT_TRUE(bar->isEnable()) << place;
    }
}

TEST_F(MenuBtTest, APlaceOpensItsScreenInTheBarsPlace) {
    openBar();
    audio().clearCalls();
    bar->menuCityCallback(2);
    EXPECT_EQ(audio().count("playEffect", "sound/click.ogg"), 1u);
    EXPECT_EQ(control->getCurrentModel(), screen::kOpenVip);
    EXPECT_NE(control->getChildByTag(screen::kOpenVip), nullptr);
    EXPECT_EQ(control->getChildByTag(screen::kMenuBt), nullptr);
    EXPECT_FALSE(bar->isEnable());
    EXPECT_FALSE(hub->isEnable());
    // The packs close back to the city.
    advance(0.8);
    control->getScreen<GameLayer>(screen::kOpenVip)->keyBackClicked();
    advance(0.8);
    EXPECT_EQ(control->getCurrentModel(), screen::kCity);
    EXPECT_TRUE(hub->isEnable());
}

TEST_F(MenuBtTest, TheBackKeyClosesTheBarOnce) {
    openBar();
    bar->keyBackClicked();
    EXPECT_FALSE(bar->isEnable());
    bar->keyBackClicked(); // during the closing animation
    bar->menuCityCallback(3);
    EXPECT_EQ(control->getCurrentModel(), screen::kMenuBt);
    advance(0.8);
    EXPECT_EQ(control->getChildByTag(screen::kMenuBt), nullptr);
    EXPECT_EQ(control->getCurrentModel(), screen::kCity);
    EXPECT_TRUE(hub->isEnable());
}

} // namespace

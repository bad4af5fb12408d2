#pragma once
// The real game played to the city of a newly founded sect in slot 1, with the drawn pictures when
// the build has them, for driving the stage map, the line-up and the battle through the controller.

#include <filesystem>
#include <string>

#include "engine/ui/FontCache.h"
#include "engine/ui/SpriteFrameCache.h"
#include "game/city/city.h"
#include "game/data/MPObject.h"
#include "game/shell/GameControl.h"
#include "game/shell/GameScene.h"
#include "game/shell/ScreenIds.h"
#include "game/shell/menu.h"
#include "game/shell/selectok.h"
#include "tests/support/ScreensFixture.h"

class BattleFixture : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        std::error_code ec;
        const std::filesystem::path built =
            std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "assets";
        if (!ec && std::filesystem::exists(built / "font_20_stroke.fnt"))
            engine::FileUtils::getInstance()->addSearchPath(built.string());
        control = startGame();
        ASSERT_NE(walkIntoCity(control), nullptr);
        p = control->getPlayer();
        sect = p->monphai;
        ASSERT_NE(sect, nullptr);
    }

    void TearDown() override {
        game_ = nullptr;
        control = nullptr;
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::FontCache::purge();
        ScreensFixture::TearDown();
    }

    city* hub() const { return control->getScreen<city>(screen::kCity); }
    // The owned heroes (count >= 0), in roster order.
    std::vector<HeroObject*> owned() const {
        std::vector<HeroObject*> out;
        for (const auto& h : p->heroList)
            if (h->count >= 0) out.push_back(h.get());
        return out;
    }
    // Puts the first `n` owned heroes into slots 1..n, as a confirmed line-up leaves them.
    void lineUp(int n) {
        int slot = 0;
        for (HeroObject* h : owned())
            h->status = slot < n ? ++slot : 0;
    }

    GameControl* control = nullptr;
    PlayerClass* p = nullptr;
    MPObject* sect = nullptr;
};

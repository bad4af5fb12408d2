#pragma once
// A running scene with the built pictures and font (found next to the test program), a screen
// scaled to the window the way the controller scales it, an owner that records what the widgets
// report, and a small roster and bag of records made by hand.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/resources/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/TouchDispatcher.h"
#include "engine/ui/FontCache.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/SpriteFrameCache.h"
#include "engine/ui/TableView.h"
#include "engine/ui/TableViewCell.h"
#include "game/data/HeroObject.h"
#include "game/data/ItemObject.h"
#include "game/shell/ActionDelegate.h"
#include "tests/support/ScreensFixture.h"

// The screen that owns a widget: records every report; texts are "t<id>".
class FakeOwner : public ActionDelegate {
public:
    void actionDelegate(int kind, int value) override {
        reports.emplace_back(kind, value);
        if (onAction) onAction(kind, value);
    }
    std::string getText(int id) override { return "t" + std::to_string(id); }

    std::vector<std::pair<int, int>> reports;
    std::function<void(int, int)> onAction;
};

class ListsFixture : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        std::error_code ec;
        const std::filesystem::path built =
            std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "assets";
        assetsBuilt_ = !ec && std::filesystem::exists(built / "font_20_stroke.fnt");
        if (assetsBuilt_) {
            engine::FileUtils::getInstance()->addSearchPath(built.string());
            auto* frames = engine::SpriteFrameCache::getInstance();
            for (const char* plist :
                 {"bg/atlas.plist", "map/formass.plist", "player/playerass.plist", "player/heroass.plist",
                  "player/itemass.plist", "player/spriteass.plist"})
                frames->addSpriteFramesWithFile(plist);
        }
        useWindow(800, 480);
    }

    void TearDown() override {
        screen = nullptr;
        control_ = nullptr;
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::FontCache::purge();
        ScreensFixture::TearDown();
    }

    // Label widths and picture sizes need the built assets; a build without them skips those checks.
    bool assetsBuilt() const { return assetsBuilt_; }

    // A window of w x h with a fresh screen under a layer scaled as the controller scales it.
    void useWindow(float w, float h) {
        if (control_) control_->removeFromParentAndCleanup(true);
        auto* director = engine::Director::getInstance();
        director->setWinSize(engine::Size(w, h));
        sx = w / 800.f;
        sy = h / 480.f;
        control_ = engine::Layer::create();
        control_->setContentSize(engine::Size(w, h));
        control_->setScale(sx, sy);
        screen = engine::Layer::create();
        screen->setPosition(400.f * sx - 400.f, 240.f * sy - 240.f);
        control_->addChild(screen);
        scene_->addChild(control_);
    }

    static engine::TouchDispatcher* touches() {
        return engine::Director::getInstance()->getTouchDispatcher();
    }
    static void tap(engine::Vec2 window) {
        touches()->touchBegan(1, window);
        touches()->touchEnded(1, window);
    }
    static void drag(engine::Vec2 from, engine::Vec2 to, int steps) {
        touches()->touchBegan(1, from);
        for (int i = 1; i <= steps; ++i)
            touches()->touchMoved(1,
                                  from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
        touches()->touchEnded(1, to);
    }
    // The window point at the middle of the cell showing row `idx` (cells have no size of their own).
    static engine::Vec2 cellCentre(engine::TableView* table, unsigned idx) {
        engine::TableViewCell* cell = table->cellAtIndex(idx);
        EXPECT_NE(cell, nullptr) << "row " << idx << " is not shown";
        if (cell == nullptr) return engine::Vec2(-1, -1);
        const engine::Size size = table->getDataSource()->tableCellSizeForIndex(table, idx);
        return cell->convertToWorldSpace(engine::Vec2(size.width / 2.f, size.height / 2.f));
    }

    // The records shown in the table's cells now, by row index.
    static std::vector<std::pair<unsigned, engine::Node*>> shown(engine::TableView* table) {
        std::vector<std::pair<unsigned, engine::Node*>> out;
        for (const auto& child : table->getContainer()->getChildren()) {
            auto* cell = dynamic_cast<engine::TableViewCell*>(child.get());
            if (cell != nullptr && !cell->getChildren().empty())
                out.emplace_back(cell->getIdx(), cell->getChildren().front().get());
        }
        return out;
    }

    // A row well inside the view: the middle one of those shown.
    static std::pair<unsigned, engine::Node*> middleShown(engine::TableView* table) {
        auto rows = shown(table);
        std::sort(rows.begin(), rows.end());
        EXPECT_FALSE(rows.empty());
        return rows.empty() ? std::pair<unsigned, engine::Node*>{0, nullptr} : rows[rows.size() / 2];
    }

    static float leftEdge(const engine::Node* label) {
        return label->getPositionX() - label->getContentSize().width / 2.f;
    }
    static engine::LabelBMFont* label(const engine::Node* parent, int tag) {
        return parent->getChildByTag<engine::LabelBMFont>(tag);
    }

    static engine::RefPtr<HeroObject> hero(int id, int count) {
        engine::RefPtr<HeroObject> h = HeroObject::create();
        h->id = id;
        h->count = count;
        h->name = "Hero " + std::to_string(id);
        return h;
    }
    static engine::RefPtr<ItemObject> item(int id, int type, int count, int priceom = 0, int priceog = 0) {
        engine::RefPtr<ItemObject> i = ItemObject::create();
        i->id = id;
        i->type = type;
        i->count = count;
        i->priceom = priceom;
        i->priceog = priceog;
        i->name = "Item " + std::to_string(id);
        return i;
    }

    FakeOwner owner;
    engine::RefPtr<engine::Layer> screen;
    float sx = 1.f, sy = 1.f;

private:
    engine::RefPtr<engine::Layer> control_;
    bool assetsBuilt_ = false;
};

/*
 * Shows the chapter's stars and a button for each listed stage, and opens a LevelView for the
 * stage that is tapped. init makes the bare panel, and setPlayer then fills it through openList,
 * which reads the sect's level save and keeps levels_ and buttons_ in parallel, one index for one
 * stage. While a LevelView is up the map's own input is off; the view answers through
 * actionDelegate, which either passes on to the team screen or switches the map on again. describe
 * writes the same state out as JSON.
 */
#include "game/battle/maplv.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/scene/Actions.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/Sprite.h"
#include "game/battle/LevelView.h"
#include "game/data/GameFiles.h"
#include "game/data/LevelObject.h"
#include "game/data/MPObject.h"
#include "game/data/PlayerClass.h"
#include "game/data/Translations.h"
#include "game/platform/InterfaceJNI.h"
#include "game/rules/BattleRules.h"
#include "game/shell/GameplayLayerDelegate.h"
#include "game/shell/ScreenIds.h"

namespace {

constexpr int kMenuZ = 102;
// Above the mask and the panel, which are added without a z-order of their own.
constexpr int kLevelViewZ = 310;

// The chapter stars: where they stand, how they lean and how big they are.
struct ChapterStar {
    float x, y, rotation, scale;
};
constexpr ChapterStar kChapterStars[battle::kChapterStars] = {
    // High enough that the largest, the middle one, clears the frame's lower border.
    {470.f, 55.f, -10.f, 1.1f},
    {540.f, 62.f, 0.f, 1.4f},
    {610.f, 55.f, 16.f, 1.f},
};

} // namespace

maplv::~maplv() {
    setKeypadEnabled(false);
    // buttons_ holds plain pointers to items the stage menu keeps alive, so they are taken out
    // while that menu still exists. After removeAllChildrenWithCleanup they would point at freed
    // items.
    for (engine::MenuItemSprite* button : buttons_)
        button->removeFromParentAndCleanup(true);
    buttons_.clear();
    levels_.clear();
    removeAllChildrenWithCleanup(true);
}

bool maplv::init() {
    if (!FormPopup::init()) return false;
    // The map takes no taps until it is built.
    enabled_ = false;
    engine::RefPtr<engine::Sprite> mask = getSprite(kMaskTag, "bgmask.png", 400.f, 240.f);
    mask->setOpacity(0);
    addChild(mask);
    engine::RefPtr<engine::Sprite> panel = getSprite(kPanelTag, "maplv.png", 400.f, 240.f);
    // Scale 0 here and opacity 0 on the mask keep both unseen at first; setPlayer calls openPopup
    // once the contents are in place.
    panel->setScale(0.f);
    addChild(panel);
    panel_ = panel.get();
    return true;
}

void maplv::setPlayer(PlayerClass* player) {
    FormPopup::setPlayer(player);
    // panel_ is set by init, so init must have succeeded before a player is handed over.
    if (player_ == nullptr || player_->monphai == nullptr || panel_ == nullptr) {
        engine::logError("maplv: no sect in play; the stage map stays empty");
        return;
    }
    if (player_->showAds) InterfaceJNI::showInterstitialAd();

    auto close = engine::Menu::create();
    close->setPosition(0.f, 0.f);
    if (auto item = engine::MenuItemSprite::create(engine::Sprite::createWithSpriteFrameName("close.png"),
                                                   nullptr, [this](engine::Ref*) { menuCloseCallback(); })) {
        item->setPosition(760.f, 440.f);
        close->addItem(item, 0, kCloseItemTag);
    }
    closeMenu_ = close.get();
    panel_->addChild(close, kMenuZ, kCloseMenuTag);

    // Comes before setEnable, which switches the stage menu that openList creates.
    openList();
    setEnable(true);
    openPopup();
}

void maplv::openList() {
    const int progress = player_->monphai->lvplay;
    for (int i = 0; i < battle::kChapterStars; ++i) {
        const ChapterStar& at = kChapterStars[i];
        // The stars share one tag, so a look-up by tag can't tell them apart.
        auto star = getSprite(
            kChapterStarTag, battle::chapterStarLit(i, progress) ? "mvstar1.png" : "mvstar0.png", at.x, at.y);
        star->setRotation(at.rotation);
        star->setScale(at.scale);
        panel_->addChild(star);
    }

    // The file name is built from the sect's id, so sects don't share level progress.
    const std::string save = GameFiles::slotFileName(GameFiles::kLevelSave, player_->monphai->id);
    pugi::xml_document doc = GameFiles::loadOrCreate(save, GameFiles::kLevelFile);
    std::vector<engine::RefPtr<LevelObject>> rows = GameFiles::readLevels(doc);
    translations::apply(rows);

    auto stages = engine::Menu::create();
    stages->setPosition(0.f, 0.f);
    // Stage numbers are counted from the chapter's first stage, not taken from the file.
    int stage = battle::chapterFirstStage(progress);
    std::size_t index = 0;
    char text[50];
    for (pugi::xml_node row : GameFiles::rows(doc, GameFiles::kLevelRoot)) {
        // The same row is needed in two forms: the LevelObject for its data and the XML node for
        // its place on the map. index moves on before any `continue`, so a skipped row doesn't
        // shift the pairing.
        engine::RefPtr<LevelObject> level = index < rows.size() ? rows[index] : nullptr;
        ++index;
        if (!level || !battle::stageListed(stage, progress)) continue;
        // The row's own number is replaced by the running stage, so the same rows can serve
        // different chapters. If the first stage were 11, the first three rows would become stages
        // 11, 12 and 13.
        level->id = stage;
        level->lvr = stage;
        std::snprintf(text, sizeof text, "mapgo%d.png", level->type);
        level->setPro(text, 0, 0);
        auto button = engine::MenuItemSprite::create(level, nullptr, [this](engine::Ref* sender) {
            menuMapCallback(dynamic_cast<engine::MenuItemSprite*>(sender));
        });
        if (!button) continue;
        // The file measures y downwards from 500, so __y = 120 puts the button at 380. pugixml
        // reads a missing attribute as 0.
        button->setPosition(static_cast<float>(row.attribute("__x").as_int()),
                            500.f - static_cast<float>(row.attribute("__y").as_int()));
        std::snprintf(text, sizeof text, "%d", stage);
        if (auto label = engine::LabelBMFont::create(text, "font_20_stroke.fnt")) {
            label->setPosition(62.f, 56.f);
            button->addChild(label, 10, kStageLabelTag);
        }
        if (battle::stageHoldsNext(stage, progress)) {
            const engine::Size size = button->getContentSize();
            auto marker = getSprite(kMarkerTag, "mapgo.png", size.width / 2.f, size.height / 2.f);
            // Two endless actions run side by side: a pulse between 0.7 and full size every 1.8
            // seconds, and a quarter turn every 0.7, a full turn in 2.8.
            marker->runAction(engine::RepeatForever::create(engine::Sequence::create(
                {engine::ScaleTo::create(0.9f, 0.7f), engine::ScaleTo::create(0.9f, 1.f)})));
            marker->runAction(engine::RepeatForever::create(engine::RotateBy::create(0.7f, 90.f)));
            button->addChild(marker, 5);
        }
        // The stage number is also the item's tag. Both lists grow here, after the last
        // `continue`, so they keep equal length; stage rises only for a row that got its button.
        stages->addItem(button, 0, stage);
        levels_.push_back(level);
        buttons_.push_back(button.get());
        ++stage;
    }
    stageMenu_ = stages.get();
    panel_->addChild(stages, kMenuZ, kStageMenuTag);
}

void maplv::setEnable(bool on) {
    FormPopup::setEnable(on);
    // The menus are null until setPlayer has built them, so an earlier call must pass over them.
    if (closeMenu_ != nullptr) closeMenu_->setEnabled(on);
    if (stageMenu_ != nullptr) stageMenu_->setEnabled(on);
}

void maplv::keyBackClicked() {
    // The key acts on whichever layer is in front: the map while it is enabled, otherwise the open
    // panel. If the panel's menu is disabled, the press is dropped.
    if (enabled_) {
        menuCloseCallback();
        return;
    }
    if (LevelView* view = getLevelView())
        if (view->getMenu() != nullptr && view->getMenu()->isEnabled()) view->menuCloseCallback();
}

engine::MenuItemSprite* maplv::getStageButton(int stage) const {
    for (std::size_t i = 0; i < levels_.size(); ++i)
        if (levels_[i]->id == stage) return buttons_[i];
    return nullptr;
}

LevelView* maplv::getLevelView() const {
    return getChildByTag<LevelView>(kLevelViewTag);
}

void maplv::menuMapCallback(engine::MenuItemSprite* button) {
    // enabled_ is off while a panel is open, so a second tap can't stack another one under the
    // same tag.
    if (!enabled_ || button == nullptr) return;
    click();
    LevelObject* level = nullptr;
    // Finds the stage by the button's index, relying on the two lists being filled together.
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i] == button) level = levels_[i].get();
    if (level == nullptr) return;
    setEnable(false);
    // The back key stays on for the panel, which closes with it.
    setKeypadEnabled(true);
    engine::RefPtr<LevelView> view = LevelView::create();
    if (!view) {
        setEnable(true);
        return;
    }
    view->setDelegate(this);
    view->setPlayer(player_);
    // setPro builds the panel, so the delegate and the player are set first.
    view->setPro(level);
    addChild(view, kLevelViewZ, kLevelViewTag);
}

void maplv::actionDelegate(int code, int) {
    if (delegate_ == nullptr || player_ == nullptr) return;
    // The controller removes this screen when a sub-level was chosen.
    removeChildByTag(kLevelViewTag, true);
    click();
    if (code == LevelView::kChosen) {
        // playMode and mapId are set before the team screen is opened, so they are in place when
        // it starts. The map follows from selectId, which the panel fixed when the sub-level was
        // chosen.
        player_->playMode = 0;
        player_->mapId = PlayerClass::stageMapOf(player_->selectId);
        setKeypadEnabled(false);
        delegate_->changeModel(screen::kTeam, 0);
        // Comes last because it removes this screen; nothing of the object may be used after it.
        delegate_->removeModel(screen::kMaplv, true, false);
        return;
    }
    // Reached when the panel was closed without a choice; the map takes taps again.
    setEnable(true);
}

namespace {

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

} // namespace

void maplv::describe(nlohmann::json& state) const {
    // Without a player the caller's state gets no "stageMap" entry; without a sect the entry is
    // written with progress 0.
    if (player_ == nullptr) return;
    const int progress = player_->monphai ? player_->monphai->lvplay : 0;
    nlohmann::json j = {{"lvplay", progress}, {"enabled", isEnable()}};
    int lit = 0;
    for (int star = 0; star < battle::kChapterStars; ++star)
        lit += battle::chapterStarLit(star, progress) ? 1 : 0;
    j["chapterStars"] = lit;
    nlohmann::json stages = nlohmann::json::array(), listed = nlohmann::json::array();
    for (const auto& level : getLevels()) {
        listed.push_back(level->id);
        stages.push_back({{"stage", level->id},
                          {"name", level->name},
                          {"type", level->type},
                          {"stars", {level->star1, level->star2, level->star3, level->star4}},
                          {"marked", battle::stageHoldsNext(level->id, progress)}});
    }
    j["listed"] = std::move(listed);
    j["stages"] = std::move(stages);
    // The sub-level states are worked out again from the progress, not read from the panel's
    // markers.
    if (const LevelView* view = getLevelView()) {
        nlohmann::json subLevels = nlohmann::json::array();
        for (int k = 1; k <= battle::kSubLevels; ++k)
            subLevels.push_back(subLevelName(battle::subLevelState(view->getStage(), k, progress)));
        const battle::StrengthLine& line = view->getStrengthLine();
        j["panel"] = {{"stage", view->getStage()},
                      {"subLevels", std::move(subLevels)},
                      {"weighs", view->getWeighedSubLevel()},
                      {"strength", line.team},
                      {"opponents", line.opponents},
                      {"outmatched", line.outmatched}};
    } else {
        // An explicit null, so the "panel" key is there whether or not a panel is open.
        j["panel"] = nlohmann::json();
    }
    state["stageMap"] = std::move(j);
}

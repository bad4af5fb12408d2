/*
 * Builds the ranking table and starts a ranking fight from the chosen row. setPlayer lays out
 * placeholders and a spinner; after a short delay updateBegin calls openList, which sorts the
 * rivals and the player's sect together, keeps the leaders, lets iniMyRank add neighbours if the
 * sect is not among them, and has viewRank draw the rows. Rows are AppObjects with borrowed
 * fields: price holds the rank and id 0 marks the player's sect. The sect's rank carries over from
 * one opening to the next, and its timetop governs the fight button, the timer line and the fight
 * itself.
 */
#include "game/city/toprank.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "engine/base/Log.h"
#include "engine/scene/Actions.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/Sprite.h"
#include "game/data/AppObject.h"
#include "game/data/FieldTable.h"
#include "game/data/GameFiles.h"
#include "game/data/Language.h"
#include "game/data/MPObject.h"
#include "game/data/PlayerClass.h"
#include "game/platform/InterfaceJNI.h"
#include "game/platform/Seams.h"
#include "game/rules/RankRules.h"
#include "game/shell/GameplayLayerDelegate.h"
#include "game/shell/ScreenIds.h"
#include "game/widgets/ListApp.h"
#include "game/widgets/ListHelpers.h"

namespace {

constexpr lang::Caption kTitle{"Hạng chiến", "Ranking"};
constexpr const char* kBeginKey = "toprank.begin";
constexpr const char* kSecondKey = "toprank.second";
constexpr int kRankingMode = 1;
constexpr int kRankingMap = 3;
// A name of this many bytes or fewer counts as not named yet.
constexpr std::size_t kShortName = 3;

// Text ids.
constexpr int kUnnamedText = 42;
constexpr int kLevelText = 43;
constexpr int kTimerText = 44;
constexpr int kRankText = 45;
constexpr int kWinsText = 46;
constexpr int kLossesText = 47;
constexpr int kFightText = 90;

const engine::Color3B kOwnColor{255, 0, 210};
const engine::Color3B kNeighbourColor{136, 136, 136};
const engine::Color3B kRecordColor{77, 164, 253};
const engine::Color3B kTimerColor{255, 0, 210};

constexpr float kDetailLeft = 60.f;
constexpr float kTimerLeft = 45.f;
constexpr float kTimerY = 145.f;

// A row of the rivals or the neighbours file as a table entry, its numbers held to the game's
// ranges like every other file's (a level or experience near the int limit would overflow the
// percentage and the fight's strength): type in gold, lv, win, lost and exp in upc1..upc4.
engine::RefPtr<AppObject> entryOf(pugi::xml_node row, int number, const NameClass& names) {
    auto entry = AppObject::create();
    fields::read(*entry, fields::rivalTable(), row, "the ranking file", number);
    entry->name = names.shown(entry->name);
    return entry;
}

// Stable, so rows of equal standing keep their order. openList adds the player's row last, which
// puts it behind a rival with the same standing.
void sortRows(std::vector<engine::RefPtr<AppObject>>& rows) {
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return ranking::rankedBefore(*a, *b); });
}

} // namespace

bool toprank::init() {
    if (!FormPopup::init()) return false;
    if (!buildFrame("bgform.png", lang::pick(kTitle), engine::Vec2{160.f, 410.f})) return false;
    addPopupGlow(engine::Vec2{155.f, 245.f});
    list_ = ListApp::addToForm(panel_, this);
    return true;
}

void toprank::setPlayer(PlayerClass* player) {
    FormPopup::setPlayer(player);
    if (player_ == nullptr || panel_ == nullptr) return;
    if (player_->showAds) InterfaceJNI::showInterstitialAd();

    buildMenu(kMenuTag);
    fightItem_ = addButton(kFightItemTag, "btnormal.png", "btnormal_dis.png", engine::Vec2{155.f, 70.f},
                           [this] { menuRenCallback(); });
    if (fightItem_ != nullptr) {
        addLabel(fightItem_, getText(kFightText), engine::Vec2{75.f, 35.f}, 10);
        fightItem_->setEnabled(false);
    }
    addCloseButton(kCloseItemTag);

    if (engine::LabelBMFont* name = addLabelLeft(panel_, "...", engine::Vec2{100.f, 356.f}, 5, kNameTag))
        name->setColor(kGreen);
    // The dots stand in until opentoprank fills the lines, which it finds by their tags.
    addLabelLeft(panel_, "...", engine::Vec2{kDetailLeft, 320.f}, kLabelZ, kLevelTag);
    addLabelLeft(panel_, "...", engine::Vec2{kDetailLeft, 285.f}, kLabelZ, kRankTag);
    for (auto [tag, y] : {std::pair{kWinsTag, 250.f}, std::pair{kLossesTag, 215.f}})
        if (engine::LabelBMFont* line =
                addLabelLeft(panel_, "...", engine::Vec2{kDetailLeft, y}, kLabelZ, tag))
            line->setColor(kRecordColor);
    timer_ = addLabel(panel_, " ", engine::Vec2{160.f, kTimerY}, 5, kTimerTag);
    if (timer_ != nullptr) timer_->setColor(kTimerColor);

    if (auto spinner = getSprite(kSpinnerTag, "mvball.png", 480.f, 250.f)) {
        spinner->runAction(engine::RepeatForever::create(engine::RotateBy::create(0.8f, -90.f)));
        panel_->addChild(spinner, 0, kSpinnerTag);
    }
    // The table is built a moment later, behind the spinner.
    scheduleOnce([this](float) { updateBegin(); }, 1.2f + 2.f * randomUnit(), kBeginKey);
    openPopup();
}

// Runs 1.2 to 3.2 seconds after setPlayer; a random 0.5 gives 2.2.
void toprank::updateBegin() {
    if (panel_ != nullptr) panel_->removeChildByTag(kSpinnerTag, true);
    // Has to come before openList, which may schedule the one-second timer; clearing afterwards
    // would stop that timer.
    unscheduleAllSelectors();
    setKeypadEnabled(true);
    openList();
}

// Needs player_ and its sect to be set; openList checks both before this is reached.
engine::RefPtr<AppObject> toprank::ownRow() {
    const MPObject& sect = *player_->monphai;
    auto own = AppObject::create();
    own->id = 0;
    // Counts bytes, not letters: "abc" with 3 shows the unnamed text, "abcd" shows as it is. An
    // accented letter takes two or more bytes in UTF-8.
    own->name = sect.name.size() > kShortName ? sect.name : getText(kUnnamedText);
    own->gold = 1;
    own->upc1 = sect.lv;
    own->upc2 = sect.win;
    own->upc3 = sect.lost;
    own->upc4 = sect.exp;
    return own;
}

// --- the table ----------------------------------------------------------------------------------

void toprank::openList() {
    if (list_ == nullptr || player_ == nullptr || player_->monphai == nullptr) return;
    MPObject& sect = *player_->monphai;
    auto& rows = list_->rows;
    rows.clear();

    // The rivals as loading left them; before any launch has grown them, the shipped rows.
    pugi::xml_document rivals = GameFiles::loadSave(GameFiles::kRivalSave);
    if (!rivals.document_element()) rivals = GameFiles::loadContent(GameFiles::kRivalFile);
    int number = 0;
    for (pugi::xml_node row : GameFiles::rows(rivals, GameFiles::kTopRoot))
        rows.push_back(entryOf(row, ++number, names_));
    rows.push_back(ownRow());

    sortRows(rows);
    // The cut can remove the player's own row, and a missing row is what marks the sect as outside
    // the leaders.
    if (rows.size() > static_cast<std::size_t>(ranking::kLeaders))
        rows.resize(static_cast<std::size_t>(ranking::kLeaders));

    // A rank among the leaders is forgotten here and given back by the loop below if the sect's
    // row is still there. A sect that was 1st and has dropped out stays at 0 and gets new
    // neighbours; a rank beyond the leaders is kept.
    if (sect.rank <= ranking::kLeaders) sect.rank = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i]->price = static_cast<int>(i) + 1;
        if (rows[i]->id == 0) sect.rank = rows[i]->price;
    }
    // Outside the leaders: new neighbours when the sect has just dropped out or was never ranked,
    // and again every fourth launch.
    if (sect.rank == 0)
        iniMyRank(true);
    else if (sect.rank > ranking::kLeaders)
        iniMyRank(player_->loginCount % 4 == 0);

    viewRank();
    if (!rows.empty()) opentoprank(rows.front().get());
    list_->setPro();

    now_ = unixNow();
    // The timer runs while a pause is left; without one opentoprank has already set the button.
    if (now_ < sect.timetop) schedule([this](float) { updateSecond(); }, 1.0f, kSecondKey);
    showTimer();
}

// Adds the neighbours below the leaders. With regenerate it estimates a new rank for the sect and
// rewrites every row of the neighbours' file; otherwise it takes the saved rows and numbers them
// from the rank the sect already has.
void toprank::iniMyRank(bool regenerate) {
    if (list_ == nullptr || delegate_ == nullptr) return;
    MPObject& sect = *player_->monphai;
    auto& rows = list_->rows;
    ranking::Standing own{sect.lv, sect.exp, sect.win, sect.lost};
    ranking::Standing last = own;
    if (!rows.empty()) {
        const AppObject& tail = *rows.back();
        // The weakest leader, reordered from the row's fields: Standing takes lv, exp, win, lost,
        // and the row keeps them in upc1, upc4, upc2, upc3.
        last = {tail.upc1, tail.upc4, tail.upc2, tail.upc3};
    }
    // The estimate starts from the level gap to the last leader: level 20 against the sect's 12
    // passes 8.
    if (regenerate) sect.rank = ranking::estimatedRank(last.lv - sect.lv, randomUnit());

    pugi::xml_document doc = GameFiles::loadOrCreate(GameFiles::kNeighbourSave, GameFiles::kNeighbourFile);
    std::vector<engine::RefPtr<AppObject>> neighbours;
    int step = 0;
    int number = 0;
    const std::string unnamed = getText(kUnnamedText);
    for (pugi::xml_node row : GameFiles::rows(doc, GameFiles::kTopRoot)) {
        ++number;
        if (regenerate) {
            const ranking::Neighbour n =
                ranking::makeNeighbour(own, last, step, names_.getNameForKey(row.attribute("id").as_int()),
                                       unnamed, randomUnit, [this](int lv) { return delegate_->getExp(lv); });
            // In pugixml set_value on an attribute the row lacks does nothing, so each row in the
            // file must already carry all six.
            row.attribute("name").set_value(n.name.c_str());
            row.attribute("type").set_value(n.type);
            row.attribute("lv").set_value(n.lv);
            row.attribute("exp").set_value(n.exp);
            row.attribute("win").set_value(n.win);
            row.attribute("lost").set_value(n.lost);
        }
        // New values are read back from the row, so they pass the same range limits as saved ones.
        neighbours.push_back(entryOf(row, number, names_));
    }
    // A failed save is logged and no more; the rows in memory are still shown.
    if (regenerate && !GameFiles::saveDocument(doc, GameFiles::kNeighbourSave))
        engine::logWarning("toprank: the neighbours could not be saved");

    sortRows(neighbours);
    for (std::size_t i = 0; i < neighbours.size(); ++i) {
        neighbours[i]->price = ranking::neighbourRank(sect.rank, static_cast<int>(i));
        rows.push_back(neighbours[i]);
    }
    // Below this level the sect's rank is still set, but its row is left out of the list.
    if (sect.lv >= ranking::kOwnRowLevel) {
        engine::RefPtr<AppObject> mine = ownRow();
        mine->price = sect.rank;
        rows.push_back(mine);
    }
}

void toprank::viewRank() {
    if (list_ == nullptr || delegate_ == nullptr) return;
    for (const engine::RefPtr<AppObject>& row : list_->rows) {
        AppObject& entry = *row;
        entry.removeAllChildrenWithCleanup(true);
        entry.setPro("mvlist.png", 0, 0);
        // Ranks 1 to 3 have pictures of their own; rank 4 and beyond use mvtop0.png.
        std::snprintf(buffer_, sizeof buffer_, "mvtop%d.png",
                      entry.price >= 1 && entry.price <= 3 ? entry.price : 0);
        if (auto badge = widgets::frameSprite(-1, buffer_, 40.f, 40.f)) entry.addChild(badge, 5);

        auto name = widgets::makeLabel(entry.name);
        // A level without experience to gain shows 0 %.
        const int need = delegate_->getExp(entry.upc1);
        // The part in brackets is the share of the needed experience, cut to a whole number: 150
        // of 400 shows 37%. The product is taken in 64 bits because 30000000 * 100 would not fit a
        // 32-bit int.
        std::snprintf(buffer_, sizeof buffer_, "%s %d (%d%c)", getText(kLevelText).c_str(), entry.upc1,
                      need > 0 ? static_cast<int>(static_cast<std::int64_t>(entry.upc4) * 100 / need) : 0,
                      '%');
        auto level = widgets::makeLabel(buffer_);
        std::snprintf(buffer_, sizeof buffer_, "%d", entry.price);
        auto rank = widgets::makeLabel(buffer_);
        if (!name || !level || !rank) continue;
        // The row's texts keep left of the cloud scroll at its right end (from x 310), a rank of
        // three digits or more included.
        name->setMaxWidth(175.f);
        level->setMaxWidth(175.f);
        rank->setMaxWidth(44.f);
        widgets::placeLeft(name.get(), 80.f, 60.f);
        widgets::placeLeft(level.get(), 80.f, 30.f);
        rank->setPosition(282.f, 45.f);
        rank->setColor(kGreen);
        // Tested before the neighbours' colour, because the player's own row can lie beyond the
        // leaders too. The star follows the name: a width of 120 puts it at x 220.
        if (entry.id == 0) {
            for (engine::LabelBMFont* label : {name.get(), level.get(), rank.get()})
                label->setColor(kOwnColor);
            if (auto star =
                    widgets::frameSprite(-1, "mvstar1_small.png", name->getContentSize().width + 100.f, 58.f))
                entry.addChild(star, 5);
        } else if (entry.price > ranking::kLeaders) {
            for (engine::LabelBMFont* label : {name.get(), level.get(), rank.get()})
                label->setColor(kNeighbourColor);
        }
        entry.addChild(name, 5, kRowNameTag);
        entry.addChild(level, 5, kRowLevelTag);
        entry.addChild(rank, 5, kRowRankTag);
    }
}

// --- the left-hand details ----------------------------------------------------------------------

void toprank::actionDelegate(int, int) {
    // The arguments are not needed: the list itself knows the selected row, and opentoprank
    // ignores a null.
    if (list_ != nullptr) opentoprank(list_->getSelected());
}

void toprank::opentoprank(AppObject* entry) {
    if (entry == nullptr || player_ == nullptr || player_->monphai == nullptr || panel_ == nullptr) return;
    now_ = unixNow();
    // Checked each time a row is shown, with a fresh clock, because the pause may have ended since
    // the last one.
    if (fightItem_ != nullptr) fightItem_->setEnabled(ranking::fightReady(player_->monphai->timetop, now_));
    widgets::setTextLeft(panel_->getChildByTag<engine::LabelBMFont>(kNameTag), entry->name, 100.f, 356.f);
    const std::pair<int, int> lines[] = {{kLevelText, entry->upc1},
                                         {kRankText, entry->price},
                                         {kWinsText, entry->upc2},
                                         {kLossesText, entry->upc3}};
    const int tags[] = {kLevelTag, kRankTag, kWinsTag, kLossesTag};
    const float ys[] = {320.f, 285.f, 250.f, 215.f};
    // lines, tags and ys belong together by index. The heights repeat those in setPlayer, so a
    // line moved there has to be moved here too.
    for (int i = 0; i < 4; ++i)
        widgets::setTextLeft(panel_->getChildByTag<engine::LabelBMFont>(tags[i]),
                             widgets::valueLine(getText(lines[i].first), lines[i].second), kDetailLeft,
                             ys[i]);
}

// Uses now_ as the caller left it, so now_ has to be refreshed first. Once it reaches timetop the
// line becomes empty.
void toprank::showTimer() {
    if (timer_ == nullptr || player_ == nullptr || player_->monphai == nullptr) return;
    const unsigned timetop = player_->monphai->timetop;
    widgets::setTextLeft(timer_,
                         now_ < timetop ? ranking::fightTimer(getText(kTimerText), timetop, now_) : "",
                         kTimerLeft, kTimerY);
}

void toprank::updateSecond() {
    if (player_ == nullptr || player_->monphai == nullptr) return;
    now_ = unixNow();
    if (!ranking::fightReady(player_->monphai->timetop, now_)) {
        showTimer();
        return;
    }
    unscheduleAllSelectors();
    showTimer();
    if (fightItem_ != nullptr) fightItem_->setEnabled(true);
}

// --- the fight ----------------------------------------------------------------------------------

void toprank::menuRenCallback() {
    if (!enabled_ || delegate_ == nullptr || player_ == nullptr || player_->monphai == nullptr) return;
    AppObject* chosen = list_ != nullptr ? list_->getSelected() : nullptr;
    // The button waits for the pause and for a row; a call that still arrives starts nothing.
    if (chosen == nullptr) {
        refuse("no row is chosen");
        return;
    }
    // Asks the clock again, since now_ dates from the last selection or timer step.
    if (!ranking::fightReady(player_->monphai->timetop, unixNow())) {
        refuse("the next ranking fight is not due yet");
        return;
    }
    enabled_ = false;
    click();
    player_->playMode = kRankingMode;
    // The fight is set up through the player before the team screen opens. selectId carries the
    // chosen row's level here, not its id.
    player_->selectId = chosen->upc1;
    player_->mapId = kRankingMap;
    delegate_->changeModel(screen::kTeam, 0);
    delegate_->removeModel(screen::kRank, true, false);
}

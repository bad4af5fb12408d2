#include "Catalog.h"

#include "GroundArt.h"
#include "IconArt.h"
#include "SceneryArt.h"
#include "UiArt.h"
#include "game/data/AssetCatalogue.h"

#include <cstdio>
#include <memory>

namespace assetgen {

namespace {
// The pattern must hold exactly one int conversion. Text beyond 63 characters would be cut, so
// long paths need a larger buffer.
std::string numbered(const char* pattern, int a) {
    char buf[64];
    std::snprintf(buf, sizeof buf, pattern, a);
    return buf;
}
// Takes two numbers in pattern order: 2 and 3 turn npc%d_%d.png into npc2_3.png.
std::string numbered(const char* pattern, int a, int b) {
    char buf[64];
    std::snprintf(buf, sizeof buf, pattern, a, b);
    return buf;
}
} // namespace

void Catalog::add(const std::string& plist, const std::string& name, int w, int h, const DrawFn& draw) {
    Sheet* sheet = nullptr;
    for (auto& s : sheets_)
        if (s.plist == plist) sheet = &s;
    if (!sheet) {
        sheets_.push_back({plist, {}});
        sheet = &sheets_.back();
    }
    auto canvas = std::make_shared<Canvas>(w, h);
    cairo_save(canvas->cr());
    draw(canvas->cr(), w, h);
    cairo_restore(canvas->cr());
    sheet->frames.push_back({name, canvas, {}});
}

void Catalog::build() {
    // Lets build run again without adding every frame a second time.
    sheets_.clear();
    addLogo();
    addPlayer();
    addBg();
    addForm();
    addMap();
    addMapLv();
    addMapPlay();
    addHeroes();
    addItems();
    addSprites();
    addNpc();
}

// Only what the loading screen alone shows: the atlas is removed when loading ends.
void Catalog::addLogo() {
    // Pictures that carry words have an English twin named "<name>_en.png" (game/data/Language.h).
    for (const bool english : {false, true})
        add(catalogue::kLogoAtlas, english ? "devororido_en.png" : "devororido.png", 220, 64,
            [english](cairo_t* cr, int w, int h) { UiArt::credit(cr, w, h, english); });
}

// Door, loading bar and logo are used again by the door transition, so they live here; so do the
// menu buttons, which the main menu and slot screen show after loading.
void Catalog::addPlayer() {
    const std::string a = catalogue::kPlayerAtlas;
    add(a, "door1.png", 800, 240, [](cairo_t* cr, int w, int h) { UiArt::door(cr, w, h, true); });
    add(a, "door2.png", 800, 240, [](cairo_t* cr, int w, int h) { UiArt::door(cr, w, h, false); });
    add(a, "logoload3.png", 580, 40, UiArt::barTrough);
    add(a, "logoload1.png", 580, 40, UiArt::barCap);
    add(a, "logoload2.png", 548, 20, UiArt::barFill);
    for (const bool english : {false, true})
        add(a, english ? "logo_en.png" : "logo.png", 440, 210,
            [english](cairo_t* cr, int w, int h) { UiArt::logo(cr, w, h, english); });
    add(a, "btplay.png", 140, 136, UiArt::playButton);
    add(a, "btmenu.png", 90, 84, UiArt::menuButton);
    for (int i = 1; i <= 4; ++i)
        add(a, numbered("icon%d.png", i), i == 1 ? 76 : 52, i == 1 ? 76 : 52,
            [i](cairo_t* cr, int w, int h) { UiArt::menuIcon(cr, w, h, i); });
    add(a, "langvi.png", 58, 58, [](cairo_t* cr, int w, int h) { UiArt::languageButton(cr, w, h, false); });
    add(a, "langen.png", 58, 58, [](cairo_t* cr, int w, int h) { UiArt::languageButton(cr, w, h, true); });
    add(a, "btselect.png", 160, 160, [](cairo_t* cr, int w, int h) { UiArt::slotButton(cr, w, h, false); });
    add(a, "btselect_dis.png", 160, 160,
        [](cairo_t* cr, int w, int h) { UiArt::slotButton(cr, w, h, true); });
}

void Catalog::addBg() {
    const std::string a = catalogue::kBgAtlas;
    add(a, "bgmask.png", 800, 480, UiArt::mask);
    add(a, "bgform.png", 720, 440, UiArt::formPanel);
    add(a, "bgitem.png", 450, 270, UiArt::itemPanel);
    add(a, "bghero.png", 250, 290, UiArt::heroBackdrop);
    add(a, "bghero_eff.png", 300, 300, UiArt::glow);
    add(a, "mvtitle.png", 248, 90, UiArt::titlePlate);
    add(a, "mvtxt.png", 40, 36, UiArt::textField);
    add(a, "mvviewtip.png", 70, 62, UiArt::tip);
    add(a, "cardwin.png", 320, 320, UiArt::burst);
    for (const bool english : {false, true}) {
        add(a, english ? "gochienthang_en.png" : "gochienthang.png", 420, 120,
            [english](cairo_t* cr, int w, int h) { UiArt::banner(cr, w, h, true, english); });
        add(a, english ? "gothatbai_en.png" : "gothatbai.png", 420, 120,
            [english](cairo_t* cr, int w, int h) { UiArt::banner(cr, w, h, false, english); });
    }
}

void Catalog::addForm() {
    const std::string a = catalogue::kFormAtlas;
    add(a, "btnormal.png", 150, 76, [](cairo_t* cr, int w, int h) { UiArt::wideButton(cr, w, h, false); });
    add(a, "btnormal_dis.png", 150, 76, [](cairo_t* cr, int w, int h) { UiArt::wideButton(cr, w, h, true); });
    add(a, "btsmall.png", 120, 60, UiArt::smallButton);
    add(a, "bttab.png", 54, 64, [](cairo_t* cr, int w, int h) { UiArt::tab(cr, w, h, true); });
    add(a, "bttab_dis.png", 54, 64, [](cairo_t* cr, int w, int h) { UiArt::tab(cr, w, h, false); });
    add(a, "mvlist.png", 356, 78, [](cairo_t* cr, int w, int h) { UiArt::listRow(cr, w, h, false); });
    add(a, "mvlist_dis.png", 356, 78, [](cairo_t* cr, int w, int h) { UiArt::listRow(cr, w, h, true); });
    add(a, "mvitem.png", 75, 75, [](cairo_t* cr, int w, int h) { UiArt::itemCell(cr, w, h, false); });
    add(a, "mvitem_select.png", 75, 75, [](cairo_t* cr, int w, int h) { UiArt::itemCell(cr, w, h, true); });
    for (int i = 0; i <= 3; ++i)
        add(a, numbered("mvtop%d.png", i), 58, 58,
            [i](cairo_t* cr, int w, int h) { UiArt::rankBadge(cr, w, h, i); });
    add(a, "mvball.png", 56, 56, UiArt::spinner);
    add(a, "btpause.png", 58, 58, UiArt::pauseButton);
    // The close and sound buttons sit on the pop-ups over the city and the battle, so they go on
    // the city's page with the panels they close rather than the menu's.
    add(a, "sound0.png", 58, 58, [](cairo_t* cr, int w, int h) { UiArt::soundButton(cr, w, h, false); });
    add(a, "sound1.png", 58, 58, [](cairo_t* cr, int w, int h) { UiArt::soundButton(cr, w, h, true); });
    add(a, "close.png", 58, 58, UiArt::closeButton);
    add(a, "btadd.png", 38, 38, UiArt::addButton);
    // 4 and 6 are only tab icons; 3 is both the city's menu button and the first tab's icon, so it
    // stays small enough for the 54-point tab.
    for (int i : {2, 3, 4, 6, 7, 8, 9}) {
        const int side = i == 4 || i == 6 ? 48 : (i == 3 ? 56 : 72);
        add(a, numbered("btoption%d.png", i), side, side,
            [i](cairo_t* cr, int w, int h) { UiArt::optionButton(cr, w, h, i, false); });
    }
    add(a, "btoption9_dis.png", 72, 72,
        [](cairo_t* cr, int w, int h) { UiArt::optionButton(cr, w, h, 9, true); });
}

void Catalog::addMap() {
    const std::string a = catalogue::kCityAtlas;
    add(a, "mapcity.png", 800, 480, SceneryArt::cityMap);
    for (int k = 1; k <= 6; ++k)
        add(a, numbered("mapstatic%d.png", k), 130, 112,
            [k](cairo_t* cr, int w, int h) { SceneryArt::place(cr, w, h, k, false); });
    for (int k : {1, 5, 6})
        add(a, numbered("mapstatic%d_dis.png", k), 130, 112,
            [k](cairo_t* cr, int w, int h) { SceneryArt::place(cr, w, h, k, true); });
    add(a, "cloud1.png", 280, 120, SceneryArt::cloud);
    add(a, "mapgo1_dis.png", 64, 34, SceneryArt::spawnMark);
    add(a, "mapgo2_dis.png", 96, 64, SceneryArt::emptyPlot);
}

// The stage map: its panel, the stage buttons by stage type and the markers on them.
void Catalog::addMapLv() {
    const std::string a = catalogue::kStageMapAtlas;
    add(a, "maplv.png", 800, 480, SceneryArt::stageMap);
    add(a, "mapgo.png", 96, 96, SceneryArt::nextRing);
    for (int t = 1; t <= SceneryArt::kStageTypes; ++t)
        add(a, numbered("mapgo%d.png", t), 72, 72,
            [t](cairo_t* cr, int w, int h) { SceneryArt::stageIcon(cr, w, h, t); });
    add(a, "mvstar0.png", 56, 56, [](cairo_t* cr, int w, int h) { UiArt::starIcon(cr, w, h, false); });
    add(a, "mvstar1.png", 56, 56, [](cairo_t* cr, int w, int h) { UiArt::starIcon(cr, w, h, true); });
    add(a, "mvstar0_small.png", 28, 28, [](cairo_t* cr, int w, int h) { UiArt::starIcon(cr, w, h, false); });
    add(a, "mvstar1_small.png", 28, 28, [](cairo_t* cr, int w, int h) { UiArt::starIcon(cr, w, h, true); });
    add(a, "mvstatus1.png", 60, 60, UiArt::doneSeal);
    add(a, "icon1lock.png", 50, 54, UiArt::lock);
    add(a, "icon5.png", 60, 60, UiArt::giftBox);
}

// Each battle ground in an atlas of its own, which the battle loads and unloads.
void Catalog::addMapPlay() {
    for (int k = 0; k < catalogue::kGrounds; ++k)
        add(catalogue::groundAtlas(k), catalogue::groundPicture(k), 1600, 960,
            [k](cairo_t* cr, int w, int h) { GroundArt::draw(cr, w, h, k); });
}

void Catalog::addHeroes() {
    const std::string a = catalogue::kHeroAtlas;
    // The portraits sit in the same cells as the item icons (the hero strip, the cards, the
    // line-up), so they share the interface's page; the element icons stay with the units.
    for (int id = 1; id <= IconArt::kHeroes; ++id)
        add(catalogue::kItemAtlas, numbered("heroicon%d.png", id), 66, 66,
            [id](cairo_t* cr, int w, int h) { IconArt::hero(cr, w, h, id); });
    for (int e = 1; e <= 5; ++e)
        add(a, numbered("mvnh_%d.png", e), 36, 36,
            [e](cairo_t* cr, int w, int h) { IconArt::element(cr, w, h, e); });
}

void Catalog::addItems() {
    const std::string a = catalogue::kItemAtlas;
    for (int id = 1; id <= IconArt::kItems; ++id)
        add(a, numbered("itemicon%d.png", id), 64, 64,
            [id](cairo_t* cr, int w, int h) { IconArt::item(cr, w, h, id); });
    for (int t = 1; t <= 3; ++t)
        add(a, numbered("itemtype%d.png", t), 60, 60,
            [t](cairo_t* cr, int w, int h) { IconArt::itemType(cr, w, h, t); });
    for (int k = 1; k <= 4; ++k) {
        add(a, numbered("kmicon%d.png", k), 70, 70,
            [k](cairo_t* cr, int w, int h) { IconArt::gemSlot(cr, w, h, k, false); });
        add(a, numbered("kmicon%d_dis.png", k), 70, 70,
            [k](cairo_t* cr, int w, int h) { IconArt::gemSlot(cr, w, h, k, true); });
    }
}

void Catalog::addSprites() {
    const std::string a = catalogue::kSpriteAtlas;
    add(a, "mvherostand.png", 110, 80, [](cairo_t* cr, int w, int h) { UiArt::standDisc(cr, w, h, true); });
    add(a, "mvmonterstand.png", 110, 80,
        [](cairo_t* cr, int w, int h) { UiArt::standDisc(cr, w, h, false); });
    add(a, "mvherohpct.png", 66, 12, UiArt::hpFrame);
    add(a, "mvherohp.png", 60, 7, [](cairo_t* cr, int w, int h) {
        UiArt::bar(cr, w, h, {0.25, 0.85, 0.35});
    });
    add(a, "mvmonterhp.png", 60, 7, [](cairo_t* cr, int w, int h) {
        UiArt::bar(cr, w, h, {0.92, 0.22, 0.18});
    });
    // The top bar's counters and icons are drawn among the interface's panels and labels, so they
    // go on its page; what is drawn on every unit stays here, with the armatures.
    const std::string bar = catalogue::kFormAtlas;
    add(bar, "mvexpct.png", 150, 30, UiArt::counterFrame);
    add(bar, "mvexp.png", 142, 18, [](cairo_t* cr, int w, int h) {
        UiArt::bar(cr, w, h, {0.98, 0.78, 0.25});
    });
    add(bar, "mvlevel.png", 42, 42, UiArt::levelBadge);
    add(bar, "mvgold.png", 40, 40, UiArt::goldIcon);
    add(bar, "mvmoney.png", 40, 40, UiArt::moneyIcon);
    add(bar, "mveat.png", 40, 40, UiArt::scoreIcon);
    add(bar, "mvexpall.png", 50, 50, UiArt::expIcon);
}

// City buildings (four animation frames each), the trees on the plots and the tree icons.
void Catalog::addNpc() {
    constexpr int kBuildingW = 104, kBuildingH = 117;
    const std::string a = catalogue::kNpcAtlas;
    for (int k = 1; k <= SceneryArt::kBuildings; ++k)
        for (int f = 1; f <= 4; ++f)
            add(a, numbered("npc%d_%d.png", k, f), kBuildingW, kBuildingH, [k, f](cairo_t* cr, int w, int h) {
                // The buildings are drawn on a 160 x 180 board and shrunk, so that the hub's five
                // buildings and their name banners fit the first view of the city.
                cairo_scale(cr, w / 160.0, h / 180.0);
                SceneryArt::building(cr, 160, 180, k, f);
            });
    for (int k = 1; k <= SceneryArt::kTrees; ++k)
        for (int s = 1; s <= 4; ++s)
            add(a, numbered("hero%d_%d.png", k, s), 84, 104,
                [k, s](cairo_t* cr, int w, int h) { SceneryArt::tree(cr, w, h, k, s); });
    for (int k = 1; k <= SceneryArt::kTrees; ++k)
        add(a, numbered("treeicon%d.png", k), 70, 70,
            [k](cairo_t* cr, int w, int h) { SceneryArt::treeIcon(cr, w, h, k); });
}

} // namespace assetgen

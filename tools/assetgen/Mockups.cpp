/*
 * Composes preview pictures from the finished frames and writes them as PNG files. It first
 * indexes the frames of the catalog and the armatures by name, then builds six sample screens
 * through Screen, which converts the y-up layout into cairo's y-down space. Parents are placed
 * first, and the corner that put returns positions their children; later calls paint over earlier
 * ones. Two further sheets, for the map grounds and the fonts, draw straight onto a canvas. A
 * shared flag carries the result from one block to the next.
 */
#include "Mockups.h"

#include "BitmapFont.h"
#include "Ink.h"
#include "game/data/AssetCatalogue.h"

#include <map>

namespace assetgen {

namespace {

// Places frames in design points (y up, 800 x 480) the way the engine does: position names the
// anchor point in the parent's space.
class Screen {
public:
    // Keeps a reference to the map, so the map and the canvases it points to must outlive the
    // screen. The black paint makes uncovered areas opaque.
    explicit Screen(const std::map<std::string, const Canvas*>& frames) : frames_(frames), canvas_(800, 480) {
        cairo_set_source_rgb(canvas_.cr(), 0, 0, 0);
        cairo_paint(canvas_.cr());
    }
    // Returns the lower-left corner of the placed frame in screen points, for children.
    std::pair<double, double> put(const std::string& name, double x, double y, double ax = 0.5,
                                  double ay = 0.5, double sx = 1, double sy = 1,
                                  std::pair<double, double> parent = {0, 0}) {
        // An unknown name draws nothing and yields the screen's lower left corner, so its children
        // are then placed from there.
        const auto it = frames_.find(name);
        if (it == frames_.end()) return {0, 0};
        const Canvas& c = *it->second;
        const double px = parent.first + x, py = parent.second + y;
        cairo_t* cr = canvas_.cr();
        cairo_save(cr);
        // Moves the origin to the anchor point, turning y up into y down: y 360 becomes 120 from
        // the top.
        cairo_translate(cr, px, 480 - py);
        cairo_scale(cr, sx, sy);
        // Runs after the scale, so the frame grows, shrinks or mirrors around its anchor and a
        // negative sx flips it in place. Image rows count from the top, hence 1 - ay: an ay of 0
        // shifts by the full height and stands the frame's bottom edge on the point.
        cairo_translate(cr, -ax * c.width(), -(1 - ay) * c.height());
        cairo_set_source_surface(cr, c.surface(), 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        // A 100 x 40 frame centred on (200, 260) returns (150, 240). The scale is not handed on to
        // children; the frames used as parents below are all placed at scale 1.
        return {px - ax * c.width() * sx, py - ay * c.height() * sy};
    }
    // The point is the centre of the text, measured from the parent's lower left corner like the
    // positions given to put.
    void label(const std::string& text, double x, double y, std::pair<double, double> parent = {0, 0},
               Color c = Ink::kWhite) {
        Ink::text(canvas_.cr(), Typeface::SansBold, 18, text, parent.first + x, 480 - (parent.second + y), c,
                  1.5);
    }
    bool save(const std::string& path) { return writeFile(path, canvas_.png()); }

private:
    const std::map<std::string, const Canvas*>& frames_;
    Canvas canvas_;
};

} // namespace

// Returns true if the files were all written. After a failed write the && chain skips the later
// writes, though the blocks still compose their pictures.
bool Mockups::write(const std::string& dir, const Catalog& catalog, const Armatures& armatures) {
    // The pointers are borrowed from the catalog and the armatures, which keep ownership and must
    // stay unchanged while the previews are drawn.
    std::map<std::string, const Canvas*> frames;
    for (const auto& s : catalog.sheets())
        for (const auto& f : s.frames)
            frames[f.name] = f.canvas.get();
    // Runs after the sheets and assigns by name, so an armature frame replaces a sheet frame of
    // the same name.
    for (const auto& a : armatures.all())
        for (const auto& f : a.frames)
            frames[f.name] = f.canvas.get();
    bool ok = true;

    { // Main menu.
        Screen s(frames);
        s.put("door1.png", 400, 360);
        s.put("door2.png", 400, 120);
        s.put("bghero_eff.png", 580, 240);
        // The anchor (0.5, 0) sets the bottom centre of the figure on the point, and the negative
        // x scale mirrors it.
        s.put("zhouyu1_0_1.png", 570, 130, 0.5, 0, -1.3, 1.3);
        s.put("logo.png", 200, 395, 0.5, 0.5, 0.6, 0.6);
        // The returned corner becomes the parent of the icon, whose 70, 68 count from the button's
        // lower left.
        auto play = s.put("btplay.png", 200, 260);
        s.put("icon1.png", 70, 68, 0.5, 0.5, 1, 1, play);
        const int icons[] = {2, 4, 3};
        for (int i = 0; i < 3; ++i) {
            auto b = s.put("btmenu.png", 90 + 110 * i, 140);
            s.put("icon" + std::to_string(icons[i]) + ".png", 45, 42, 0.5, 0.5, 1, 1, b);
        }
        s.put("sound1.png", 690, 440);
        s.put("close.png", 760, 440);
        s.label("Mặc Ngọc", 400, 27);
        ok = ok && s.save(dir + "/menu.png");
    }
    { // Loading.
        Screen s(frames);
        s.put("door1.png", 400, 360);
        s.put("door2.png", 400, 120);
        s.put("logoload3.png", 400, 60);
        // Anchored at its left edge, so the x scale of 0.6 shortens the bar from the right while
        // its start stays at 126.
        s.put("logoload2.png", 126, 60, 0, 0.5, 0.6, 1);
        s.put("logoload1.png", 400, 60);
        s.put("logo.png", 400, 240);
        s.put("devororido.png", 150, 425);
        ok = ok && s.save(dir + "/loading.png");
    }
    { // City.
        Screen s(frames);
        s.put("mappng0.png", 400, 240);
        const int kinds[] = {1, 2, 3, 4, 5};
        for (int i = 0; i < 5; ++i) {
            const double x = 110 + i * 150, y = 300;
            // The five figures stand 150 apart, from x 110 to 710. The title plate and its caption
            // are children, so they move along when a figure is shifted.
            auto b = s.put("npc" + std::to_string(kinds[i]) + "_1.png", x, y, 0.5, 0.3);
            s.put("mvtitle.png", 80, 210, 0.5, 0.5, 0.8, 0.8, b);
            s.label(i == 4 ? "Ma Môn" : "Điện", 80, 214, b, i == 4 ? Color{1, 0, 0} : Ink::kWhite);
        }
        for (int i = 0; i < 4; ++i) {
            auto plot = s.put("mapgo2_dis.png", 180 + i * 120, 170);
            // Leaves the first plot empty to show that state; the others use hero1_2, hero2_3 and
            // hero3_4.
            if (i > 0)
                s.put("hero" + std::to_string(i) + "_" + std::to_string(i + 1) + ".png", 48, 32, 0.5, 0.5, 1,
                      1, plot);
        }
        for (int i = 0; i < 3; ++i) {
            auto u = s.put("mvherostand.png", 260 + i * 140, 120);
            // The bottom edge rests 40 above the stand's lower edge. The bar and badge that follow
            // are children of the same stand, so the unit moves as one.
            s.put(std::string(Armatures::kHeroNames[i]) + "_1_2.png", 55, 40, 0.5, 0, 0.75, 0.75, u);
            s.put("mvherohpct.png", 55, 145, 0.5, 0.5, 1, 1, u);
            s.put("mvherohp.png", 25, 145, 0, 0.5, 1, 1, u);
            s.put("mvnh_" + std::to_string(i + 1) + ".png", 10, 145, 0.5, 0.5, 0.6, 0.6, u);
        }
        s.put("mvexpct.png", 120, 450);
        // Left anchored and scaled to 0.6, so the bar shows a partly filled state over the plate
        // drawn before it.
        s.put("mvexp.png", 49, 450, 0, 0.5, 0.6, 1);
        s.put("mvlevel.png", 50, 450);
        s.label("12", 50, 452);
        s.put("mvexpct.png", 360, 450);
        s.put("mvmoney.png", 300, 450);
        s.label("35", 360, 450);
        s.put("mvexpct.png", 560, 450);
        s.put("mvgold.png", 500, 450);
        s.label("1250", 560, 450);
        s.put("btadd.png", 630, 450);
        s.put("btoption3.png", 50, 50);
        s.put("btoption9.png", 750, 350);
        s.put("btoption7.png", 50, 310);
        s.put("btoption8.png", 50, 230);
        s.put("btoption2.png", 750, 50);
        s.put("sound1.png", 690, 440);
        s.put("close.png", 760, 440);
        for (int i = 0; i < 6; ++i) {
            // Cells hang from their lower left corner at a spacing of 80, so 37.5, 37.5 is an
            // offset within the cell.
            auto cell = s.put("mvitem.png", 100 + i * 80, 10, 0, 0);
            s.put("heroicon" + std::to_string(i + 1) + ".png", 37.5, 37.5, 0.5, 0.5, 1, 1, cell);
        }
        ok = ok && s.save(dir + "/city.png");
    }
    { // Hero screen: the form with its picture column, tabs and list.
        Screen s(frames);
        s.put("mappng0.png", 400, 240);
        // Painted between the map and the form, so it affects the map but not the form above it.
        s.put("bgmask.png", 400, 240);
        auto form = s.put("bgform.png", 400, 240);
        s.put("bghero.png", 155, 245, 0.5, 0.5, 1, 1, form);
        s.put("bghero_eff.png", 155, 245, 0.5, 0.5, 1, 1, form);
        s.put("zhouyu1_0_1.png", 155, 150, 0.5, 0, 1.2, 1.2, form);
        auto title = s.put("mvtitle.png", 155, 410, 0.5, 0.5, 1, 1, form);
        s.label("Hiệp khách", 124, 45, title);
        s.put("close.png", 660, 400, 0.5, 0.5, 1, 1, form);
        const char* tabIcons[] = {"btoption3.png", "btoption4.png", "btoption6.png"};
        for (int i = 0; i < 3; ++i) {
            // The first tab uses the normal frame and the other two the _dis one, which shows both
            // looks side by side. They step down by 70 from y 300.
            auto tab = s.put(i == 0 ? "bttab.png" : "bttab_dis.png", 689, 300 - 70 * i, 0.5, 0.5, 1, 1, form);
            s.put(tabIcons[i], 27, 32, 0.5, 0.5, 1, 1, tab);
        }
        for (int i = 0; i < 4; ++i) {
            // Rows start at y 295, 215, 135 and 55 above the form's lower edge, and the second one
            // shows the _dis look.
            auto row = s.put(i == 1 ? "mvlist_dis.png" : "mvlist.png", 295, 295 - 80 * i, 0, 0, 1, 1, form);
            // The step of 7 samples icons 1, 8, 15 and 22, a spread that stays within the 24
            // items.
            s.put("itemicon" + std::to_string(i * 7 + 1) + ".png", 50, 40, 0.5, 0.5, 0.8, 0.8, row);
            s.label("Kiếm gỗ", 150, 55, row, {0.98, 0, 0.98});
            s.label("Giá: 120", 150, 25, row);
        }
        auto buy = s.put("btnormal.png", 380, 70, 0.5, 0.5, 1, 1, form);
        s.label("Mua", 75, 38, buy);
        auto buy10 = s.put("btnormal_dis.png", 550, 70, 0.5, 0.5, 1, 1, form);
        s.label("Mua 10", 75, 38, buy10);
        ok = ok && s.save(dir + "/hero.png");
    }
    { // A small panel: the rice market.
        Screen s(frames);
        s.put("mappng0.png", 400, 240);
        s.put("bgmask.png", 400, 240);
        auto panel = s.put("bgitem.png", 400, 240);
        auto title = s.put("mvtitle.png", 225, 240, 0.5, 0.5, 1, 1, panel);
        s.label("Mua lúa", 124, 45, title);
        for (int i = 0; i < 3; ++i) {
            // Tiles are centred at x 100, 225 and 350; the first shows the selected frame next to
            // two plain ones.
            auto tile =
                s.put(i == 0 ? "mvitem_select.png" : "mvitem.png", 100 + 125 * i, 138, 0.5, 0.5, 1, 1, panel);
            s.put("mvgold.png", 37.5, 37.5, 0.5, 0.5, 1, 1, tile);
        }
        auto buy = s.put("btnormal.png", 140, 55, 0.5, 0.5, 1, 1, panel);
        s.label("Mua", 75, 38, buy);
        s.put("btsmall.png", 310, 55, 0.5, 0.5, 1, 1, panel);
        s.put("close.png", 440, 240, 0.5, 0.5, 1, 1, panel);
        ok = ok && s.save(dir + "/panel.png");
    }
    { // Battle on the boss ground.
        Screen s(frames);
        // The map is 960 high and the screen 480. Centred at y 240 it would show rows 240 to 720
        // from the top; the extra 120 raises it to show rows 360 to 840, more of the ground where
        // units walk.
        s.put("mappng6.png", 400, 240 + 120);
        for (int i = 0; i < 3; ++i) {
            auto u = s.put("mvherostand.png", 200 + i * 40, 150 + i * 50);
            // Takes names 3 to 5, so these are other heroes than the three in the city picture.
            s.put(std::string(Armatures::kHeroNames[i + 3]) + "_4_4.png", 55, 40, 0.5, 0, 0.75, 0.75, u);
        }
        auto boss = s.put("mvmonterstand.png", 560, 200);
        // The negative x scale mirrors the boss, as it does the smaller monsters below, so both
        // sides of the battle are not drawn the same way round.
        s.put("zb08_0_1.png", 55, 40, 0.5, 0, -1.5, 1.5, boss);
        // Placed after the boss and before the smaller monsters, so the effect covers the former
        // and lies beneath the latter.
        s.put("Skill_37_Over_0_3.png", 520, 260);
        for (int i = 0; i < 2; ++i) {
            auto m = s.put("mvmonterstand.png", 470 + i * 60, 120 + i * 150);
            s.put(std::string(catalogue::kMonsters[i]) + "_1_2.png", 55, 40, 0.5, 0, -0.75, 0.75, m);
        }
        s.put("mvexpct.png", 330, 440);
        s.put("mvgold.png", 250, 440);
        s.put("mvexpct.png", 130, 440);
        s.put("mveat.png", 50, 440);
        s.put("btpause.png", 755, 440);
        ok = ok && s.save(dir + "/battle.png");
    }
    { // All seven map pictures at 0.4 scale.
        // Two columns of 640 and four rows of 384, the size of a 1600 x 960 map at 0.4.
        Canvas c(1280, 1536);
        cairo_t* cr = c.cr();
        for (int k = 0; k <= 6; ++k) {
            const auto it = frames.find("mappng" + std::to_string(k) + ".png");
            if (it == frames.end()) continue;
            cairo_save(cr);
            // Integer division gives the row: map 5 goes to the right of row 2 and map 6 to the
            // left of row 3. The last cell stays unpainted.
            cairo_translate(cr, (k % 2) * 640, (k / 2) * 384);
            cairo_scale(cr, 0.4, 0.4);
            cairo_set_source_surface(cr, it->second->surface(), 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
        }
        ok = ok && writeFile(dir + "/grounds.png", c.png());
    }
    { // The two bitmap fonts as labels lay them out, on parchment and on the dark mask.
        Canvas c(800, 200);
        cairo_t* cr = c.cr();
        cairo_set_source_rgb(cr, 0.93, 0.86, 0.69);
        cairo_paint(cr);
        cairo_rectangle(cr, 0, 100, 800, 100);
        cairo_set_source_rgb(cr, 0.15, 0.12, 0.1);
        cairo_fill(cr);
        const BitmapFont::Def defs[] = {{"font_20_stroke", Typeface::SansBold, 20, 2},
                                        {"arial", Typeface::Sans, 18, 0}};
        const char* lines[] = {"Xuất chiến · Thành phố · Đặt tên · Hạng chiến · Trồng trọt",
                               "ẮẰẲẴẶ ẤẦẨẪẬ ỚỜỞỠỢ ỨỪỬỮỰ ỹỳỷ Lv.12 +25(+3) 99%"};
        for (int f = 0; f < 2; ++f) {
            std::string fnt;
            std::vector<uint8_t> page;
            // A font that cannot be rendered ends the function at once, so fonts.png is not
            // written; the earlier previews have already been handled by then.
            if (!BitmapFont::render(defs[f], fnt, page)) return false;
            for (int l = 0; l < 2; ++l) {
                // l chooses the upper or lower half and f the line within it, giving y 8 and 53 on
                // parchment and 108 and 153 on the dark part.
                const double y = 8 + l * 100 + f * 45;
                if (f == 0)
                    BitmapFont::drawLine(cr, fnt, page, lines[l], 10, y, l == 0 ? 0 : 1, l == 0 ? 1 : 0.75,
                                         0);
                else
                    BitmapFont::drawLine(cr, fnt, page, lines[l], 10, y, l == 0 ? 0 : 1, l == 0 ? 0 : 1,
                                         l == 0 ? 0 : 1);
            }
        }
        ok = ok && writeFile(dir + "/fonts.png", c.png());
    }
    return ok;
}

} // namespace assetgen

/*
 * Paints the small icons straight onto the caller's cairo context, with Ink supplying colours,
 * shading and outlines, and FighterArt the heads and weapons. Pictures are layered back to front,
 * because later cairo calls cover earlier ones: a disc or halo first, then the object, then rims,
 * pips or a seal. Ids counted from 1 are turned into table indexes, so the tables and switches
 * must keep the same order. element wraps elementSymbol in a disc, and itemType runs item off
 * screen to use the result as a stencil. Nothing is remembered between calls, but the source
 * colour and line width are often left changed in the context.
 */
#include "IconArt.h"

#include "FighterArt.h"

#include <cmath>

namespace assetgen {

namespace {
constexpr double kPi = M_PI;

// Quality colours shared by items: the item's rank within its kind picks one.
const Color kQuality[] = {{0.75, 0.75, 0.72}, {0.35, 0.75, 0.35}, {0.25, 0.55, 0.95}, {0.70, 0.35, 0.90},
                          {0.98, 0.62, 0.15}, {0.92, 0.25, 0.20}, {0.20, 0.80, 0.78}, {0.98, 0.85, 0.30}};
} // namespace

// Ids start at 1 and wrap after 12, so id 11 reads index 10 (water) and id 13 is metal again, like
// id 1. An id below 1 is not allowed: % keeps the sign in C++, and the index would be negative.
int IconArt::heroElement(int id) {
    static const int elements[] = {1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 4, 1};
    return elements[(id - 1) % 12];
}

void IconArt::hero(cairo_t* cr, int w, int h, int id) {
    const Color e = Ink::element(heroElement(id));
    // The 2 pixel margin leaves room for the rim, which is 3 wide and centred on the radius. In a
    // 64 pixel picture r is 30 and the gold reaches 31.5, still inside the edge at 32.
    const double cx = w / 2.0, cy = h / 2.0, r = std::min(w, h) / 2.0 - 2;
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    Ink::radial(cr, cx, cy, r, e.lighter(0.55), e.darker(0.35));
    cairo_fill(cr);
    // The shoulders run down to the bottom corners of the picture, so they and the head are
    // clipped to the disc. The clip has to be gone before the rim is drawn, or the outer half of
    // the rim would be cut off.
    cairo_save(cr);
    cairo_arc(cr, cx, cy, r - 1, 0, 2 * kPi);
    cairo_clip(cr);
    const FighterArt::Look look = FighterArt::hero(id);
    // Shoulders in the robe colour, then the head, a little larger than on the field.
    cairo_move_to(cr, cx - r, h);
    cairo_curve_to(cr, cx - r * 0.8, cy + r * 0.45, cx + r * 0.8, cy + r * 0.45, cx + r, h);
    cairo_close_path(cr);
    Ink::fillOutlined(cr, look.robe.lighter(0.05));
    cairo_move_to(cr, cx - r * 0.3, cy + r * 0.55);
    cairo_line_to(cr, cx, cy + r);
    cairo_line_to(cr, cx + r * 0.3, cy + r * 0.55);
    Ink::set(cr, look.trim);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    FighterArt::head(cr, look, cx - 2, cy - 2, r * 0.56);
    cairo_restore(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    Ink::set(cr, Ink::kGold);
    cairo_set_line_width(cr, 3);
    // The circle is kept for a second stroke: 1 pixel of ink down the middle of the 3 pixel gold
    // band leaves 1 pixel of gold on either side.
    cairo_stroke_preserve(cr);
    Ink::set(cr, Ink::kInk);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // Legendary heroes (10 and above) wear a red seal mark.
    if (id >= 10) Ink::seal(cr, w - 12, h - 12, 16);
}

// The cases only build a path around (cx, cy); closing, filling and outlining are shared below the
// switch. s is the nominal full size, with points at most 0.48 * s from the centre on either axis.
// Any element outside 1 to 4 becomes the flame, which matches the fallback colour in Ink::element.
void IconArt::elementSymbol(cairo_t* cr, double cx, double cy, double s, int element, const Color& c) {
    cairo_save(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    switch (element) {
    case 1: // metal: an ingot
        cairo_move_to(cr, cx - s * 0.45, cy - s * 0.05);
        cairo_curve_to(cr, cx - s * 0.3, cy + s * 0.35, cx + s * 0.3, cy + s * 0.35, cx + s * 0.45,
                       cy - s * 0.05);
        cairo_curve_to(cr, cx + s * 0.2, cy + s * 0.05, cx + s * 0.15, cy - s * 0.3, cx, cy - s * 0.3);
        cairo_curve_to(cr, cx - s * 0.15, cy - s * 0.3, cx - s * 0.2, cy + s * 0.05, cx - s * 0.45,
                       cy - s * 0.05);
        break;
    case 2: // wood: a leaf
        cairo_move_to(cr, cx - s * 0.35, cy + s * 0.35);
        cairo_curve_to(cr, cx - s * 0.4, cy - s * 0.2, cx, cy - s * 0.45, cx + s * 0.4, cy - s * 0.4);
        cairo_curve_to(cr, cx + s * 0.4, cy, cx + s * 0.1, cy + s * 0.4, cx - s * 0.35, cy + s * 0.35);
        break;
    case 3: // earth: a mountain
        cairo_move_to(cr, cx - s * 0.45, cy + s * 0.3);
        cairo_line_to(cr, cx - s * 0.12, cy - s * 0.35);
        cairo_line_to(cr, cx + s * 0.05, cy - s * 0.05);
        cairo_line_to(cr, cx + s * 0.18, cy - s * 0.2);
        cairo_line_to(cr, cx + s * 0.45, cy + s * 0.3);
        break;
    case 4: // water: a drop
        cairo_move_to(cr, cx, cy - s * 0.45);
        cairo_curve_to(cr, cx + s * 0.15, cy - s * 0.15, cx + s * 0.35, cy + s * 0.05, cx + s * 0.3,
                       cy + s * 0.2);
        // With y pointing down, angles from 0 to pi run through the bottom, so this is the round
        // belly of the drop. cairo_arc joins itself to the current point by a line, which is tiny
        // here because the curve before it ends almost where the arc begins.
        cairo_arc(cr, cx, cy + s * 0.15, s * 0.3, 0.1, kPi - 0.1);
        cairo_curve_to(cr, cx - s * 0.35, cy + s * 0.05, cx - s * 0.15, cy - s * 0.15, cx, cy - s * 0.45);
        break;
    default: // fire: a flame
        cairo_move_to(cr, cx, cy - s * 0.48);
        cairo_curve_to(cr, cx + s * 0.2, cy - s * 0.2, cx + s * 0.42, cy, cx + s * 0.3, cy + s * 0.3);
        cairo_curve_to(cr, cx + s * 0.2, cy + s * 0.45, cx - s * 0.2, cy + s * 0.45, cx - s * 0.3,
                       cy + s * 0.3);
        cairo_curve_to(cr, cx - s * 0.4, cy + s * 0.05, cx - s * 0.15, cy - s * 0.05, cx - s * 0.1,
                       cy - s * 0.25);
        cairo_curve_to(cr, cx - s * 0.02, cy - s * 0.15, cx + s * 0.02, cy - s * 0.3, cx, cy - s * 0.48);
        break;
    }
    cairo_close_path(cr);
    Ink::fillOutlined(cr, c, std::max(1.0, s * 0.06));
    cairo_restore(cr);
}

void IconArt::element(cairo_t* cr, int w, int h, int e) {
    const Color c = Ink::element(e);
    const double cx = w / 2.0, cy = h / 2.0, r = std::min(w, h) / 2.0 - 1.5;
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    Ink::radial(cr, cx, cy, r, c.lighter(0.4), c.darker(0.45));
    cairo_fill_preserve(cr);
    Ink::set(cr, Ink::kInk);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // A symbol size of 1.5 * r keeps the points within 0.72 * r of the centre on each axis. Metal
    // gets a fixed near-white because its element colour is already pale.
    elementSymbol(cr, cx, cy, r * 1.5, e, e == 1 ? Color{0.98, 0.98, 1.0} : c.lighter(0.7));
}

// Ids 1 to 24 are three runs of eight: id 9 gives kind 1, rank 0, and id 24 gives kind 2, rank 7.
// Ids must be at least 1, or rank turns negative and indexes before the tables. Most shapes use
// fixed pixel offsets from the centre, so they do not grow with w and h.
void IconArt::item(cairo_t* cr, int w, int h, int id) {
    const int kind = (id - 1) / 8; // 0 weapon, 1 armour, 2 charm
    const int rank = (id - 1) % 8; // look within the kind
    const Color q = kQuality[rank];
    const double cx = w / 2.0, cy = h / 2.0;
    // A soft halo in the quality colour behind every item.
    cairo_arc(cr, cx, cy, w / 2.0 - 2, 0, 2 * kPi);
    // The alpha falls to 0 exactly at the edge of the circle, so the halo has no visible rim. The
    // context holds its own reference to the pattern, and the destroy below gives up ours.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 2, cx, cy, w / 2.0 - 2);
    cairo_pattern_add_color_stop_rgba(p, 0, q.r, q.g, q.b, 0.55);
    cairo_pattern_add_color_stop_rgba(p, 1, q.r, q.g, q.b, 0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    if (kind == 0) {
        // Indexed by rank, so the order decides which item id shows which weapon: id 1 is the
        // sword and id 8 the broadsword.
        static const FighterArt::Weapon weapons[] = {
            FighterArt::Sword, FighterArt::Spear, FighterArt::Sabre,  FighterArt::Staff,
            FighterArt::Fan,   FighterArt::Bow,   FighterArt::Glaive, FighterArt::Broadsword};
        const FighterArt::Weapon wp = weapons[rank];
        cairo_save(cr);
        if (wp == FighterArt::Fan) {
            cairo_translate(cr, cx - 16, cy + 14);
            cairo_rotate(cr, -0.5);
            FighterArt::weapon(cr, wp, 52, q);
        } else if (wp == FighterArt::Bow) {
            cairo_translate(cr, cx + 4, cy);
            cairo_rotate(cr, -kPi / 4);
            FighterArt::weapon(cr, wp, 50, q);
        } else {
            // The origin moves to the lower left before the turn, so the rotation pivots there and
            // the local x axis points to the upper right.
            cairo_translate(cr, cx - 18, cy + 18);
            cairo_rotate(cr, -kPi / 4);
            const double len =
                (wp == FighterArt::Spear || wp == FighterArt::Glaive || wp == FighterArt::Staff) ? 34 : 40;
            // This shift follows the rotated axis: 8 units move the weapon about 5.7 pixels right
            // and 5.7 up. The pole weapons get it together with the shorter length.
            if (wp == FighterArt::Spear || wp == FighterArt::Glaive || wp == FighterArt::Staff)
                cairo_translate(cr, 8, 0);
            FighterArt::weapon(cr, wp, len, q);
        }
        cairo_restore(cr);
    } else if (kind == 1) {
        const Color body = q.mix(Ink::kParchmentDark, 0.25);
        switch (rank) {
        case 4: // helmet
            // From pi to 2 * pi the arc passes over the top, left to right, giving the dome. The
            // lines after it add the wider brim.
            cairo_arc(cr, cx, cy + 4, 20, kPi, 2 * kPi);
            cairo_line_to(cr, cx + 24, cy + 12);
            cairo_line_to(cr, cx - 24, cy + 12);
            cairo_close_path(cr);
            Ink::fillOutlined(cr, body);
            cairo_move_to(cr, cx, cy - 16);
            cairo_curve_to(cr, cx + 4, cy - 26, cx + 14, cy - 28, cx + 18, cy - 24);
            Ink::set(cr, Ink::kSeal);
            cairo_set_line_width(cr, 4);
            cairo_stroke(cr);
            break;
        case 5: // boots
            // The second boot starts 16 pixels further right while each is 18 wide, so it covers
            // the last 2 pixels of the first one's toe. Its darker shade keeps the pair apart.
            for (int k = 0; k < 2; ++k) {
                const double x = cx - 16 + k * 16;
                cairo_move_to(cr, x, cy - 20);
                cairo_line_to(cr, x + 10, cy - 20);
                cairo_line_to(cr, x + 10, cy + 8);
                cairo_line_to(cr, x + 18, cy + 14);
                cairo_line_to(cr, x + 18, cy + 20);
                cairo_line_to(cr, x, cy + 20);
                cairo_close_path(cr);
                Ink::fillOutlined(cr, body.darker(k * 0.1));
            }
            break;
        case 6: // round shield
            cairo_arc(cr, cx, cy, 24, 0, 2 * kPi);
            Ink::fillOutlined(cr, body, 2);
            cairo_arc(cr, cx, cy, 8, 0, 2 * kPi);
            Ink::fillOutlined(cr, Ink::kGold);
            for (int i = 0; i < 8; ++i) {
                cairo_arc(cr, cx + std::cos(i * kPi / 4) * 17, cy + std::sin(i * kPi / 4) * 17, 2, 0,
                          2 * kPi);
                Ink::set(cr, Ink::kGoldLight);
                cairo_fill(cr);
            }
            break;
        // Ranks 0 to 3 and 7 land here, so the plates below appear on ranks 2, 3 and 7.
        default: { // robes and armour coats
            cairo_move_to(cr, cx - 10, cy - 22);
            cairo_line_to(cr, cx + 10, cy - 22);
            cairo_line_to(cr, cx + 26, cy - 12);
            cairo_line_to(cr, cx + 20, cy - 2);
            cairo_line_to(cr, cx + 15, cy - 6);
            cairo_line_to(cr, cx + 16, cy + 24);
            cairo_line_to(cr, cx - 16, cy + 24);
            cairo_line_to(cr, cx - 15, cy - 6);
            cairo_line_to(cr, cx - 20, cy - 2);
            cairo_line_to(cr, cx - 26, cy - 12);
            cairo_close_path(cr);
            Ink::fillOutlined(cr, body);
            if (rank >= 2) {
                // Lamellar plates.
                cairo_save(cr);
                // Odd rows are shifted by half a plate and would end at cx + 18, so the clip trims
                // them to the coat at cx + 15. Rows are 6 apart and plates 7 high, which makes
                // each row overlap the one above by a pixel.
                cairo_rectangle(cr, cx - 15, cy - 8, 30, 30);
                cairo_clip(cr);
                for (int row = 0; row < 5; ++row)
                    for (int col = 0; col < 5; ++col) {
                        Ink::roundRect(cr, cx - 15 + col * 6 + (row % 2) * 3, cy - 8 + row * 6, 6, 7, 2);
                        Ink::set(cr, Ink::kInk, 0.45);
                        cairo_set_line_width(cr, 0.8);
                        cairo_stroke(cr);
                    }
                cairo_restore(cr);
            }
            cairo_move_to(cr, cx - 8, cy - 22);
            cairo_line_to(cr, cx + 2, cy - 8);
            cairo_line_to(cr, cx + 8, cy - 22);
            // The quality colour of rank 7 is itself close to gold, so red is used for the collar
            // and belt to stand out against it.
            Ink::set(cr, rank == 7 ? Ink::kSeal : Ink::kGold);
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
            Ink::roundRect(cr, cx - 16, cy + 2, 32, 5, 2);
            Ink::fillOutlined(cr, rank == 7 ? Ink::kSeal : Ink::kGold, 1);
            break;
        }
        }
    } else {
        switch (rank) {
        case 0:
        // Ranks 4 to 6 repeat the shapes of ranks 0 to 2 and differ by quality colour and pips;
        // ranks 3 and 7 have shapes of their own.
        case 4: { // jade pendant with a tassel
            cairo_move_to(cr, cx, cy - 26);
            cairo_line_to(cr, cx, cy - 14);
            Ink::set(cr, Ink::kSeal);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
            cairo_arc(cr, cx, cy - 2, 13, 0, 2 * kPi);
            // A new sub-path prevents a line from the outer circle to the inner one. The inner
            // circle runs the other way, so the windings cancel and the middle stays an open hole
            // under cairo's default fill rule.
            cairo_new_sub_path(cr);
            cairo_arc_negative(cr, cx, cy - 2, 5, 2 * kPi, 0);
            Ink::fillOutlined(cr, q);
            cairo_move_to(cr, cx, cy + 11);
            cairo_line_to(cr, cx - 4, cy + 26);
            cairo_line_to(cr, cx + 4, cy + 26);
            cairo_close_path(cr);
            Ink::fillOutlined(cr, Ink::kSeal, 1);
            break;
        }
        case 1:
        case 5: // ring / bracelet of beads
            // Ten beads on a radius of 17 sit about 10.5 apart, just over their diameter of 10, so
            // they nearly touch. Changing the count, radius or bead size needs the other two
            // adjusted. Bead 0, at the right, is the gold one.
            for (int i = 0; i < 10; ++i) {
                const double a = i * kPi / 5;
                cairo_arc(cr, cx + std::cos(a) * 17, cy + std::sin(a) * 17, 5, 0, 2 * kPi);
                Ink::fillOutlined(cr, i == 0 ? Ink::kGold : q, 1.1);
            }
            break;
        case 2:
        case 6: // paper talisman
            cairo_save(cr);
            cairo_translate(cr, cx, cy);
            cairo_rotate(cr, 0.15);
            cairo_rectangle(cr, -11, -26, 22, 52);
            Ink::fillOutlined(cr, {0.98, 0.88, 0.35});
            cairo_move_to(cr, 0, -20);
            cairo_line_to(cr, 0, 18);
            cairo_move_to(cr, -6, -12);
            cairo_line_to(cr, 6, -6);
            cairo_move_to(cr, 6, 2);
            cairo_line_to(cr, -6, 8);
            Ink::set(cr, q.darker(0.3));
            cairo_set_line_width(cr, 2.5);
            cairo_stroke(cr);
            cairo_restore(cr);
            break;
        case 3: // gourd
            cairo_arc(cr, cx, cy + 8, 15, 0, 2 * kPi);
            // Both circles turn the same way, so the part where they overlap stays filled. Their
            // outlines cross at the waist, where the red sash is drawn afterwards.
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx, cy - 12, 9, 0, 2 * kPi);
            Ink::fillOutlined(cr, q);
            Ink::roundRect(cr, cx - 3, cy - 26, 6, 6, 1);
            Ink::fillOutlined(cr, Ink::kInk.lighter(0.3), 1);
            cairo_move_to(cr, cx - 14, cy - 3);
            cairo_line_to(cr, cx + 14, cy - 3);
            Ink::set(cr, Ink::kSeal);
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
            break;
        default: // 7: bronze mirror
            cairo_arc(cr, cx, cy, 22, 0, 2 * kPi);
            Ink::fillOutlined(cr, Ink::kGold.darker(0.1), 2);
            cairo_arc(cr, cx, cy, 16, 0, 2 * kPi);
            Ink::radial(cr, cx, cy, 16, {1, 1, 1}, q);
            cairo_fill(cr);
            Ink::starPath(cr, cx, cy, 6, 3, 4, 0);
            Ink::set(cr, Ink::kWhite, 0.8);
            cairo_fill(cr);
            break;
        }
    }
    // The quality as a row of small pips at the bottom.
    const int pips = 1 + rank * 4 / 8;
    // Integer division gives one more pip for every two ranks: ranks 0 and 1 show 1, ranks 6 and 7
    // show 4. The row is centred with a step of 8, so four pips sit at cx - 12, - 4, + 4 and + 12.
    for (int i = 0; i < pips; ++i) {
        cairo_arc(cr, cx - (pips - 1) * 4 + i * 8.0, h - 5, 2.5, 0, 2 * kPi);
        Ink::set(cr, Ink::kGoldLight);
        cairo_fill_preserve(cr);
        Ink::set(cr, Ink::kInk);
        cairo_set_line_width(cr, 0.8);
        cairo_stroke(cr);
    }
}

void IconArt::itemType(cairo_t* cr, int w, int h, int type) {
    // Greyed outline of the kind of item an empty slot takes: 1 weapon, 2 armour, 3 charm.
    cairo_push_group(cr);
    // Ids 1, 9 and 17 are the first item of each kind; a type other than 1 or 2 shows the charm.
    item(cr, w, h, type == 1 ? 1 : (type == 2 ? 9 : 17));
    cairo_pattern_t* shape = cairo_pop_group(cr);
    cairo_set_source_rgba(cr, 0.82, 0.78, 0.70, 0.55);
    // The mask takes only the alpha of the drawn item, so its colours vanish and one flat tone
    // remains. The halo counts too: its 0.55 at the centre times 0.55 here leaves a faint 0.30.
    // Popping the group also restored the drawing state that item changed.
    cairo_mask(cr, shape);
    cairo_pattern_destroy(shape);
}

void IconArt::gemSlot(cairo_t* cr, int w, int h, int slot, bool dim) {
    // Gems in element colours: 1 fire, 2 water, 3 wood, 4 earth. The bright picture marks the
    // selected gem; the others show dimmed in a plain socket.
    static const int elements[] = {5, 4, 2, 3};
    const Color c = Ink::element(elements[(slot - 1) % 4]);
    const double cx = w / 2.0, cy = h / 2.0 - 3, r = std::min(w, h) / 2.0 - 5;
    if (!dim) {
        cairo_arc(cr, cx, cy, r + 4, 0, 2 * kPi);
        // The socket drawn next hides everything inside r, so just the fading end of the glow
        // shows. With r = 27 the alpha is about 0.24 at the socket's edge and 0 at r + 4.
        cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, r * 0.6, cx, cy, r + 4);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.9, 0.5, 0.9);
        cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.9, 0.5, 0);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    Ink::set(cr, dim ? Color{0.55, 0.50, 0.42} : Ink::kGold);
    cairo_fill_preserve(cr);
    Ink::set(cr, Ink::kInk);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // The rings nest: 5 pixels of socket, 3 of dark well, then the gem of radius r - 8. The
    // shorter side must therefore exceed 26 pixels for a gem to remain.
    cairo_arc(cr, cx, cy, r - 5, 0, 2 * kPi);
    Ink::set(cr, {0.15, 0.12, 0.10});
    cairo_fill(cr);
    Ink::gem(cr, cx, cy, r - 8, dim ? c.mix({0.35, 0.35, 0.35}, 0.55) : c);
}

} // namespace assetgen

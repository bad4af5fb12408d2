/*
 * Builds side-view fighters from vector shapes in three steps: hero or monster picks a Look of
 * colours, hair, body and weapon, pose turns a movement and a frame number into angles and
 * offsets, and figure draws the two together. figure works in hundredths of size, with the feet at
 * the origin and y pointing down, and calls head and weapon inside that space. Parts are painted
 * back to front, so the order of the drawing steps decides what covers what. The fighter faces
 * right, and positive arm, stride and lean values move towards that side.
 */
#include "FighterArt.h"

#include <cmath>

namespace assetgen {

namespace {
constexpr double kPi = M_PI;

// Strokes the current path twice, first wider in ink and then in the fill colour, so the ink left
// at both edges becomes the outline: w = 9 with 1.6 puts a 12.2 wide line under a 9 wide one. The
// path is used up, and the round cap stays set on the context.
void inkLine(cairo_t* cr, double w, const Color& fill, double outline = 1.6) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    Ink::set(cr, Ink::kInk);
    cairo_set_line_width(cr, w + outline * 2);
    cairo_stroke_preserve(cr);
    Ink::set(cr, fill);
    cairo_set_line_width(cr, w);
    cairo_stroke(cr);
}

// Starts a new sub-path because cairo_arc would otherwise draw a line from the current point to
// the circle. This lets several circles share one path, as the skeleton's eye sockets do.
void circle(cairo_t* cr, double x, double y, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
}
} // namespace

// Starts from the colour of the hero's element and a gold trim, then lets the case replace what
// differs. Fields that no line sets keep the defaults of Look. Ids from 12 up share the last look.
FighterArt::Look FighterArt::hero(int id) {
    // Robe colours follow the heroes' elements: 1 metal, 2 wood, 3 earth, 4 water, 5 fire,
    // 6 metal, 7 wood, 8 earth, 9 water, 10 fire, 11 water, 12 metal.
    static const int elements[] = {1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 4, 1};
    Look l;
    // Wraps ids above 12, so 13 reads the entry of 1. The id must be at least 1, since 0 would
    // give the index -1.
    const int e = elements[(id - 1) % 12];
    l.robe = Ink::element(e);
    l.trim = Ink::kGold;
    switch (id) {
    case 1:
        l.hairStyle = Crown;
        l.weapon = Sword;
        l.hair = {0.08, 0.07, 0.07};
        l.trim = {0.25, 0.45, 0.75};
        break;
    case 2:
        l.hairStyle = Ponytail;
        l.weapon = Spear;
        l.hair = {0.35, 0.20, 0.10};
        break;
    case 3:
        l.hairStyle = Buns;
        l.weapon = Fan;
        l.female = true;
        l.hair = {0.10, 0.07, 0.06};
        l.trim = Ink::kSeal;
        break;
    case 4:
        l.hairStyle = LongHair;
        l.weapon = Glaive;
        l.hair = {0.05, 0.05, 0.12};
        break;
    case 5:
        l.hairStyle = Spiky;
        l.weapon = Daggers;
        l.hair = {0.45, 0.08, 0.05};
        l.trim = {0.15, 0.12, 0.1};
        break;
    case 6:
        l.hairStyle = LongHair;
        l.weapon = Bow;
        l.female = true;
        l.hair = {0.12, 0.10, 0.10};
        l.trim = Ink::kJade;
        break;
    case 7:
        l.hairStyle = Bald;
        l.weapon = Staff;
        l.beard = true;
        l.hair = {0.2, 0.2, 0.2};
        l.trim = Ink::kVermilion;
        break;
    case 8:
        l.hairStyle = Buns;
        l.weapon = Ribbon;
        l.female = true;
        l.hair = {0.30, 0.10, 0.20};
        l.trim = {0.95, 0.55, 0.7};
        break;
    case 9:
        l.hairStyle = Topknot;
        l.weapon = Sword;
        l.beard = true;
        l.hair = {0.92, 0.92, 0.95};
        break;
    case 10:
        l.hairStyle = Topknot;
        l.weapon = Broadsword;
        l.hair = {0.08, 0.06, 0.05};
        l.trim = {0.1, 0.1, 0.1};
        break;
    case 11:
        l.hairStyle = Horns;
        l.weapon = Spear;
        l.female = true;
        l.hair = {0.10, 0.35, 0.45};
        l.trim = Ink::kGoldLight;
        break;
    default:
        l.hairStyle = Hood;
        l.weapon = Glaive;
        l.hair = {0.15, 0.12, 0.18};
        // Replaces the element colour set before the switch; the other cases keep it.
        l.robe = {0.62, 0.62, 0.70};
        l.trim = {0.45, 0.1, 0.5};
        break;
    }
    return l;
}

// Robes are plain colours here, not element colours, and a number outside 1 to 4 gives the demon.
// The body kind changes more than the silhouette: head and figure test it for ears, snout, mask,
// fangs, bare bones and shoulder plates.
FighterArt::Look FighterArt::monster(int number) {
    Look l;
    switch (number) {
    case 1:
        l.body = Bandit;
        l.robe = {0.45, 0.33, 0.22};
        l.trim = {0.2, 0.15, 0.1};
        l.hair = {0.12, 0.1, 0.08};
        l.hairStyle = Hood;
        l.weapon = Club;
        break;
    case 2:
        l.body = Skeleton;
        l.robe = {0.35, 0.30, 0.32};
        l.trim = {0.5, 0.1, 0.1};
        // Bone colour: figure also uses a skeleton's skin for its arms, legs and ribs.
        l.skin = {0.92, 0.90, 0.82};
        l.hairStyle = Bald;
        l.weapon = Sabre;
        break;
    case 3:
        l.body = Beast;
        l.robe = {0.35, 0.38, 0.30};
        l.trim = {0.6, 0.5, 0.3};
        l.skin = {0.55, 0.52, 0.50};
        l.hair = {0.4, 0.38, 0.36};
        l.hairStyle = Spiky;
        l.weapon = Claws;
        break;
    case 4:
        l.body = Ghost;
        l.robe = {0.62, 0.50, 0.85};
        l.trim = {0.35, 0.2, 0.55};
        l.skin = {0.88, 0.86, 0.98};
        l.hair = {0.25, 0.15, 0.35};
        l.hairStyle = LongHair;
        l.weapon = Lantern;
        break;
    default:
        l.body = Demon;
        l.robe = {0.16, 0.12, 0.14};
        l.trim = {0.85, 0.2, 0.1};
        l.skin = {0.78, 0.20, 0.16};
        l.hair = {0.1, 0.05, 0.05};
        l.hairStyle = Horns;
        l.weapon = Glaive;
        break;
    }
    return l;
}

FighterArt::Pose FighterArt::pose(int movement, int frame, int count) {
    Pose p;
    // Divides by count and not by count - 1 so that loops close: with 8 frames t ends at 0.875,
    // and one more step would be frame 0 again. A count of 0 or 1 gives t = 0.
    const double t = count > 1 ? static_cast<double>(frame) / count : 0;
    switch (movement) {
    case 0: // stand: breathing
        // Both bob and float_ are set because figure lifts the ghost by float_ and the other
        // bodies by bob.
        p.bob = std::sin(t * 2 * kPi) * 1.5;
        p.arm = 0.55 + std::sin(t * 2 * kPi) * 0.05;
        p.float_ = std::sin(t * 2 * kPi) * 3;
        break;
    case 1: // walk
        p.stride = std::sin(t * 2 * kPi);
        // The absolute value makes the body rise twice per cycle: by 2.5 as the legs pass each
        // other at stride 0, and by 0 when they are furthest apart.
        p.bob = std::abs(std::cos(t * 2 * kPi)) * 2.5;
        p.arm = 0.6 - std::sin(t * 2 * kPi) * 0.25;
        p.lean = 0.08;
        p.float_ = std::sin(t * 2 * kPi) * 4;
        break;
    case 2: // hit: knocked back with a flash
        p.lean = -0.25 * (1 - t);
        p.arm = 0.2;
        // t stays below 1, so a little flash and lean remain on the last frame: with 4 frames the
        // flash runs 1, 0.75, 0.5, 0.25.
        p.flash = 1 - t;
        p.stride = -0.3;
        break;
    case 3: { // fall
        // A fall has to end lying down, so this divides by count - 1 and reaches 1 on the last
        // frame. Squaring f speeds the drop up: halfway the angle is 0.34, at the end 1.35
        // radians, about 77 degrees. A single frame shows the end position.
        const double f = count > 1 ? static_cast<double>(frame) / (count - 1) : 1;
        p.fall = 1.35 * f * f;
        p.arm = 0.3 + f;
        p.stride = 0.4 * f;
        p.alpha = 1 - 0.3 * f;
        break;
    }
    default: { // attack: wind up, strike, follow through, recover
        // Arm angles are measured from hanging straight down: 1.57 points forward and 2.7 is
        // almost overhead. The arm is raised over the first three poses and then sweeps down
        // through 1.0 to 0.2.
        static const double arms[] = {1.2, 2.4, 2.7, 1.0, 0.2, 0.45};
        static const double leans[] = {0.0, -0.12, -0.15, 0.25, 0.3, 0.1};
        static const double strides[] = {0.0, -0.3, -0.4, 0.6, 0.7, 0.2};
        // Spreads the six key poses over any frame count: 3 frames use poses 0, 2 and 4, and 12
        // frames show each pose twice. frame must stay below count, or the index runs past the
        // tables.
        const int i = frame * 6 / (count > 0 ? count : 1);
        p.arm = arms[i];
        p.lean = leans[i];
        p.stride = strides[i];
        p.bob = i == 3 ? 2 : 0;
        break;
    }
    }
    return p;
}

// Draws in the space of the hand, so the caller moves and turns the context first. len scales each
// shape and is not its exact reach: a spear with len 52 has its tip at 68, while daggers reach
// 0.55 of len. accent colours the small parts such as tassels and collars, and the whole ribbon.
void FighterArt::weapon(cairo_t* cr, Weapon w, double len, const Color& accent) {
    // Drawn along +x from the grip at the origin.
    cairo_save(cr);
    const Color steel{0.88, 0.90, 0.95};
    const Color wood{0.50, 0.32, 0.16};
    switch (w) {
    case Sword:
    case Sabre:
    case Broadsword: {
        const double blade = w == Broadsword ? 7 : 4;
        cairo_move_to(cr, -8, 0);
        cairo_line_to(cr, 4, 0);
        inkLine(cr, 4, wood);
        cairo_move_to(cr, 4, -7);
        cairo_line_to(cr, 4, 7);
        inkLine(cr, 3, Ink::kGold);
        // Straight blades keep their width until 6 units before the end and then taper to a point
        // on the axis. The sabre bends both edges up to a tip at -blade * 3, which is -12, so its
        // two curves must end and start at that same point.
        cairo_move_to(cr, 6, -blade / 2);
        if (w == Sabre)
            cairo_curve_to(cr, len * 0.5, -blade, len * 0.8, -blade * 2, len, -blade * 3);
        else
            cairo_line_to(cr, len - 6, -blade / 2);
        cairo_line_to(cr, len, w == Sabre ? -blade * 3 : 0);
        if (w == Sabre)
            cairo_curve_to(cr, len * 0.8, 0, len * 0.5, blade / 2, 6, blade / 2);
        else
            cairo_line_to(cr, len - 6, blade / 2);
        cairo_line_to(cr, 6, blade / 2);
        cairo_close_path(cr);
        Ink::fillOutlined(cr, steel, 1.3);
        if (w != Sabre) {
            cairo_move_to(cr, -8, 0);
            cairo_line_to(cr, -14, 5);
            Ink::set(cr, accent);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
        }
        break;
    }
    case Spear:
    case Glaive: {
        // The shaft also runs back behind the hand by 0.35 of len, so the weapon is gripped
        // partway along and not at its end.
        cairo_move_to(cr, -len * 0.35, 0);
        cairo_line_to(cr, len, 0);
        inkLine(cr, 3.5, wood);
        if (w == Spear) {
            cairo_move_to(cr, len, -4);
            cairo_line_to(cr, len + 16, 0);
            cairo_line_to(cr, len, 4);
            cairo_close_path(cr);
            Ink::fillOutlined(cr, steel, 1.3);
            // Painted after the blade so that the collar covers the joint between blade and shaft.
            circle(cr, len - 2, 0, 4);
            Ink::fillOutlined(cr, accent, 1);
        } else {
            cairo_move_to(cr, len - 6, 2);
            cairo_curve_to(cr, len + 6, 2, len + 20, -6, len + 22, -20);
            cairo_curve_to(cr, len + 10, -14, len, -8, len - 6, -6);
            cairo_close_path(cr);
            Ink::fillOutlined(cr, steel, 1.3);
            circle(cr, len - 8, 0, 3.5);
            Ink::fillOutlined(cr, accent, 1);
        }
        break;
    }
    case Staff:
        cairo_move_to(cr, -len * 0.5, 0);
        cairo_line_to(cr, len, 0);
        inkLine(cr, 4, wood.lighter(0.15));
        for (double x : {-len * 0.5, len}) {
            cairo_move_to(cr, x - 3, 0);
            cairo_line_to(cr, x + 3, 0);
            inkLine(cr, 6, Ink::kGold);
        }
        break;
    case Fan:
        cairo_move_to(cr, 0, 0);
        // cairo_arc joins the centre point to the start of the arc by itself, which makes the
        // closed wedge of the fan.
        cairo_arc(cr, 0, 0, len * 0.7, -1.1, 0.5);
        cairo_close_path(cr);
        Ink::fillOutlined(cr, Ink::kParchment, 1.3);
        for (int i = 0; i < 6; ++i) {
            // Six ribs make five steps: (0.5 + 1.1) / 5 = 0.32, so the first and last rib lie on
            // the edges of the wedge. The arc's angles and this step have to change together.
            const double a = -1.1 + i * 0.32;
            cairo_move_to(cr, 0, 0);
            cairo_line_to(cr, std::cos(a) * len * 0.7, std::sin(a) * len * 0.7);
        }
        Ink::set(cr, accent, 0.9);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
        break;
    case Daggers:
        for (int k = 0; k < 2; ++k) {
            cairo_save(cr);
            cairo_rotate(cr, k == 0 ? -0.2 : 0.35);
            cairo_move_to(cr, -4, 0);
            cairo_line_to(cr, 3, 0);
            inkLine(cr, 4, wood);
            cairo_move_to(cr, 4, -3);
            cairo_line_to(cr, len * 0.55, 0);
            cairo_line_to(cr, 4, 3);
            cairo_close_path(cr);
            Ink::fillOutlined(cr, steel, 1.2);
            cairo_restore(cr);
        }
        break;
    case Bow:
        // The arc's centre lies behind the hand. With len 46 it is at -9.2 with radius 25.3, so
        // the wood passes 16.1 in front of the grip and the ends fall at about x = 0, y = ±23.6.
        // The string drawn next repeats the same centre, radius and angles, and passes through the
        // hand.
        cairo_arc(cr, -len * 0.2, 0, len * 0.55, -1.2, 1.2);
        inkLine(cr, 3, wood);
        cairo_move_to(cr, -len * 0.2 + std::cos(-1.2) * len * 0.55, std::sin(-1.2) * len * 0.55);
        cairo_line_to(cr, -len * 0.2 + std::cos(1.2) * len * 0.55, std::sin(1.2) * len * 0.55);
        Ink::set(cr, Ink::kParchment);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        break;
    case Ribbon:
        cairo_move_to(cr, 0, 0);
        cairo_curve_to(cr, len * 0.3, -18, len * 0.6, 18, len, -6);
        inkLine(cr, 4, accent);
        break;
    case Club:
        cairo_move_to(cr, -6, 0);
        cairo_line_to(cr, len * 0.6, 0);
        inkLine(cr, 6, wood);
        circle(cr, len * 0.65, 0, 8);
        Ink::fillOutlined(cr, wood.darker(0.2), 1.3);
        for (int i = 0; i < 3; ++i) {
            circle(cr, len * 0.6 + i * 5, -6 + i * 5, 1.8);
            Ink::set(cr, steel);
            cairo_fill(cr);
        }
        break;
    case Claws:
        for (int i = -1; i <= 1; ++i) {
            // The claws spread as they go: their roots are 4 apart, while the tips end at y = -13,
            // -6 and 1, which is 7 apart.
            cairo_move_to(cr, 0, i * 4);
            cairo_curve_to(cr, len * 0.2, i * 5, len * 0.35, i * 6 - 3, len * 0.45, i * 7 - 6);
            inkLine(cr, 2.5, steel);
        }
        break;
    case Lantern:
        // The cord and lantern follow the hand's own y axis, so they tilt with the arm.
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, 0, 10);
        Ink::set(cr, Ink::kInk);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        Ink::roundRect(cr, -8, 10, 16, 20, 6);
        Ink::radial(cr, 0, 20, 14, {1.0, 0.9, 0.6}, accent);
        cairo_fill_preserve(cr);
        Ink::set(cr, Ink::kInk);
        cairo_set_line_width(cr, 1.3);
        cairo_stroke(cr);
        break;
    }
    cairo_restore(cr);
}

// The coordinates are laid out for a face of radius 21 and scaled to r, line widths included. Back
// hair and ears come first, then the face, then the front hair and the features, since each step
// covers part of the one before.
void FighterArt::head(cairo_t* cr, const Look& l, double cx, double cy, double r) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, r / 21.0, r / 21.0);
    const Color hair = l.hair;
    // Hair behind the head.
    if (l.hairStyle == LongHair) {
        cairo_move_to(cr, -18, -8);
        cairo_curve_to(cr, -26, 10, -22, 30, -14, 38);
        cairo_line_to(cr, 4, 30);
        cairo_line_to(cr, 4, 0);
        cairo_close_path(cr);
        Ink::fillOutlined(cr, hair);
    } else if (l.hairStyle == Ponytail) {
        cairo_move_to(cr, -14, -16);
        cairo_curve_to(cr, -34, -14, -36, 10, -30, 26);
        cairo_curve_to(cr, -26, 12, -22, 0, -10, -8);
        cairo_close_path(cr);
        Ink::fillOutlined(cr, hair);
    } else if (l.hairStyle == Hood) {
        // This is the back of the hood. The front edge, drawn after the face, has to use the same
        // colour expression, or the hood would fall into two differently coloured pieces.
        circle(cr, -2, -2, 25);
        Ink::fillOutlined(cr, l.body == Human ? l.robe.darker(0.35) : l.robe.darker(0.2));
    }
    // Ears of beasts.
    if (l.body == Beast) {
        for (int side = 0; side < 2; ++side) {
            const double x = side == 0 ? -12 : 4;
            // Ears come before the face so that it covers their lower ends and they seem to grow
            // from behind it.
            cairo_move_to(cr, x - 6, -14);
            cairo_line_to(cr, x + 1, -32);
            cairo_line_to(cr, x + 8, -14);
            cairo_close_path(cr);
            Ink::fillOutlined(cr, l.hair);
        }
    }
    // Face.
    circle(cr, 0, 0, 21);
    Ink::fillOutlined(cr, l.skin, 1.8);
    if (l.body == Beast) {
        // Snout pointing forward.
        cairo_move_to(cr, 8, 2);
        cairo_curve_to(cr, 22, 0, 30, 6, 28, 12);
        cairo_curve_to(cr, 22, 16, 12, 14, 6, 12);
        cairo_close_path(cr);
        Ink::fillOutlined(cr, l.skin.lighter(0.2));
        circle(cr, 27, 8, 2.5);
        Ink::set(cr, Ink::kInk);
        cairo_fill(cr);
    }
    // Hair on top, swept back from a parting over the brow.
    if (l.hairStyle != Bald && l.hairStyle != Hood && l.body != Skeleton) {
        // Long hair and the ponytail share this cap with the knots, buns, spikes and horns, which
        // are set on top of it in the switch below.
        cairo_move_to(cr, -21, 2);
        cairo_curve_to(cr, -24, -20, -6, -28, 8, -24);
        cairo_curve_to(cr, 18, -21, 22, -12, 21, -6);
        cairo_curve_to(cr, 12, -12, 2, -12, -6, -8);
        cairo_curve_to(cr, -10, -4, -14, 4, -21, 2);
        cairo_close_path(cr);
        Ink::fillOutlined(cr, hair);
        // A gloss on the hair.
        cairo_move_to(cr, -12, -16);
        cairo_curve_to(cr, -6, -21, 2, -22, 8, -20);
        Ink::set(cr, Ink::kWhite, 0.3);
        cairo_set_line_width(cr, 2.2);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
    switch (l.hairStyle) {
    case Topknot:
    case Crown:
        // Both styles share the knot. The crown adds a gold band and a pin through it, the plain
        // topknot a ribbon in the trim colour.
        circle(cr, -6, -24, 7);
        Ink::fillOutlined(cr, hair);
        if (l.hairStyle == Crown) {
            Ink::roundRect(cr, -13, -30, 14, 7, 2);
            Ink::fillOutlined(cr, Ink::kGold, 1.3);
            cairo_move_to(cr, -20, -26);
            cairo_line_to(cr, 6, -26);
            Ink::set(cr, Ink::kGold);
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
        } else {
            cairo_move_to(cr, -12, -22);
            cairo_curve_to(cr, -20, -20, -24, -14, -26, -8);
            Ink::set(cr, l.trim);
            cairo_set_line_width(cr, 2.5);
            cairo_stroke(cr);
        }
        break;
    case Buns:
        circle(cr, -14, -18, 7.5);
        Ink::fillOutlined(cr, hair);
        circle(cr, 6, -24, 7.5);
        Ink::fillOutlined(cr, hair);
        circle(cr, 0, -28, 2.5);
        Ink::fillOutlined(cr, l.trim, 1);
        break;
    case Spiky:
        for (int i = 0; i < 4; ++i) {
            const double x = -16 + i * 8;
            cairo_move_to(cr, x - 5, -16);
            cairo_line_to(cr, x - 4, -32 + (i % 2) * 4);
            cairo_line_to(cr, x + 5, -18);
            cairo_close_path(cr);
            Ink::fillOutlined(cr, hair);
        }
        // The headband is for human bodies, so the beast gets the same spikes without it.
        if (l.body == Human) {
            cairo_move_to(cr, -21, -8);
            cairo_line_to(cr, 21, -8);
            Ink::set(cr, l.trim.mix(Ink::kVermilion, 0.7));
            cairo_set_line_width(cr, 4);
            cairo_stroke(cr);
        }
        break;
    case Horns:
        for (int side = 0; side < 2; ++side) {
            const double x = side == 0 ? -10 : 8;
            cairo_move_to(cr, x - 4, -18);
            cairo_curve_to(cr, x - 6, -30, x + 2, -38, x + 6, -40);
            cairo_curve_to(cr, x + 2, -32, x + 4, -24, x + 5, -18);
            cairo_close_path(cr);
            Ink::fillOutlined(cr, l.body == Demon ? Color{0.15, 0.1, 0.1} : Color{0.95, 0.88, 0.6});
        }
        break;
    case Hood:
        cairo_move_to(cr, -21, -2);
        cairo_curve_to(cr, -20, -26, 16, -30, 21, -6);
        cairo_curve_to(cr, 10, -14, -4, -14, -21, -2);
        cairo_close_path(cr);
        Ink::fillOutlined(cr, l.body == Human ? l.robe.darker(0.35) : l.robe.darker(0.2));
        break;
    case Bald:
        if (l.body == Human)
            for (int i = 0; i < 3; ++i) {
                circle(cr, -8 + i * 6, -15, 1.4);
                Ink::set(cr, Ink::kInk, 0.7);
                cairo_fill(cr);
            }
        break;
    default:
        // LongHair and Ponytail end up here, as their own part was already drawn behind the face.
        break;
    }
    // Eyes look forward (to the right).
    if (l.body == Skeleton) {
        circle(cr, 5, -1, 5);
        circle(cr, 15, -1, 4);
        Ink::set(cr, Ink::kInk);
        cairo_fill(cr);
        for (int i = 0; i < 4; ++i) {
            cairo_move_to(cr, 4 + i * 4, 11);
            cairo_line_to(cr, 4 + i * 4, 16);
        }
        Ink::set(cr, Ink::kInk);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
    } else {
        const Color iris = (l.body == Demon || l.body == Beast) ? Color{0.95, 0.85, 0.1} : Ink::kInk;
        // Both eyes sit right of the centre and the one further forward is smaller, 3.0 against
        // 3.4, which turns the face to the side.
        for (int i = 0; i < 2; ++i) {
            const double ex = i == 0 ? 5 : 15, ey = 0;
            cairo_save(cr);
            cairo_translate(cr, ex, ey);
            cairo_scale(cr, 1, l.female ? 1.35 : 1.15);
            circle(cr, 0, 0, i == 0 ? 3.4 : 3.0);
            // Dropping the stretch here keeps the oval already in the path, while the highlight
            // and brow that follow are drawn unstretched.
            cairo_restore(cr);
            Ink::set(cr, iris);
            cairo_fill(cr);
            circle(cr, ex + 1, ey - 1.5, 1.1);
            Ink::set(cr, Ink::kWhite);
            cairo_fill(cr);
            // Brows: slanted for fighters, soft for the women.
            cairo_move_to(cr, ex - 4, ey - (l.female ? 7 : 6));
            cairo_line_to(cr, ex + 4, ey - (l.female ? 8 : 9));
            Ink::set(cr, Ink::kInk);
            cairo_set_line_width(cr, 1.6);
            cairo_stroke(cr);
        }
        if (l.body == Bandit) {
            // A cloth mask over the lower face.
            cairo_move_to(cr, -6, 5);
            cairo_line_to(cr, 21, 4);
            cairo_curve_to(cr, 20, 16, 10, 21, 0, 20);
            cairo_close_path(cr);
            Ink::fillOutlined(cr, Ink::kInk.lighter(0.15), 1);
        } else if (l.body == Demon) {
            cairo_move_to(cr, 6, 11);
            cairo_line_to(cr, 18, 11);
            Ink::set(cr, Ink::kInk);
            cairo_set_line_width(cr, 1.8);
            cairo_stroke(cr);
            for (double fx : {8.0, 15.0}) {
                cairo_move_to(cr, fx - 1.5, 11);
                cairo_line_to(cr, fx, 15);
                // The triangle is left open because cairo_fill closes it.
                cairo_line_to(cr, fx + 1.5, 11);
                Ink::set(cr, Ink::kWhite);
                cairo_fill(cr);
            }
        } else if (l.body != Beast) {
            // Humans and ghosts get this mouth. The bandit's is behind the mask, the demon has
            // fangs, and the beast has its snout.
            cairo_move_to(cr, 9, 11);
            cairo_curve_to(cr, 11, 13, 13, 13, 15, 11);
            Ink::set(cr, Ink::kInk);
            cairo_set_line_width(cr, 1.3);
            cairo_stroke(cr);
            // Blush.
            circle(cr, 17, 6, 2.5);
            Ink::set(cr, {0.95, 0.45, 0.45}, 0.35);
            cairo_fill(cr);
        }
    }
    if (l.beard) {
        // Drawn last so that it lies over the chin, and in the hair colour, so a white-haired
        // fighter also has a white beard.
        cairo_move_to(cr, 2, 14);
        cairo_curve_to(cr, 6, 30, 14, 32, 18, 36);
        cairo_curve_to(cr, 18, 26, 20, 18, 18, 12);
        cairo_close_path(cr);
        Ink::fillOutlined(cr, l.hair, 1.2);
    }
    cairo_restore(cr);
}

void FighterArt::figure(cairo_t* cr, const Look& l, const Pose& p, double x, double y, double size) {
    cairo_save(cr);
    // The whole fighter is put together in a group and blended once with p.alpha at the end.
    // Fading the parts one by one would let covered limbs show through the robe. Popping the group
    // also undoes the transforms set inside it.
    cairo_push_group(cr);
    // Lying down moves the feet forward so the body stays inside the frame.
    cairo_translate(cr, x + p.fall * 30 * size / 100, y);
    cairo_scale(cr, size / 100, size / 100);
    cairo_rotate(cr, -p.fall);
    const bool ghost = l.body == Ghost;
    // The lift comes after the rotation and so acts along the body's own axis. The ghost hovers at
    // 10 plus float_, which is 7 to 13 while standing; other bodies rise by bob, legs included.
    const double lift = ghost ? 10 + p.float_ : p.bob;
    cairo_translate(cr, 0, -lift);

    const Color robe = l.robe;
    const Color trousers = l.body == Skeleton ? l.skin : robe.darker(0.45);

    // Ground shadow is drawn by the stand disc under the unit; the figure starts with its back arm.
    auto arm = [&](double sx, double sy, double angle, bool front) {
        cairo_save(cr);
        cairo_translate(cr, sx, sy);
        // Turning by -angle swings the hanging arm forward. The weapon lies along +x, at a right
        // angle to the arm, so it is level at angle 0 and points straight up at 1.57.
        cairo_rotate(cr, -angle);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, 0, 17);
        if (l.body == Skeleton) {
            inkLine(cr, 4, l.skin);
        } else {
            inkLine(cr, 9, front ? robe.lighter(0.08) : robe.darker(0.15));
            // Cuff of the sleeve.
            cairo_move_to(cr, 0, 13);
            cairo_line_to(cr, 0, 16);
            Ink::set(cr, l.trim);
            cairo_set_line_width(cr, 9);
            // inkLine leaves round caps set. With a width of 9 they would add 4.5 at each end and
            // turn the 3 unit cuff into a blob 12 units long.
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
            cairo_stroke(cr);
        }
        circle(cr, 0, 19, 4.5);
        Ink::fillOutlined(cr, l.skin, 1.4);
        if (front) {
            // Moves the origin into the fist, where weapon expects the grip. Drawing the weapon
            // after the hand puts its handle on top.
            cairo_translate(cr, 0, 19);
            double len = 46;
            if (l.weapon == Spear || l.weapon == Glaive) len = 52;
            if (l.weapon == Broadsword) len = 50;
            if (l.weapon == Staff) len = 44;
            weapon(cr, l.weapon, len, l.trim);
        }
        cairo_restore(cr);
    };

    // The back arm swings the opposite way by 40 percent of the front angle plus 0.2: a front
    // angle of 0.55 gives -0.42. It is drawn first so that the legs and robe cover it.
    arm(-7, -54, -p.arm * 0.4 - 0.2, false);

    if (!ghost) {
        // Legs from the hips.
        for (int side = 0; side < 2; ++side) {
            // The legs get opposite angles: stride 1 puts the front leg half a radian forward and
            // the back leg as far behind, and a negative stride swaps them.
            const double a = (side == 0 ? -1 : 1) * p.stride * 0.5;
            const double hx = side == 0 ? -5 : 5;
            cairo_save(cr);
            cairo_translate(cr, hx, -24);
            cairo_rotate(cr, -a);
            cairo_move_to(cr, 0, 0);
            cairo_line_to(cr, 0, 19);
            inkLine(cr, l.body == Skeleton ? 4 : 8, side == 0 ? trousers.darker(0.15) : trousers);
            cairo_save(cr);
            cairo_translate(cr, 3, 21);
            cairo_scale(cr, 1.5, 1);
            circle(cr, 0, 0, 3.5);
            // Restoring before the fill leaves a foot 1.5 times as long as high, with an outline
            // of even width.
            cairo_restore(cr);
            Ink::fillOutlined(cr, l.body == Beast ? l.skin.darker(0.3) : Ink::kInk.lighter(0.1), 1.2);
            cairo_restore(cr);
        }
    }

    // Body: robe from the shoulders to the hem, leaning about the hips.
    cairo_save(cr);
    cairo_translate(cr, 0, -24);
    // The robe, sash and head turn about the hips at -24, while legs and arms stay outside this
    // block. At the strongest lean of 0.3 the robe's shoulder shifts by about 29 * sin(0.3) = 8.6
    // units, so a much larger lean would pull it away from the arms.
    cairo_rotate(cr, p.lean);
    cairo_translate(cr, 0, 24);
    if (ghost) {
        // The ghost has no legs, so its robe runs down to the ground line and ends in a wavy hem
        // that trails backwards.
        cairo_move_to(cr, -13, -56);
        cairo_line_to(cr, 13, -56);
        cairo_curve_to(cr, 22, -30, 16, -12, 4, 0);
        cairo_curve_to(cr, 0, -8, -6, -4, -10, 2);
        cairo_curve_to(cr, -14, -6, -20, -4, -24, -2);
        cairo_curve_to(cr, -20, -20, -20, -40, -13, -56);
        cairo_close_path(cr);
    } else {
        cairo_move_to(cr, -13, -57);
        cairo_line_to(cr, 13, -57);
        cairo_curve_to(cr, 16, -44, 19, -30, 20, -17);
        cairo_line_to(cr, -20, -17);
        cairo_curve_to(cr, -19, -30, -16, -44, -13, -57);
        cairo_close_path(cr);
    }
    Ink::vgradient(cr, -57, -17, robe.lighter(0.2), robe.darker(0.15), ghost ? 0.85 : 1);
    cairo_fill_preserve(cr);
    // Cel shading: the back half of the robe (away from the light, which comes from the front).
    cairo_save(cr);
    cairo_clip_preserve(cr);
    cairo_rectangle(cr, -30, -60, 24, 62);
    Ink::set(cr, Ink::kInk, 0.16);
    cairo_fill(cr);
    cairo_restore(cr);
    Ink::set(cr, Ink::kInk);
    cairo_set_line_width(cr, 1.8);
    cairo_stroke(cr);
    if (l.body == Skeleton) {
        // The three ribs are gathered into one path, 7 units apart, and stroked once over the
        // robe.
        for (int i = 0; i < 3; ++i) {
            cairo_move_to(cr, -9, -50 + i * 7);
            cairo_curve_to(cr, -3, -47 + i * 7, 3, -47 + i * 7, 9, -50 + i * 7);
        }
        Ink::set(cr, l.skin);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
    } else {
        // Crossed collar and the hem band in the trim colour.
        cairo_move_to(cr, -8, -57);
        cairo_line_to(cr, 4, -42);
        cairo_line_to(cr, 10, -57);
        Ink::set(cr, l.trim);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        if (!ghost) {
            // Uses the colour and line width still set from the collar, so it has to follow that
            // stroke directly.
            cairo_move_to(cr, -20, -19.5);
            cairo_line_to(cr, 20, -19.5);
            cairo_stroke(cr);
        }
    }
    // Sash.
    Ink::roundRect(cr, -16, -41, 32, 6, 2);
    // Covers the point of the collar, which reaches down to -42, just above the sash at -41, once
    // its line width is counted.
    Ink::fillOutlined(cr, l.body == Demon ? Ink::kGold : l.trim.darker(0.1), 1.2);
    if (l.body == Demon) {
        // Shoulder plates of the boss's armour.
        for (int side = 0; side < 2; ++side) {
            cairo_save(cr);
            cairo_translate(cr, side == 0 ? -13 : 13, -55);
            cairo_scale(cr, 1.2, 0.7);
            circle(cr, 0, 0, 8);
            cairo_restore(cr);
            Ink::fillOutlined(cr, {0.35, 0.3, 0.32});
        }
    }
    // Drawn inside the lean, so the head follows the body. The face reaches down to -55, 2 units
    // below the robe's top edge at -57, so no gap opens at the neck.
    head(cr, l, 2, -76, 21);
    cairo_restore(cr);

    // Comes last so that the front arm and its weapon pass over the robe and the head.
    arm(8, -53, p.arm, true);

    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, p.alpha);
    cairo_restore(cr);

    if (p.flash > 0) {
        // A hit flashes the figure white: paint white where it is opaque.
        cairo_save(cr);
        cairo_push_group(cr);
        // Draws the same fighter again into a group and uses its opacity as a mask for the white,
        // at most 0.4 strong when flash is 1. The copy must have flash 0, or figure would call
        // itself without end. Position and size stay the same so that the mask lies exactly over
        // the first drawing.
        Pose q = p;
        q.flash = 0;
        figure(cr, l, q, x, y, size);
        cairo_pattern_t* shape = cairo_pop_group(cr);
        cairo_set_source_rgba(cr, 1, 0.95, 0.9, 0.4 * p.flash);
        cairo_mask(cr, shape);
        // cairo_pop_group hands the pattern over to this function, so it has to be released here.
        cairo_pattern_destroy(shape);
        cairo_restore(cr);
    }
}

} // namespace assetgen

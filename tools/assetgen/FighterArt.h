#pragma once

#include "Ink.h"

#include <cairo.h>

namespace assetgen {

// Stylised chibi fighters: the heroes, the monsters and the boss. Every figure faces right and
// stands with its feet at the given point; a pose moves its parts for one animation frame.
class FighterArt {
public:
    enum Body { Human, Bandit, Skeleton, Beast, Ghost, Demon };
    enum Hair { Topknot, Ponytail, Buns, LongHair, Spiky, Bald, Crown, Hood, Horns };
    enum Weapon {
        Sword,
        Spear,
        Fan,
        Staff,
        Daggers,
        Bow,
        Glaive,
        Ribbon,
        Broadsword,
        Club,
        Sabre,
        Claws,
        Lantern
    };

    struct Look {
        Body body = Human;
        Color robe{0.8, 0.8, 0.8};
        Color trim{0.83, 0.64, 0.20};
        Color hair{0.1, 0.08, 0.07};
        Color skin{0.98, 0.84, 0.70};
        Hair hairStyle = Topknot;
        Weapon weapon = Sword;
        bool beard = false;
        bool female = false;
    };

    struct Pose {
        double bob = 0;    // body rise in points
        double stride = 0; // leg swing, -1..1
        double arm = 0;    // weapon arm angle in radians (0 = hanging forward, negative raises it)
        double lean = 0;   // body lean in radians (positive leans forward)
        double fall = 0;   // whole figure tipping backwards about the feet, radians
        double flash = 0;  // white flash when hit, 0..1
        double float_ = 0; // ghosts hover
        double alpha = 1;
    };

    static Look hero(int id);
    static Look monster(int number);
    // Pose of frame `frame` (0-based) of `count` in a movement: 0 stand, 1 walk, 2 hit, 3 fall, 4 attack.
    static Pose pose(int movement, int frame, int count);
    // Draws the figure with its feet at (x, y); `size` scales a figure about 100 points tall.
    static void figure(cairo_t* cr, const Look& look, const Pose& pose, double x, double y, double size);
    // The head alone (hero portraits), centred at (cx, cy) with radius r.
    static void head(cairo_t* cr, const Look& look, double cx, double cy, double r);
    static void weapon(cairo_t* cr, Weapon w, double length, const Color& accent);
};

} // namespace assetgen

/*
 * Declares the interface's drawing routines as static functions that paint through a cairo context
 * the caller supplies. The class holds no data, so a picture's size and variant come in as
 * arguments, and one routine serves several variants when called once for each. Nothing is
 * returned, so the result is only what ends up on the context's target. Cairo keeps transform,
 * clip and source in the context itself, so settings left there by one drawing can carry over to
 * the next.
 */
#pragma once

#include "Ink.h"

#include <cairo.h>

namespace assetgen {

// Panels, buttons, bars and small icons of the screens. Each draws one picture of size w x h.
class UiArt {
public:
    // Loading and menus.
    static void credit(cairo_t* cr, int w, int h, bool english);
    static void door(cairo_t* cr, int w, int h, bool upper);
    static void barTrough(cairo_t* cr, int w, int h);
    static void barCap(cairo_t* cr, int w, int h);
    static void barFill(cairo_t* cr, int w, int h);
    static void logo(cairo_t* cr, int w, int h, bool english);
    static void playButton(cairo_t* cr, int w, int h);
    static void menuButton(cairo_t* cr, int w, int h);
    // An int takes any value, so the compiler does not catch a kind that has no icon.
    static void menuIcon(cairo_t* cr, int w, int h, int kind);
    static void soundButton(cairo_t* cr, int w, int h, bool on);
    // The main menu's language switch: the letters of the language shown.
    static void languageButton(cairo_t* cr, int w, int h, bool english);
    static void closeButton(cairo_t* cr, int w, int h);
    static void slotButton(cairo_t* cr, int w, int h, bool empty);
    // Pop-up frames.
    static void mask(cairo_t* cr, int w, int h);
    static void formPanel(cairo_t* cr, int w, int h);
    static void itemPanel(cairo_t* cr, int w, int h);
    static void heroBackdrop(cairo_t* cr, int w, int h);
    static void glow(cairo_t* cr, int w, int h);
    static void titlePlate(cairo_t* cr, int w, int h);
    static void textField(cairo_t* cr, int w, int h);
    static void tip(cairo_t* cr, int w, int h);
    static void burst(cairo_t* cr, int w, int h);
    // The two flags are independent, which makes four pictures. Both are bool, so swapping them
    // still compiles: (true, false) is a victory without English, (false, true) the reverse.
    static void banner(cairo_t* cr, int w, int h, bool victory, bool english);
    // Buttons and rows.
    static void wideButton(cairo_t* cr, int w, int h, bool disabled);
    static void smallButton(cairo_t* cr, int w, int h);
    static void tab(cairo_t* cr, int w, int h, bool current);
    static void listRow(cairo_t* cr, int w, int h, bool dim);
    static void itemCell(cairo_t* cr, int w, int h, bool selected);
    static void rankBadge(cairo_t* cr, int w, int h, int rank);
    static void spinner(cairo_t* cr, int w, int h);
    static void pauseButton(cairo_t* cr, int w, int h);
    static void addButton(cairo_t* cr, int w, int h);
    // An int and a bool convert to each other silently, so keep kind before disabled.
    static void optionButton(cairo_t* cr, int w, int h, int kind, bool disabled);
    // Stage map marks.
    static void starIcon(cairo_t* cr, int w, int h, bool filled);
    static void doneSeal(cairo_t* cr, int w, int h);
    static void lock(cairo_t* cr, int w, int h);
    static void giftBox(cairo_t* cr, int w, int h);
    // Units and counters.
    static void standDisc(cairo_t* cr, int w, int h, bool hero);
    static void hpFrame(cairo_t* cr, int w, int h);
    // The colour is an argument, so bars of different colours share one shape.
    static void bar(cairo_t* cr, int w, int h, const Color& c);
    static void counterFrame(cairo_t* cr, int w, int h);
    static void levelBadge(cairo_t* cr, int w, int h);
    static void goldIcon(cairo_t* cr, int w, int h);
    static void moneyIcon(cairo_t* cr, int w, int h);
    static void scoreIcon(cairo_t* cr, int w, int h);
    static void expIcon(cairo_t* cr, int w, int h);

    // Shared glyphs drawn as ink strokes inside buttons (kind names are the button's purpose).
    enum Glyph { Play, Star, Share, More, Map, Menu, Hero, Bag, Gem, Rank, Name, Gift, Pause, Plus, Close };
    // Placed by centre and size instead of w x h, so a button can position it within its own
    // picture. Glyph is a plain enum counted from Play = 0 to Close = 14; a name inserted midway
    // shifts the later values.
    static void glyph(cairo_t* cr, double cx, double cy, double size, Glyph g, const Color& c);
};

} // namespace assetgen

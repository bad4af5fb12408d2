/*
 * Draws the animation frames of the heroes, monsters and skill effects and describes them in data
 * files. build() fills all_ and has to run first, since addTo() and writeData() only walk that
 * list. addTo() passes the pictures on to the shared pages, and writeData() writes the movements
 * as XML or JSON. The two outputs meet only through the frame names, so each name is made once and
 * stored both with its picture and in its movement.
 */
#include "Armatures.h"

#include "EffectArt.h"
#include "FighterArt.h"

#include <cmath>
#include <cstdio>
#include <memory>

namespace assetgen {

// The position chooses the drawing: build() passes index + 1 to FighterArt::hero(), so "vanlong1"
// at index 3 gets look 4. Reordering the names changes who looks like whom.
const char* const Armatures::kHeroNames[12] = {"zhouyu1",  "tieuphong1", "luuly1",      "vanlong1",
                                               "hanbang1", "thanhtruc1", "hoangthach1", "hoalien1",
                                               "bachvan1", "thienkiem1", "longnu1",     "maton1"};

namespace {
struct MovementDef {
    const char* name;
    int frames;
    int fps;
    bool loop;
};
// Index order is the game's movement index: 0 stand, 1 walk, 2 hit, 3 fall, 4 attack.
const MovementDef kCharacterMovements[] = {{"stand", 4, 8, true},
                                           {"walk", 6, 10, true},
                                           {"hit", 3, 12, true},
                                           {"fall", 4, 10, true},
                                           {"attack", 6, 14, false}};

// The movement counts from 0 but the callers count frames from 1: the last attack frame of
// "zhouyu1" is "zhouyu1_4_6.png".
std::string frameName(const std::string& armature, int movement, int n) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s_%d_%d.png", armature.c_str(), movement, n);
    return buf;
}
} // namespace

// Makes one picture for each frame of the five movements, 4 + 6 + 3 + 4 + 6 = 23 in all. `number`
// counts from 1 and picks the look among the heroes or the monsters, depending on `hero`.
void Armatures::addCharacter(const catalogue::ArmatureFiles& files, const std::string& name, bool hero,
                             int number) {
    Armature a;
    a.name = name;
    a.dir = files.folder;
    a.plist = files.frames;
    a.data = files.data;
    // The boss is the fifth monster, index 4 in kMonsters; the test on `hero` keeps the fifth hero
    // at normal size.
    const bool boss = !hero && number == 5;
    // The boss is drawn larger; the battle scales it 1.5 on top of that.
    a.width = boss ? 140 : 120;
    a.height = boss ? 140 : 120;
    a.anchorX = 0.5;
    a.anchorY = 0;
    const FighterArt::Look look = hero ? FighterArt::hero(number) : FighterArt::monster(number);
    // Both sizes are 0.8 of their canvas (112 of 140, 96 of 120), which leaves room around the
    // figure for its poses.
    const double size = boss ? 112 : 96;
    for (int m = 0; m < 5; ++m) {
        const MovementDef& def = kCharacterMovements[m];
        Movement mv{def.name, def.loop, def.fps, {}};
        for (int f = 0; f < def.frames; ++f) {
            auto canvas = std::make_shared<Canvas>(a.width, a.height);
            const FighterArt::Pose pose = FighterArt::pose(m, f, def.frames);
            // On a 120 canvas the feet stand at (54, 117): cairo's y runs down, so this is just
            // above the lower edge, where the anchor's y of 0 belongs.
            const double footX = a.width / 2.0 - 6, footY = a.height - 3;
            // A soft shadow under the feet, longer when the figure lies down.
            cairo_t* cr = canvas->cr();
            cairo_save(cr);
            cairo_translate(cr, footX + pose.fall * 10 * size / 100, footY - 1);
            // Turns the unit circle into an ellipse. At size 96 its half axes are about 21 by 4.8
            // while pose.fall is 0, and about 40 by 4.8, moved 9.6 to the right, when it is 1.
            cairo_scale(cr, (0.22 + pose.fall * 0.2) * size, 0.05 * size);
            cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
            // The path keeps its squashed shape after the restore, as cairo transforms points when
            // they are added. Without the restore the figure below would be squashed too.
            cairo_restore(cr);
            cairo_set_source_rgba(cr, 0.1, 0.08, 0.06, look.body == FighterArt::Ghost ? 0.12 : 0.22);
            cairo_fill(cr);
            FighterArt::figure(cr, look, pose, footX, footY, size);
            const std::string n = frameName(name, m, f + 1);
            mv.frames.push_back(n);
            // Stored at full canvas size with an empty trim; addTo() makes the trimmed copies.
            a.frames.push_back({n, canvas, {}});
        }
        a.movements.push_back(mv);
    }
    all_.push_back(std::move(a));
}

// `index` picks both the catalogue name and the drawing, so the two must follow the same order.
// The single movement has index 0, which gives frame names such as name_0_1.png.
void Armatures::addEffect(int index) {
    Armature a;
    a.name = catalogue::kSkillEffects[index];
    const catalogue::ArmatureFiles files = catalogue::effectArmature(a.name);
    a.dir = files.folder;
    a.plist = files.frames;
    a.data = files.data;
    a.width = 120;
    a.height = 120;
    a.anchorX = 0.5;
    a.anchorY = 0.5;
    Movement mv{"play", true, 12, {}};
    for (int f = 0; f < EffectArt::kFrames; ++f) {
        auto canvas = std::make_shared<Canvas>(a.width, a.height);
        EffectArt::frame(canvas->cr(), a.width, a.height, index, f);
        const std::string n = frameName(a.name, 0, f + 1);
        mv.frames.push_back(n);
        a.frames.push_back({n, canvas, {}});
    }
    a.movements.push_back(mv);
    all_.push_back(std::move(a));
}

void Armatures::build() {
    // Lets a second call rebuild the list instead of adding everything twice.
    all_.clear();
    for (int i = 0; i < 12; ++i)
        addCharacter(catalogue::heroArmature(kHeroNames[i]), kHeroNames[i], true, i + 1);
    for (int i = 0; i < catalogue::kMonsterKinds; ++i)
        addCharacter(catalogue::monsterArmature(catalogue::kMonsters[i]), catalogue::kMonsters[i], false,
                     i + 1);
    for (int i = 0; i < catalogue::kSkillEffectCount; ++i)
        addEffect(i);
}

// Only the short head parts go through the fixed buffer; frame names are appended to the string
// directly, so their number is not limited by it. Names are written as they are and must hold no
// quotes or markup characters.
std::string Armatures::xml(const Armature& a) {
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<armature name=\"%s\" width=\"%d\" height=\"%d\" anchorX=\"%g\" anchorY=\"%g\">\n",
                  a.name.c_str(), a.width, a.height, a.anchorX, a.anchorY);
    std::string s = buf;
    for (const auto& m : a.movements) {
        std::snprintf(buf, sizeof buf, "  <movement name=\"%s\" loop=\"%d\" fps=\"%d\">", m.name.c_str(),
                      m.loop ? 1 : 0, m.fps);
        s += buf;
        for (const auto& f : m.frames)
            s += "<frame name=\"" + f + "\"/>";
        s += "</movement>\n";
    }
    s += "</armature>\n";
    return s;
}

std::string Armatures::json(const Armature& a) {
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "{\"armature\": \"%s\", \"width\": %d, \"height\": %d, \"anchorX\": %g, \"anchorY\": %g,\n"
                  " \"movements\": [",
                  a.name.c_str(), a.width, a.height, a.anchorX, a.anchorY);
    std::string s = buf;
    for (size_t i = 0; i < a.movements.size(); ++i) {
        const auto& m = a.movements[i];
        // The comma is written before each entry except the first, so none trails at the end; the
        // frame list below does the same.
        std::snprintf(buf, sizeof buf,
                      "%s\n  {\"name\": \"%s\", \"loop\": %s, \"fps\": %d,\n   \"frames\": [", i ? "," : "",
                      m.name.c_str(), m.loop ? "true" : "false", m.fps);
        s += buf;
        for (size_t k = 0; k < m.frames.size(); ++k)
            s += (k ? ", \"" : "\"") + m.frames[k] + "\"";
        s += "]}";
    }
    s += "\n ]}\n";
    return s;
}

void Armatures::addTo(Pages& pages, const std::string& outDir) const {
    for (const auto& a : all_) {
        std::vector<Frame> trimmed;
        for (const auto& f : a.frames)
            trimmed.push_back(AtlasPacker::trimmed(f));
        // a.dir already ends with '/', so the plist name follows it directly.
        pages.addSheet(a.dir, std::move(trimmed), outDir + "/" + a.dir + a.plist);
    }
}

// Stops at the first file that can't be written and returns false; the files written before it
// stay.
bool Armatures::writeData(const std::string& outDir) const {
    for (const auto& a : all_) {
        // ".ExportJson" has 11 characters. The size test comes first so that size() - 11 can't
        // wrap below zero on a short name; names with another ending get XML.
        const bool isJson = a.data.size() > 11 && a.data.compare(a.data.size() - 11, 11, ".ExportJson") == 0;
        if (!writeText(outDir + "/" + a.dir + a.data, isJson ? json(a) : xml(a))) return false;
    }
    return true;
}

} // namespace assetgen

// Every text a player meets reads whole: on each screen, reached by the runner as a player reaches
// it, every shown label lies inside the surface it is written on (the panel, row, plate or button
// under its centre) and on the screen, clear of the other labels and of the buttons it is not
// part of. Read off the dump's boxes, in design points. The check is one function over a dump and a
// table of screens, run per language: a second text table adds its row to kLanguages.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AppOptions.h"
#include "app/ScenarioRunner.h"
#include "tests/support/TempDir.h"

namespace {

struct Box {
    float left, bottom, right, top;
    bool contains(const Box& o, float slack) const {
        return o.left >= left - slack && o.right <= right + slack && o.bottom >= bottom - slack &&
               o.top <= top + slack;
    }
    bool holds(float x, float y) const { return x >= left && x <= right && y >= bottom && y <= top; }
    bool overlaps(const Box& o, float slack) const {
        return left + slack < o.right && o.left + slack < right && bottom + slack < o.top &&
               o.bottom + slack < top;
    }
    float area() const { return (right - left) * (top - bottom); }
};

Box boxOf(const nlohmann::json& node) {
    const auto& b = node["box"];
    const float x = b[0], y = b[1], w = b[2], h = b[3];
    return Box{x, y, x + w, y + h};
}

struct Shown {
    Box box;
    std::string what;
    std::vector<const nlohmann::json*> line; // the node's ancestors within the screen, itself last
};

// Pictures that are mostly open ground around a drawing (the buildings of the navigation bar's
// map): their names hang below them on the map, and their boxes are no surface or edge.
const char* const kOpenPictures[] = {"mapstatic"};

bool openPicture(const std::string& frame) {
    for (const char* prefix : kOpenPictures)
        if (frame.rfind(prefix, 0) == 0) return true;
    return false;
}

// What of one screen is drawn: its labels, the surfaces they may be written on (any shown picture)
// and its buttons. A node inside a table is seen only while it lies inside the table's window.
struct Drawn {
    std::vector<Shown> labels, surfaces, buttons;
    std::vector<Box> tables;

    void walk(const nlohmann::json& node, std::vector<const nlohmann::json*> line, bool inTable,
              const Box& table) {
        if (!node.value("visible", true) || node.value("opacity", 255) == 0) return;
        line.push_back(&node);
        const std::string type = node.value("type", "");
        const Box box = boxOf(node);
        Box window = table;
        if (type == "TableView") {
            inTable = true;
            window = box;
        }
        // A row scrolled (partly) out of a table's window is not drawn there.
        const bool seen = !inTable || window.contains(box, 0.5f);
        if (type == "LabelBMFont" && !node.value("text", "").empty() && box.area() > 0.f) {
            // Tables here scroll up and down: a label is on show when its height is in the window,
            // however far it runs sideways.
            const bool shown =
                !inTable || (box.bottom >= window.bottom - 0.5f && box.top <= window.top + 0.5f);
            if (shown) labels.push_back({box, node.value("text", ""), line});
        } else if (node.contains("frame") && box.area() > 0.f && seen &&
                   !openPicture(node.value("frame", ""))) {
            (type == "MenuItemSprite" ? buttons : surfaces).push_back({box, node.value("frame", ""), line});
        }
        if (node.contains("children"))
            for (const auto& child : node["children"])
                walk(child, line, inTable, window);
    }
};

bool within(const Shown& inner, const Shown& outer) {
    return std::find(inner.line.begin(), inner.line.end(), outer.line.back()) != inner.line.end();
}

// The faults of one screen's labels, one line each.
std::vector<std::string> labelFaults(const nlohmann::json& screen) {
    Drawn drawn;
    drawn.walk(screen, {}, false, Box{0, 0, 800, 480});
    std::vector<std::string> faults;
    const Box window{0, 0, 800, 480};
    auto say = [&](const Shown& label, const std::string& fault) {
        std::ostringstream line;
        line << '"' << label.what << "\" at " << label.box.left << ", " << label.box.bottom << " (" << fault
             << ")";
        faults.push_back(line.str());
    };
    for (const Shown& label : drawn.labels) {
        if (!window.contains(label.box, 0.5f)) say(label, "off the screen");
        // The surface it is written on: the smallest picture under its centre that holds it, either
        // one it belongs to (its row, button, plate or panel) or a frame or plate drawn below it
        // (100 points or more across), or an icon it is a badge on, wholly.
        const float cx = (label.box.left + label.box.right) / 2.f,
                    cy = (label.box.bottom + label.box.top) / 2.f;
        const Shown* surface = nullptr;
        for (const auto* list : {&drawn.surfaces, &drawn.buttons})
            for (const Shown& s : *list) {
                const bool mine = within(label, s);
                const bool frame = s.box.right - s.box.left >= 100.f || s.box.top - s.box.bottom >= 100.f;
                const bool badge = s.box.contains(label.box, 1.f);
                if (s.box.holds(cx, cy) && !within(s, label) && (mine || frame || badge) &&
                    (surface == nullptr || s.box.area() < surface->box.area()))
                    surface = &s;
            }
        if (surface != nullptr && !surface->box.contains(label.box, 1.f))
            say(label, "runs past " + surface->what);
        // A label wholly on a button is its caption; one that reaches over a button's edge covers it.
        for (const Shown& button : drawn.buttons)
            if (!within(label, button) && button.box.overlaps(label.box, 1.f) &&
                !button.box.contains(label.box, 1.f))
                say(label, "over the edge of the button " + button.what);
    }
    for (std::size_t i = 0; i < drawn.labels.size(); ++i)
        for (std::size_t j = i + 1; j < drawn.labels.size(); ++j)
            if (drawn.labels[i].box.overlaps(drawn.labels[j].box, 1.f))
                say(drawn.labels[i], "over \"" + drawn.labels[j].what + "\"");
    return faults;
}

struct Language {
    const char* name; // as --lang takes it
    const char* assets;
    const char* confirm; // the line-up's confirm caption, which the pause menu's visit taps
};
const Language kLanguages[] = {{"vi", SECT_TEST_ASSETS_DIR, "Xuất chiến"},
                               {"en", SECT_TEST_ASSETS_DIR, "Fight"}};

// From the first launch to the city of a new sect in slot 1.
constexpr const char* kToCity =
    "clock 1700000000\nwait 3.5\ntap 200 260\nwait 1.0\ntapnode 2/5/77/1\nwait 2.5\n";

struct Visit {
    const char* name;
    int screen; // the tag below the controller whose labels are checked
    const char* script;
};
const Visit kVisits[] = {
    {"city", 3, ""},
    {"gift dialog", 100, "tapnode 3/76/2\nwait 1\n"},
    {"rice market", 12, "tapnode 3/76/3\nwait 1.2\n"},
    {"summoning", 6, "tap 230 290\nwait 1.2\n"},
    {"shop", 7, "tap 590 290\nwait 1.2\n"},
    {"VIP", 8, "tap 410 230\nwait 1.2\n"},
    {"achievements", 9, "tap 230 110\nwait 1.2\n"},
    {"stage map", 10, "tapnode 3/76/6\nwait 1.2\n"},
    {"stage panel", 10, "tapnode 3/76/6\nwait 1.2\ntaptext \"1\"\nwait 1\n"},
    // One hero left in the line-up: the panel's opponents read "too strong".
    {"stage panel, team too weak", 10,
     "tapnode 3/76/6\nwait 1.2\ntaptext \"1\"\nwait 1\ntapframe btoption2.png\nwait 1.2\n"
     "tapframe heroicon1.png\nkey back\nwait 1.5\ntapnode 3/76/6\nwait 1.2\ntaptext \"1\"\nwait 1\n"
     "expect json /stageMap/panel/outmatched true\n"},
    {"ranking", 13, "tapnode 3/76/4\nwait 4\n"},
    {"ranking, last rows", 13,
     "tapnode 3/76/4\nwait 4\ndrag 500 100 500 470 20\nwait 1\ndrag 500 100 500 470 20\nwait 1\n"
     "drag 500 100 500 470 20\nwait 1\ndrag 500 100 500 470 20\nwait 2\n"},
    {"naming", 14, "tapnode 3/76/5\nwait 1.2\n"},
    {"navigation bar", 4, "tapnode 3/76/1\nwait 1.2\n"},
    {"line-up", 11, "tap 650 120\nwait 1.2\ntapframe heroicon1.png\nwait 0.5\n"},
    {"pause menu", 30,
     "tap 650 120\nwait 1.2\ntapframe heroicon1.png\ntaptext \"{confirm}\"\nwait 7\ntapnode 30/110/1\nwait "
     "0.5\n"},
};

class LabelFit : public ::testing::TestWithParam<Language> {};

TEST_P(LabelFit, EveryLabelOnEveryScreenLiesInsideItsSurfaceAndClearOfTheRest) {
    for (const Visit& visit : kVisits) {
        SCOPED_TRACE(visit.name);
        TempDir dir;
        const std::string dump = dir.file("dump.json"), script = dir.file("visit.scn");
        std::string steps = visit.script;
        if (const std::size_t at = steps.find("{confirm}"); at != std::string::npos)
            steps.replace(at, 9, GetParam().confirm);
        std::ofstream(script) << kToCity << steps << "dump " << dump << "\n";
        AppOptions o;
        o.headless = true;
        o.dataDir = dir.file("data");
        o.assetsDir = GetParam().assets;
        o.script = script;
        o.lang = GetParam().name;
        ::testing::internal::CaptureStderr();
        const int code = ScenarioRunner::runMain(o);
        const std::string err = ::testing::internal::GetCapturedStderr();
        ASSERT_EQ(code, ScenarioRunner::kOk) << err;
        std::ifstream in(dump);
        const nlohmann::json state = nlohmann::json::parse(in, nullptr, false);
        const nlohmann::json* screen = nullptr;
        for (const auto& child : state["tree"]["children"][0]["children"])
            if (child["tag"] == visit.screen) screen = &child;
        ASSERT_NE(screen, nullptr);
        for (const std::string& fault : labelFaults(*screen))
            ADD_FAILURE() << fault;
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, LabelFit, ::testing::ValuesIn(kLanguages),
                         [](const ::testing::TestParamInfo<Language>& info) {
                             return std::string(info.param.name);
                         });

} // namespace

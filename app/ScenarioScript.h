#pragma once
// The runner's command language, one command per line, '#' starts a comment:
//   wait SECONDS | tap X Y | drag X1 Y1 X2 Y2 [STEPS] | tapnode PATH | key back|backspace | type TEXT
//   tapframe NAME | taptext TEXT (the topmost visible node showing that frame or text)
//   expect screen ID | expect text PATH "TEXT" | expect frame PATH NAME
//   expect enabled PATH 0|1 | expect visible PATH 0|1 | expect json POINTER VALUE
//   dump FILE | shot FILE | clock UNIX | seed N | allow warnings
// A warning logged during the run fails it at its end, unless the script says `allow warnings`
// (a scenario that plays a fault on purpose).
// Coordinates are design points (800 x 480); a PATH is tags from the controller down, "3/76/5".
// Texts may be quoted ("two words", with \" \\ \n \t); a bare text runs to the end of the line.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Geometry.h"

struct ScenarioCommand {
    enum class Kind {
        Wait,
        Tap,
        Drag,
        TapNode,
        TapFrame,
        TapText,
        KeyBack,
        KeyBackspace, // the text field's delete-backward
        Type,
        ExpectScreen,
        ExpectText,
        ExpectFrame,
        ExpectEnabled,
        ExpectVisible,
        ExpectJson,
        Dump,
        Shot,
        Clock,
        AllowWarnings,
        Seed,
    };

    Kind kind = Kind::Wait;
    int line = 0;
    std::string source;    // the line as written, for messages
    double seconds = 0;    // wait
    engine::Vec2 from, to; // tap (from), drag
    int steps = 0;         // drag
    std::vector<int> path; // tapnode and the node expectations
    std::string text;      // type, tapframe, taptext, expected text or frame, JSON pointer, file name
    int number = 0;        // expected screen; 0|1 of enabled and visible
    nlohmann::json value;  // expect json
    int64_t unix = 0;      // clock
    long seed = 0;         // seed
};

class ScenarioScript {
public:
    // Longest single wait: a day of frames.
    static constexpr double kMaxWait = 86400.0;
    static constexpr int kDefaultDragSteps = 10;
    static constexpr int kMaxDragSteps = 1000;

    struct Parsed {
        std::optional<ScenarioCommand> command; // none for a blank or comment line
        std::string error;                      // set when the line is malformed
        bool ok() const { return error.empty(); }
    };

    static Parsed parseLine(std::string_view line, int lineNumber);
    // "3/76/5" -> {3, 76, 5}; false for an empty or malformed path.
    static bool parsePath(std::string_view text, std::vector<int>& out);
};

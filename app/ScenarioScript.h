#pragma once
// The runner's command language, one command per line, '#' starts a comment:
//   wait SECONDS | tap X Y | drag X1 Y1 X2 Y2 [STEPS] | tapnode PATH | type TEXT
//   wheel X Y DX DY (the mouse wheel turned by DX, DY notches with the pointer at X Y; DY > 0 is
//   away from the player, which brings on the earlier part of a list)
//   key back|backspace|enter | background | foreground
//   tapframe NAME | taptext TEXT (the topmost visible node showing that frame or text)
//   expect screen ID | expect text PATH "TEXT" | expect frame PATH NAME
//   expect enabled PATH 0|1 | expect visible PATH 0|1 | expect json POINTER VALUE
//   dump FILE | shot FILE | clock UNIX | seed N | allow warnings
//   lang vi|en (the language the game is launched in; read from a script file before the start)
// A warning logged during the run fails it at its end, unless the script says `allow warnings`
// (a scenario that plays a fault on purpose).
// Coordinates are design points (800 x 480): a tap, and the point a drag starts from, lie on that
// screen (0..800, 0..480); a drag may end off it, as a finger slides off the edge. A wait steps
// whole 1/60 s frames, rounded up (`wait 0.01` is one frame). A PATH is tags from the controller
// down, "3/76/5". Texts may be quoted ("two words", with \" \\ \n \t); a bare text runs to the
// end of the line. In `type`, "\n" is the Enter key; no other control character is a key.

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
        Wheel,
        TapNode,
        TapFrame,
        TapText,
        KeyBack,
        KeyBackspace, // the text field's delete-backward
        KeyEnter,     // the text field's return key
        Type,
        Background, // the window is minimised: the game saves, pauses and runs no frames
        Foreground,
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
        Lang,
    };

    Kind kind = Kind::Wait;
    int line = 0;
    std::string source;    // the line as written, for messages
    double seconds = 0;    // wait, as written
    int64_t frames = 0;    // wait: the frames it steps
    engine::Vec2 from, to; // tap (from), drag; wheel: the pointer (from) and the notches (to)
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
    // The design screen every point is measured on.
    static constexpr double kDesignWidth = 800.0;
    static constexpr double kDesignHeight = 480.0;

    struct Parsed {
        std::optional<ScenarioCommand> command; // none for a blank or comment line
        std::string error;                      // set when the line is malformed
        bool ok() const { return error.empty(); }
    };

    static Parsed parseLine(std::string_view line, int lineNumber);
    // "3/76/5" -> {3, 76, 5}; false for an empty or malformed path.
    static bool parsePath(std::string_view text, std::vector<int>& out);
};

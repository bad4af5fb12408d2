#pragma once
// Reads armature data files: our own small schema, one struct for both spellings.
//
// JSON (".ExportJson"):
//   {"armature": "Skill_22_Over", "width": 120, "height": 120, "anchorX": 0.5, "anchorY": 0.5,
//    "movements": [ {"name": "play", "loop": true, "fps": 12,
//                    "frames": ["Skill_22_Over_0_1.png", "Skill_22_Over_0_2.png"]} ]}
// XML (".xml"):
//   <armature name="zb01" width="96" height="110" anchorX="0.5" anchorY="0">
//     <movement name="stand" loop="1" fps="8"><frame name="zb01_0_1.png"/>...</movement>
//   </armature>
//
// Movements are indexed in file order (characters: 0 stand, 1 walk, 2 hit, 3 fall, 4 attack). width
// and height are the content size; the anchor defaults to (0.5, 0), feet at the position. Frame names
// are sprite-frame names from the plist registered with the armature. A missing field takes its
// default (name: the file's stem, size 0 x 0, loop false, fps 12, movement name "movementN") and the
// file gets one log line listing what was missing; a file that does not parse, has no movement, or
// has a movement without frames is rejected with one log line.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct ArmatureMovementData {
    std::string name;
    bool loop = false;
    float fps = 12;
    std::vector<std::string> frames;
};

struct ArmatureData {
    std::string name;
    float width = 0, height = 0;
    float anchorX = 0.5f, anchorY = 0.0f;
    std::vector<ArmatureMovementData> movements;
};

std::optional<ArmatureData> parseArmatureJson(std::string_view text, const char* what);
std::optional<ArmatureData> parseArmatureXml(std::string_view text, const char* what);
// Chooses by the file name's extension: ".ExportJson" or ".json" as JSON, ".xml" as XML.
std::optional<ArmatureData> parseArmatureFile(std::string_view text, const std::string& fileName);

} // namespace engine

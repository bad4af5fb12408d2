#pragma once
// How the line-up and the stage map's panel write the strength line: "Lực chiến: <power>" and
// beside it "Đối thủ: N" in green, or "Quá mạnh: N" in red when the team is clearly weaker (N the
// opponents' strength in the units of the combat power); an empty line-up shows the figure of the
// team it expects in a neutral brown. One wording and one colour rule for both.

#include <string>

#include "engine/base/Geometry.h"
#include "game/rules/BattleRules.h"

class PlayerClass;

namespace strength {

// The combat power's colour, and the scale both figures are drawn at.
inline constexpr engine::Color3B kPowerColor{255, 0, 210};
inline constexpr float kScale = 0.8f;

std::string powerText(const PlayerClass& player, int power);
std::string opponentsText(const PlayerClass& player, const battle::StrengthLine& line);
engine::Color3B opponentsColor(const battle::StrengthLine& line);

} // namespace strength

#include "game/battle/StrengthText.h"

#include "game/data/PlayerClass.h"
#include "game/widgets/ListHelpers.h"

namespace strength {

namespace {

// Texts: the combat power's caption, the opponents', and the word for opponents clearly too strong.
constexpr int kPowerText = 17;
constexpr int kOpponentsText = 95;
constexpr int kTooStrongText = 96;

const engine::Color3B kFairColor{0, 140, 60};
const engine::Color3B kTooStrongColor{230, 0, 0};
// The figure of an empty line-up: a dark brown that reads on the parchment and says nothing of
// who would win.
const engine::Color3B kNeutralColor{110, 80, 50};

} // namespace

std::string powerText(const PlayerClass& player, int power) {
    return widgets::valueLine(player.getText(kPowerText), power);
}

std::string opponentsText(const PlayerClass& player, const battle::StrengthLine& line) {
    return widgets::valueLine(player.getText(line.outmatched ? kTooStrongText : kOpponentsText), line.shown);
}

engine::Color3B opponentsColor(const battle::StrengthLine& line) {
    if (line.expected) return kNeutralColor;
    return line.outmatched ? kTooStrongColor : kFairColor;
}

} // namespace strength

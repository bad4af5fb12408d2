#pragma once
// A short "+22" that rises from where a reward was gained and fades. The node owns a small pool
// of labels made once with the screen and lent out in turn, so a gain makes no node and the
// frames in between allocate nothing. A label's tag is its place in the pool (0 .. kPoolSize - 1),
// so scripts and tests find the one a gain used.

#include <array>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Action.h"
#include "engine/scene/Node.h"

namespace engine {
class LabelBMFont;
} // namespace engine

namespace widgets {

class FloatingGain : public engine::Node {
public:
    static constexpr int kPoolSize = 6;
    // How far a label rises and how long it takes to fade away.
    static constexpr float kRise = 30.f;
    static constexpr float kSeconds = 1.f;

    static engine::RefPtr<FloatingGain> create();
    bool init() override;
    const char* typeName() const override { return "FloatingGain"; }

    // Shows `amount` with its sign ("+22", "-30") at `at` (in this node's parent's points) in
    // `color`; a zero amount shows nothing. The oldest label is taken again when all are in the air.
    // Returns the label used, or null.
    engine::LabelBMFont* show(int amount, engine::Vec2 at, engine::Color3B color);
    // The label a gain used last, or null before the first.
    engine::LabelBMFont* last() const;

private:
    std::array<engine::LabelBMFont*, kPoolSize> labels_ = {};
    // Each label's rise, made with it and run again at every gain.
    std::array<engine::RefPtr<engine::Action>, kPoolSize> rises_ = {};
    int next_ = 0;
    int last_ = -1;
};

} // namespace widgets

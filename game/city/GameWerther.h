#pragma once
// The clouds drifting over the city map: three clouds fade in far to the right and sail to the
// left edge, and each one starts again from the right once it is off the map, for ever. The
// decoration keeps only the node it decorates; the clouds are that node's children and go with it.

#include "engine/base/Ref.h"

namespace engine {
class Node;
} // namespace engine

class GameWerther {
public:
    static constexpr int kCloudTag = 0;
    static constexpr int kFadeTag = 10;
    static constexpr int kCloudZ = 1550;
    static constexpr int kCloudCount = 3;

    GameWerther() = default;
    GameWerther(const GameWerther&) = delete;
    GameWerther& operator=(const GameWerther&) = delete;

    // Adds the three clouds to `node` and sets them sailing.
    void setBg(engine::Node* node);
    engine::Node* getBg() const { return bg_; }

    // A cloud reached the left edge: it starts again, out of sight to the right.
    static void movefinish(engine::Node* cloud);
    // A cloud finished fading in.
    static void putfinish(engine::Node* cloud);

private:
    // The decorated node (the city's map picture); not owned.
    engine::Node* bg_ = nullptr;
};

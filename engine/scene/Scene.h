#pragma once
// The root of what is on screen. Spans the window; its position names the lower-left corner.

#include "engine/scene/Node.h"

namespace engine {

class Scene : public Node {
public:
    static RefPtr<Scene> create();
    bool init() override;
    const char* typeName() const override { return "Scene"; }
};

} // namespace engine

#pragma once
// The game's state as JSON, for the runner's `dump` and `expect json`: the current screen, the
// controller's child screens and overlays by tag, the player's fields, the sects, heroes, items
// and tree plots, the clock, and the whole node tree (type, tag, frame, label text, position,
// visible, enabled, opacity, children).

#include <nlohmann/json.hpp>

namespace engine {
class Node;
}

class StateDump {
public:
    // The state of the running game (nulls where there is no scene or controller yet).
    static nlohmann::json capture();
    // One node and its subtree.
    static nlohmann::json node(const engine::Node& node);
    // [left, bottom, width, height] of the node's content on the design screen.
    static nlohmann::json screenBox(const engine::Node& node);
    // JSON text (indented by `indent` spaces, or on one line for -1). Names keep whatever bytes the
    // game keeps, so bytes that are not UTF-8 come out as U+FFFD instead of stopping the run.
    static std::string text(const nlohmann::json& value, int indent = -1);

    // The enabled state of a node that has one: screens, menus, menu items, text fields.
    // False in `known` for nodes without such a state.
    static bool enabledOf(const engine::Node& node, bool& known);
    // The frame a sprite shows (for a sprite menu item, the image on show); empty when none.
    static std::string frameOf(const engine::Node& node, bool& known);
    // A label's or text field's text.
    static std::string textOf(const engine::Node& node, bool& known);
};

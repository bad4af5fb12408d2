#pragma once
// What a widget (a hero, item or entry list, an info panel, the map) tells the screen that owns
// it. Each widget documents its own kinds and values.

#include <string>

class ActionDelegate {
public:
    virtual ~ActionDelegate() = default;

    // A user action in the widget: `kind` says which, `value` is usually a record id or a row.
    virtual void actionDelegate(int kind, int value) = 0;
    // Row `id` of the text table; owners answer with their controller's getText.
    virtual std::string getText(int id) = 0;
};

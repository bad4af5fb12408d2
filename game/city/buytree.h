#pragma once
// The farming screen (pop-up id 15): the seven tree kinds for sale on the right, the chosen one on
// the left with its price and the buy button. Buying pays the gold, has the city plant the tree
// on the plot that was tapped, saves the plots and the sects, and hands the city back at once.

#include <string>

#include "engine/base/Ref.h"
#include "game/shell/FormPopup.h"

namespace engine {
class Sprite;
} // namespace engine

class AppObject;
class ListApp;

class buytree : public FormPopup {
public:
    // On the panel.
    static constexpr int kPictureTag = 48;
    // On an entry: its labels.
    static constexpr int kEntryLabelTag = 1;

    static engine::RefPtr<buytree> create() { return make<buytree>(); }
    bool init() override;
    const char* typeName() const override { return "buytree"; }

    void setPlayer(PlayerClass* player) override;
    // (0, kind) from the entry list: shows the chosen kind.
    void actionDelegate(int kind, int value) override;

    // Builds the seven entries.
    void openbag(int unused);
    void menuBuy1Callback();

    ListApp* getList() const { return list_; }

private:
    friend class GameLayer;
    buytree() = default;
    engine::RefPtr<AppObject> makeEntry(int kind);

    char buffer_[40] = {};
    ListApp* list_ = nullptr; // on the panel
    engine::Sprite* picture_ = nullptr;
};

#pragma once
// The naming screen (pop-up id 14): a text field holding the sect's name, a save button that
// checks the new name and stores it in the sect, and a share button. An accepted name closes the
// screen behind a message; a refused one empties the field and a message says why, over the still
// open screen. The name reaches the disk with the next save of the sects.

#include <string>

#include "engine/base/Ref.h"
#include "game/data/NameClass.h"
#include "game/shell/FormPopup.h"

namespace engine {
class EditBox;
class LabelBMFont;
} // namespace engine

class putname : public FormPopup {
public:
    // On the panel.
    static constexpr int kPromptTag = 70;
    static constexpr int kFieldTag = 71;
    static constexpr int kMenuTag = 110;
    // The buttons among the menu's children, so scripts and tests find them.
    static constexpr int kSaveItemTag = 1;
    static constexpr int kCloseItemTag = 2;
    static constexpr int kShareItemTag = 3;

    static engine::RefPtr<putname> create() { return make<putname>(); }
    bool init() override;
    const char* typeName() const override { return "putname"; }

    void setPlayer(PlayerClass* player) override;
    // The flag, the back key, the menu and the text field.
    void setEnable(bool on) override;

    // The name rule. A refused name empties the field and opens the message saying why.
    bool checkName(const std::string& text);
    // The prompt and the text field, then the opening animation.
    void openList();
    void menuNap1Callback(); // save
    void menuNap2Callback(); // share

    engine::EditBox* getField() const { return field_; }

private:
    friend class GameLayer;
    putname() = default;
    void refuseName(int textId);

    NameClass names_;
    engine::EditBox* field_ = nullptr; // on the panel, tag 71
};

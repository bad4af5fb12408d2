#pragma once
// The message dialog (overlay tag 100): a title, two lines of text, a "rate" button that saves the
// slot and opens the rating page where there is one (RateButton.h), and a close button (the back key acts as
// it). It slides in from below the screen and back out (closed while it slides in, it turns back from where
// it got to); the controller removes it and re-enables the current screen.

#include <string>

#include "engine/base/Ref.h"
#include "game/shell/GameLayer.h"

class dialog : public GameLayer {
public:
    static constexpr int kMaskTag = 0;
    static constexpr int kPanelTag = 1;
    static constexpr int kPlateTag = 5;    // on the panel
    static constexpr int kLine1Tag = 0;    // on the panel
    static constexpr int kLine2Tag = 1;    // on the panel
    static constexpr int kMenuTag = 2;     // on the panel
    static constexpr int kMoreItemTag = 1; // in the menu: the save-and-rate button
    static constexpr float kFadeTime = 0.3f;
    static constexpr float kSlideTime = 0.25f;

    static engine::RefPtr<dialog> create();
    ~dialog() override;
    bool init() override;
    const char* typeName() const override { return "dialog"; }

    // Builds the dialog and opens it. `kind` is accepted for the callers' sake and not used.
    void setDialog(int kind, const std::string& line1, const std::string& line2);

    void menuCloseCallback();
    void menuMoreCallback();
    void keyBackClicked() override;

    bool isClosing() const { return closing_; }

private:
    dialog() = default;
    // Set by the first close, so a second tap or back key during the slide does nothing.
    bool closing_ = false;
};

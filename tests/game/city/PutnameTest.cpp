// The naming screen over a real city: the field opens with the sect's name, a refused name empties
// it under a message saying why and the screen comes back when the message closes, an accepted
// name goes into the sect and the screen gives way to the city.

#include "game/city/putname.h"

#include <string>

#include "engine/ui/EditBox.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/city/city.h"
#include "game/data/MPObject.h"
#include "game/shell/GameControl.h"
#include "tests/support/ScreensFixture.h"

namespace {

class PutnameTest : public CityFlowFixture {
protected:
    void TearDown() override {
        screen = nullptr;
        CityFlowFixture::TearDown();
    }
    putname* openScreen() {
        hub->menuPutnameCallback();
        screen = engine::RefPtr<putname>(control->getScreen<putname>(screen::kPutname));
        EXPECT_NE(screen, nullptr);
        advance(0.8);
        return screen.get();
    }
    // Types into the field as a player does: focus, erase what is there, type.
    void enter(const std::string& text) {
        engine::EditBox* field = screen->getField();
        field->attachWithIME();
        while (!field->getText().empty())
            field->deleteBackward();
        if (!text.empty()) field->insertText(text);
    }
    // The first line of the open dialog, or "<none>".
    std::string dialogLine() const {
        auto* dialog = control->getChildByTag(GameControl::kDialogTag);
        if (dialog == nullptr) return "<none>";
        auto* panel = dialog->getChildByTag(1);
        auto* line = panel != nullptr ? panel->getChildByTag<engine::LabelBMFont>(0) : nullptr;
        return line != nullptr ? line->getString() : "<none>";
    }

    engine::RefPtr<putname> screen;
};

TEST_F(PutnameTest, TheFieldOpensWithTheSectsName) {
    sect->name = "Rồng";
    openScreen();
    EXPECT_EQ(control->getCurrentModel(), screen::kPutname);
    ASSERT_NE(screen->getField(), nullptr);
    EXPECT_EQ(screen->getField()->getTag(), putname::kFieldTag);
    EXPECT_EQ(screen->getField()->getText(), "Rồng");
    EXPECT_EQ(screen->getField()->getPlaceHolder(), p->getText(50));
    EXPECT_EQ(screen->getField()->getReturnType(), engine::EditBox::KeyboardReturnType::Go);
    EXPECT_EQ(screen->getField()->getPosition(), (engine::Vec2{225.f, 130.f}));
    auto* panel = screen->getPanel();
    auto* prompt = panel->getChildByTag<engine::LabelBMFont>(putname::kPromptTag);
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->getString(), p->getText(50));
    EXPECT_FLOAT_EQ(prompt->getPositionX() - prompt->getContentSize().width / 2.f, 50.f);
    auto* menu = panel->getChildByTag<engine::Menu>(putname::kMenuTag);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getChildByTag(putname::kSaveItemTag)->getPosition(), (engine::Vec2{140.f, 55.f}));
    EXPECT_EQ(menu->getChildByTag(putname::kShareItemTag)->getPosition(), (engine::Vec2{310.f, 55.f}));
}

TEST_F(PutnameTest, ARefusedNameEmptiesTheFieldUnderAMessage) {
    sect->name = "Cũ";
    openScreen();
    struct Case {
        std::string name;
        int message;
    };
    const Case cases[] = {{"abc", 52}, {"abcdefghi", 52}, {"ạệọ", 52}, {"Kim Sư", 53}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        enter(c.name);
        screen->menuNap1Callback();
        EXPECT_EQ(dialogLine(), p->getText(c.message));
        EXPECT_EQ(screen->getField()->getText(), "");
        EXPECT_EQ(sect->name, "Cũ");
        EXPECT_FALSE(screen->isEnable());
        EXPECT_FALSE(screen->getField()->isEnabled());
        // The message closes: the screen is back, the city still under it.
        control->closeDialog();
        EXPECT_TRUE(screen->isEnable());
        EXPECT_TRUE(screen->getField()->isEnabled());
        EXPECT_EQ(control->getCurrentModel(), screen::kPutname);
        EXPECT_FALSE(hub->isEnable());
    }
    // A name the field would never take is refused as well, and logged.
    EXPECT_FALSE(screen->checkName(std::string("ab\x01"
                                               "cd")));
    EXPECT_EQ(dialogLine(), p->getText(52));
    EXPECT_TRUE(warnings.contains("putname"));
    EXPECT_EQ(sect->name, "Cũ");
}

TEST_F(PutnameTest, AnAcceptedNameGoesIntoTheSectAndTheCityComesBack) {
    openScreen();
    enter("kim sư"); // a rival's handle in another case is free
    screen->menuNap1Callback();
    EXPECT_EQ(sect->name, "kim sư");
    EXPECT_EQ(dialogLine(), p->getText(51));
    EXPECT_EQ(control->getChildByTag(screen::kPutname), nullptr);
    EXPECT_EQ(control->getCurrentModel(), screen::kCity);
    EXPECT_FALSE(hub->isEnable()); // until the message closes
    control->closeDialog();
    EXPECT_TRUE(hub->isEnable());
}

TEST_F(PutnameTest, ClosingChangesNothing) {
    sect->name = "Cũ";
    openScreen();
    enter("Mới mẻ");
    screen->keyBackClicked();
    advance(0.8);
    EXPECT_EQ(sect->name, "Cũ");
    EXPECT_EQ(control->getChildByTag(screen::kPutname), nullptr);
    EXPECT_EQ(control->getCurrentModel(), screen::kCity);
    EXPECT_TRUE(hub->isEnable());
}

} // namespace

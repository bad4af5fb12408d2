/*
 * Lets the player type a name for the sect and stores it after a check. setPlayer builds the save,
 * share and close buttons and then calls openList, which adds the field and starts the opening. On
 * save, menuNap1Callback disables the screen and passes the text to checkName; a refusal goes
 * through refuseName and leaves the screen open, while an accepted name is written into the sect
 * and the screen is removed. The field's pointer stays null if the field could not be made, so its
 * users test it first.
 */
#include "game/city/putname.h"

#include "engine/base/Log.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/Scale9Sprite.h"
#include "game/data/Language.h"
#include "game/data/MPObject.h"
#include "game/data/PlayerClass.h"
#include "game/platform/InterfaceJNI.h"
#include "game/rules/NameRules.h"
#include "game/shell/GameplayLayerDelegate.h"
#include "game/shell/ScreenIds.h"

namespace {

constexpr lang::Caption kTitle{"Đặt tên", "Sect Name"};

// Text ids.
constexpr int kSaveText = 48;
constexpr int kShareText = 49;
constexpr int kPromptText = 50;
constexpr int kRenamedText = 51;
constexpr int kLengthText = 52;
constexpr int kTakenText = 53;

const engine::Color3B kBlack{0, 0, 0};

} // namespace

bool putname::init() {
    return FormPopup::init() && buildItemForm(lang::pick(kTitle));
}

void putname::setPlayer(PlayerClass* player) {
    FormPopup::setPlayer(player);
    if (player_ == nullptr || panel_ == nullptr) return;
    if (player_->showAds) {
        InterfaceJNI::showInterstitialAd();
        InterfaceJNI::addAds();
    }
    buildMenu(kMenuTag);
    // The captions sit a little lower on these buttons than on the form's own.
    if (engine::MenuItemSprite* save = addButton(kSaveItemTag, "btnormal.png", "btnormal_dis.png",
                                                 engine::Vec2{140.f, 55.f}, [this] { menuNap1Callback(); }))
        addLabel(save, getText(kSaveText), engine::Vec2{75.f, 35.f}, 10);
    if (engine::MenuItemSprite* share = addButton(kShareItemTag, "btnormal.png", "btnormal_dis.png",
                                                  engine::Vec2{310.f, 55.f}, [this] { menuNap2Callback(); }))
        addLabel(share, getText(kShareText), engine::Vec2{75.f, 35.f}, 10);
    addCloseButton(kCloseItemTag, engine::Vec2{440.f, 240.f});
    openList();
}

void putname::openList() {
    if (panel_ == nullptr) return;
    addLabelLeft(panel_, getText(kPromptText), engine::Vec2{50.f, 180.f}, kLabelZ, kPromptTag);
    auto field = engine::EditBox::create(engine::Size{197.f, 35.f},
                                         engine::Scale9Sprite::createWithSpriteFrameName("mvtxt.png"));
    if (field) {
        field->setFont("arial", 18);
        field->setFontColor(kBlack);
        field->setPlaceHolder(getText(kPromptText));
        field->setReturnType(engine::EditBox::KeyboardReturnType::Go);
        // Starts from the present name; the placeholder prompt comes into view when refuseName
        // empties the field.
        if (player_ != nullptr && player_->monphai != nullptr) field->setText(player_->monphai->name);
        field->setPosition(225.f, 130.f);
        // A plain pointer: the panel holds the field as its child.
        field_ = field.get();
        panel_->addChild(field, kLabelZ, kFieldTag);
    }
    openPopup();
}

void putname::setEnable(bool on) {
    FormPopup::setEnable(on);
    // The field is not part of the menu, so without this it would still take typing under a
    // message.
    if (field_ != nullptr) field_->setEnabled(on);
}

void putname::refuseName(int textId) {
    if (field_ != nullptr) field_->setText("");
    if (delegate_ != nullptr) delegate_->openDialog(0, getText(textId), "");
}

bool putname::checkName(const std::string& text) {
    switch (naming::check(text, names_)) {
    case naming::Verdict::Accepted:
        return true;
    case naming::Verdict::Unreadable:
        // The field refuses such text on input; a name that still arrives gets the length message.
        engine::logWarning("putname: a name with a control character or broken UTF-8 is refused");
        refuseName(kLengthText);
        return false;
    case naming::Verdict::WrongLength:
        refuseName(kLengthText);
        return false;
    case naming::Verdict::Taken:
        refuseName(kTakenText);
        return false;
    }
    // Reached by none of the listed verdicts; a value outside them counts as refused, without a
    // message.
    return false;
}

void putname::menuNap1Callback() {
    if (!enabled_ || delegate_ == nullptr || player_ == nullptr || player_->monphai == nullptr) return;
    click();
    // The screen is disabled before the check because each refusal opens a dialog over it.
    setEnable(false);
    const std::string text = field_ != nullptr ? field_->getText() : std::string();
    if (!checkName(text)) return; // the dialog's closing enables the screen again
    player_->monphai->name = text;
    // The name is already in the sect when the message opens and the screen closes, so neither
    // step depends on the field any more.
    delegate_->openDialog(0, getText(kRenamedText), "");
    delegate_->removeModel(screen::kPutname, true, true);
}

// Sharing works without a sect or a delegate and leaves the screen enabled.
void putname::menuNap2Callback() {
    if (!enabled_) return;
    click();
    InterfaceJNI::postMessageToFB();
}

#pragma once
// A sprite menu button standing for a hero: a hero card in battle or a line-up slot on the team
// screen. The owning screen makes its pictures and children and fills the fields; the button lives
// as long as the screen's menu holds it.

#include <string>

#include "engine/base/Ref.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/Sprite.h"

class HeroObject;

class HeroControl : public engine::MenuItemSprite {
public:
    static engine::RefPtr<HeroControl> create();
    ~HeroControl() override;
    // Tag, callback (which carries its own target), normal and selected pictures from the two frame
    // names, and the position. The disabled picture is the owner's to set.
    virtual void setPro(int tag, const std::string& normalFrame, const std::string& selectedFrame,
                        Callback callback, int x, int y);
    const char* typeName() const override { return "HeroControl"; }

    int state = 0;                             // line-up slot: 0 open, -1 locked; hero card: 1
    engine::RefPtr<engine::Sprite> icon;       // "heroicon%d.png" at (37.5, 37.5)
    engine::RefPtr<engine::Sprite> lockSprite; // slot: the lock; card: a bar that never changes
    engine::RefPtr<engine::LabelBMFont> label; // card: lives; locked slot: the level that opens it
    HeroObject* heroRecord = nullptr;          // the roster hero it stands for (not owned)

protected:
    HeroControl() = default;
};

// Sprites and their frames, frame animations, bitmap-font labels and menus.

#include "tests/support/UiFixture.h"

#include "engine/render/TextureCache.h"
#include "engine/scene/Actions.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Animate.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/Sprite.h"

using namespace engine;
using uitest::UiTest;

using SpriteFrames = UiTest;

TEST_F(SpriteFrames, FramesComeFromTheSheetWithTheirGeometry) {
    auto* cache = SpriteFrameCache::getInstance();
    auto button = cache->spriteFrameByName("btnormal.png");
    ASSERT_TRUE(button);
    // This is the trimmed 100 x 40 rectangle in the sheet, while the original size of 104 x 44 is
    // the picture before trimming. The offset says how far the trimmed part's centre lies from the
    // original's centre.
    EXPECT_EQ(button->getRect(), Rect(0, 0, 100, 40));
    EXPECT_EQ(button->getOffset(), Vec2(1, -1));
    EXPECT_EQ(button->getOriginalSize(), Size(104, 44));
    EXPECT_EQ(button->getTexture()->getFileName(), "atlas.png"); // beside the plist
    auto icon = cache->spriteFrameByName("icon.png");
    ASSERT_TRUE(icon);
    EXPECT_TRUE(icon->isRotated());
    // Stored turned, the 20 x 30 icon occupies 30 x 20 texels.
    const Rect uv = icon->uvRect();
    // The rectangle is in fractions of the texture, so multiplying by the sheet's 256 texels turns
    // it back into texels. Width and height come out swapped against the upright icon because the
    // frame is stored turned.
    EXPECT_FLOAT_EQ(uv.size.width * 256, 30);
    EXPECT_FLOAT_EQ(uv.size.height * 256, 20);
    EXPECT_FALSE(cache->spriteFrameByName("nothing.png"));
}

TEST_F(SpriteFrames, RemovingASheetRemovesOnlyTheFramesItStillOwns) {
    auto* cache = SpriteFrameCache::getInstance();
    // This sheet overlaps the fixture's atlas.plist in two ways: it redefines the name run1.png
    // and it cuts its frames from the same atlas.png. Removal has to tell apart who owns a name
    // and who still uses a picture.
    const char* other = R"(<plist><dict><key>frames</key><dict>
        <key>run1.png</key><dict><key>frame</key><string>{{1,1},{5,5}}</string></dict>
        <key>extra.png</key><dict><key>frame</key><string>{{9,9},{5,5}}</string></dict>
        </dict></dict></plist>)";
    ASSERT_TRUE(cache->addSpriteFramesWithData("other.plist", other, "atlas.png"));
    EXPECT_EQ(cache->spriteFrameByName("run1.png")->getRect(), Rect(1, 1, 5, 5)); // the later sheet wins

    cache->removeSpriteFramesFromFile("atlas.plist");
    EXPECT_FALSE(cache->spriteFrameByName("btnormal.png"));
    ASSERT_TRUE(cache->spriteFrameByName("run1.png")); // redefined by other.plist: kept
    EXPECT_EQ(cache->spriteFrameByName("run1.png")->getRect(), Rect(1, 1, 5, 5));
    EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded("atlas.plist"));
    // The picture stays cached while another loaded sheet still cuts frames from it.
    EXPECT_TRUE(TextureCache::getInstance()->textureForKey("atlas.png"));

    cache->removeSpriteFramesFromFile("other.plist");
    // A count of zero also covers extra.png, which is not looked up by name here.
    EXPECT_EQ(cache->frameCount(), 0u);
    EXPECT_FALSE(TextureCache::getInstance()->textureForKey("atlas.png"));
}

// A sheet's frames that were replaced by another sheet, by hand or removed by name are gone from
// the names, but the sheet still knows its picture: removing any sheet afterwards (this one or a
// third) reads no frame that has been freed, and the picture leaves the cache with its last sheet.
TEST_F(SpriteFrames, SheetsWhoseFramesWereReplacedOrRemovedByNameStillGoCleanly) {
    auto* cache = SpriteFrameCache::getInstance();
    auto* textures = TextureCache::getInstance();
    // The sheets below name these pictures, so both are entered in the texture cache under those
    // names first.
    textures->addTexture("other.png", 64, 64);
    textures->addTexture("third.png", 64, 64);
    const char* other = R"(<plist><dict><key>frames</key><dict>
        <key>run1.png</key><dict><key>frame</key><string>{{1,1},{5,5}}</string></dict>
        </dict></dict></plist>)";
    const char* third = R"(<plist><dict><key>frames</key><dict>
        <key>leaf.png</key><dict><key>frame</key><string>{{1,1},{5,5}}</string></dict>
        </dict></dict></plist>)";
    ASSERT_TRUE(cache->addSpriteFramesWithData("other.plist", other, "other.png"));
    ASSERT_TRUE(cache->addSpriteFramesWithData("third.plist", third, "third.png"));
    // By now atlas.plist has lost run1.png to other.plist. It loses btnormal.png here by name and
    // icon.png next to a frame added by hand, so each way of losing a frame is in play before any
    // sheet is removed.
    cache->removeSpriteFrameByName("btnormal.png");
    cache->addSpriteFrame(SpriteFrame::create(RefPtr<Texture>(textures->textureForKey("third.png")),
                                              Rect(0, 0, 4, 4), false, {}, {4, 4}),
                          "icon.png");

    cache->removeSpriteFramesFromFile("third.plist");
    EXPECT_TRUE(cache->spriteFrameByName("icon.png")); // added by hand: not the sheet's to remove
    EXPECT_TRUE(textures->textureForKey("atlas.png"));
    // run2.png was neither replaced nor removed, so it goes with its sheet. run1.png must survive,
    // since its current frame belongs to other.plist.
    cache->removeSpriteFramesFromFile("atlas.plist");
    EXPECT_FALSE(cache->spriteFrameByName("run2.png"));
    EXPECT_FALSE(textures->textureForKey("atlas.png"));
    ASSERT_TRUE(cache->spriteFrameByName("run1.png"));
    EXPECT_EQ(cache->spriteFrameByName("run1.png")->getTexturePtr(), textures->textureForKey("other.png"));
    cache->removeSpriteFramesFromFile("other.plist");
    EXPECT_FALSE(textures->textureForKey("other.png"));
}

TEST_F(SpriteFrames, AMissingFrameShowsThePlaceholderAndLogsOncePerName) {
    // The capture has to exist before the sprites do, because the missing name is reported while a
    // sprite is being created.
    LogCapture log;
    auto a = Sprite::createWithSpriteFrameName("gone.png");
    auto b = Sprite::createWithSpriteFrameName("gone.png");
    auto c = Sprite::createWithSpriteFrameName("also-gone.png");
    ASSERT_TRUE(a && b && c);
    EXPECT_TRUE(a->isPlaceholder());
    EXPECT_EQ(a->getFrameName(), "gone.png");
    EXPECT_GT(a->getContentSize().width, 0); // visible, so the hole shows on screen
    EXPECT_EQ(log.lines, (std::vector<std::string>{"missing sprite frame: gone.png",
                                                   "missing sprite frame: also-gone.png"}));
    scene->addChild(a);
    const auto draws = drawScene();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].texture, nullptr);
}

TEST_F(SpriteFrames, ASpriteDrawsOneQuadWhereItsTrimmedFrameSits) {
    auto s = Sprite::createWithSpriteFrameName("btnormal.png");
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->isPlaceholder());
    EXPECT_EQ(s->getContentSize(), Size(104, 44));
    s->setPosition(200, 100); // anchor in the middle: the box spans (148, 78)-(252, 122)
    scene->addChild(s);
    auto draws = drawScene();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].quadCount, 1);
    EXPECT_EQ(draws[0].textureName, "atlas.png");
    // Trimmed 100 x 40 centred, moved by the offset (1, -1).
    EXPECT_EQ(draws[0].firstQuadBounds, Rect(148 + 2 + 1, 78 + 2 - 1, 100, 40));

    s->setFlipX(true); // mirrored about the box: the offset now points left
    s->setOpacity(128);
    draws = drawScene();
    EXPECT_EQ(draws[0].firstQuadBounds, Rect(148 + 2 - 1, 78 + 2 - 1, 100, 40));
    EXPECT_EQ(draws[0].color.a, 128);
}

using Animations = UiTest;

TEST_F(Animations, FramesChangeOnTimeAndTheEndCallbackRunsOnce) {
    auto s = Sprite::createWithSpriteFrameName("run1.png");
    scene->addChild(s);
    auto animation =
        Animation::createWithSpriteFrameNames({"run1.png", "run2.png", "run3.png", "run4.png"}, 0.12f);
    int ended = 0;
    s->runAction(Sequence::create({Animate::create(animation), CallFunc::create([&] { ++ended; })}));
    std::vector<std::string> seen;
    // Stepping one frame at a time and noting only changes of name reduces the run to its order,
    // so a skipped, repeated or wrongly ordered picture alters the list. Forty frames at 60 per
    // second last about 0.67 s, past the 0.48 s the animation needs, which leaves time for a
    // second callback to show up.
    for (int i = 0; i < 40; ++i) {
        frames(1);
        if (seen.empty() || seen.back() != s->getFrameName()) seen.push_back(s->getFrameName());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"run1.png", "run2.png", "run3.png", "run4.png"}));
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(s->getFrameName(), "run4.png"); // the last frame stays

    // Looping: 0.48 s per cycle, so at 1.0 s the third frame of the third cycle shows.
    auto looped = Sprite::createWithSpriteFrameName("run1.png");
    scene->addChild(looped);
    // The animation object already used by the first sprite is played again here, so one run must
    // leave nothing behind in it that changes the next.
    looped->runAction(RepeatForever::create(Animate::create(animation)));
    frames(60);
    // Two full cycles take 0.96 s, which leaves 0.04 s of the third. That is still within the
    // first 0.12 s step, so run1.png is on show.
    EXPECT_EQ(looped->getFrameName(), "run1.png");
}

using Labels = UiTest;

TEST_F(Labels, ContentSizeComesFromAdvancesKerningAndLines) {
    // The sizes follow from advances of 13 for A, 12 for V and 5 for the space, a kerning of -2
    // for A before V, and a line height of 24. Empty text still takes one line of height. The
    // UTF-8 literal is split in two because A is a hex digit and would otherwise be read as part
    // of the escape before it.
    const struct {
        const char* text;
        Size size;
    } cases[] = {
        {"", Size(0, 24)},
        {"A", Size(13, 24)},
        {"AV", Size(13 - 2 + 12, 24)},  // kerning between A and V
        {"VA", Size(12 + 13, 24)},      // no pair that way round
        {"A V", Size(13 + 5 + 12, 24)}, // the space breaks the pair
        {"\xe1\xba\xb7"
         "A",
         Size(24, 24)},          // UTF-8: U+1EB7 is one letter
        {"AV\nA", Size(23, 48)}, // the widest line, two line heights
    };
    for (const auto& c : cases) {
        auto label = LabelBMFont::create(c.text, "font.fnt");
        ASSERT_TRUE(label);
        EXPECT_EQ(label->getContentSize(), c.size) << c.text;
        EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
    }
}

TEST_F(Labels, AMaximumWidthScalesALongTextDownWholeAndAShortOneBackToOne) {
    auto label = LabelBMFont::create("A V", "font.fnt"); // 30 points wide
    // The text is 13 + 5 + 12 = 30 wide, so fitting it into 15 gives a scale of 15 / 30 = 0.5 on
    // both axes.
    label->setMaxWidth(15.f);
    EXPECT_FLOAT_EQ(label->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(label->getScaleY(), 0.5f);
    // The count is two for three characters because the space advances the pen but adds no glyph.
    EXPECT_EQ(label->glyphCount(), 2u) << "scaled, not cut";
    // A is 13 wide and fits into 15. The plain ratio 15 / 13 would enlarge it, so the scale has to
    // be capped at 1. A new string must also work the scale out afresh, not keep the 0.5.
    label->setString("A");
    EXPECT_FLOAT_EQ(label->getScaleX(), 1.f) << "a text that fits is never blown up";
    label->setString("A V\nA");
    EXPECT_FLOAT_EQ(label->getScaleX(), 0.5f) << "the widest line decides";
    // A maximum of zero switches the limit off. The string is set after the scale on purpose,
    // since setting a string is what recomputes the scale under a limit and could overwrite the
    // caller's 2.
    label->setMaxWidth(0.f);
    label->setScale(2.f);
    label->setString("A");
    EXPECT_FLOAT_EQ(label->getScaleX(), 2.f) << "without a maximum the caller's scale stays";
}

TEST_F(Labels, MissingGlyphsAreSkippedAndLoggedOnce) {
    LogCapture log;
    auto label = LabelBMFont::create("AxAx", "font.fnt");
    // Changing the string makes the label look up x again, which must not log it a second time. A
    // skipped letter adds no advance either, so only the 13 of A remains.
    label->setString("xxA");
    EXPECT_EQ(label->getContentSize(), Size(13, 24));
    EXPECT_EQ(label->glyphCount(), 1u);
    ASSERT_EQ(log.lines.size(), 1u) << log.joined();
    EXPECT_NE(log.lines[0].find("U+0078"), std::string::npos);

    auto broken = LabelBMFont::create("A\xff", "font.fnt"); // invalid UTF-8 is one missing letter
    EXPECT_EQ(broken->getContentSize().width, 13);
}

TEST_F(Labels, KeptVerticesFollowTheTextThePlaceAndTheColour) {
    // The label reuses its vertices from frame to frame; each change below must still show.
    auto label = LabelBMFont::create("AVA", "font.fnt");
    label->setPosition(400, 240);
    scene->addChild(label);
    auto first = drawScene();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(drawScene()[0].firstQuadBounds, first[0].firstQuadBounds); // unchanged, same quads

    // AVA is 13 - 2 + 12 + 13 = 36 wide and VA is 25. The box's left edge therefore moves from 400
    // - 18 = 382 to 400 - 12.5 = 387.5, and vertices kept from the longer text would show in the
    // quad count or the bounds.
    label->setString("VA");
    auto shorter = drawScene();
    ASSERT_EQ(shorter.size(), 1u);
    EXPECT_EQ(shorter[0].quadCount, 2);
    // The box shrank about its centre and starts with the V now.
    EXPECT_NE(shorter[0].firstQuadBounds, first[0].firstQuadBounds);

    // Going back to the earlier text must give the earlier quads exactly, with nothing left over
    // from the shorter one.
    label->setString("AVA");
    EXPECT_EQ(drawScene()[0].firstQuadBounds, first[0].firstQuadBounds);
    // Only the position changes here, so vertices kept in scene coordinates have to be rebuilt or
    // shifted although the text is the same.
    label->setPosition(410, 200);
    const Rect& was = first[0].firstQuadBounds;
    EXPECT_EQ(drawScene()[0].firstQuadBounds,
              Rect(was.origin.x + 10, was.origin.y - 40, was.size.width, was.size.height));
    label->setOpacity(50);
    EXPECT_EQ(drawScene()[0].color.a, 50);
    label->setString("");
    EXPECT_TRUE(drawScene().empty());
}

TEST_F(Labels, DrawsOneBatchTintedByColourAndOpacity) {
    auto label = LabelBMFont::create("AVA", "font.fnt");
    label->setColor(Color3B(255, 0, 0));
    label->setOpacity(100);
    label->setPosition(400, 240);
    scene->addChild(label);
    const auto draws = drawScene();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].quadCount, 3);
    EXPECT_EQ(draws[0].textureName, "font.png");
    EXPECT_EQ(draws[0].color, Color4B(255, 0, 0, 100));
    // The first A: left edge of the 36-point box (400 - 36/2), top at the line top minus yoffset.
    EXPECT_EQ(draws[0].firstQuadBounds, Rect(382, 240 + 12 - 5 - 14, 12, 14));
}

TEST_F(Labels, AMissingFontGivesAnEmptyLabelAndOneLine) {
    LogCapture log;
    auto a = LabelBMFont::create("AV", "no-such.fnt");
    auto b = LabelBMFont::create("AV", "no-such.fnt");
    ASSERT_TRUE(a && b);
    EXPECT_FALSE(a->hasFont());
    EXPECT_EQ(a->getString(), "AV");
    // Without a font there is no line height, so the size is zero both ways, unlike empty text in
    // a loaded font, which keeps a height of 24.
    EXPECT_EQ(a->getContentSize(), Size::ZERO);
    // Two labels asked for the same missing file, so a single line shows that the failure is
    // reported per font name and not per label.
    EXPECT_EQ(log.lines.size(), 1u) << log.joined();
    FontCache::purge();
    EXPECT_EQ(FontCache::count(), 0u);
}

namespace {

// Sits under the menus at priority 0 and records which touches reached it.
class Backstop : public Layer {
public:
    static RefPtr<Backstop> create() {
        auto b = makeRef<Backstop>();
        b->init();
        b->setTouchEnabled(true);
        return b;
    }
    // Returning true claims the touch. The counter therefore tells the tests how many touches the
    // menu above let through.
    bool onTouchBegan(Touch*) override {
        ++began;
        return true;
    }
    int began = 0;
};

// The normal and selected images use the same frame but are separate sprites, so tests tell them
// apart by pointer, not by frame name. Passing false leaves the item without a disabled image.
RefPtr<MenuItemSprite> button(std::function<void(Ref*)> fn, bool withDisabled = true) {
    return MenuItemSprite::create(
        Sprite::createWithSpriteFrameName("btnormal.png"), Sprite::createWithSpriteFrameName("btnormal.png"),
        withDisabled ? Sprite::createWithSpriteFrameName("icon.png") : nullptr, std::move(fn));
}

} // namespace

class Menus : public UiTest {
protected:
    // The base set-up has to run first because the lines after it add children to the scene.
    void SetUp() override {
        UiTest::SetUp();
        backstop = Backstop::create();
        scene->addChild(backstop);
        item = button([this](Ref* sender) {
            ++fired;
            lastSender = sender;
        });
        item->setPosition(200, 100); // box (148, 78)-(252, 122)
        item->setTag(7);
        menu = Menu::createWithItems({item});
        scene->addChild(menu, 1);
    }
    // These references keep the menu and item alive even after they leave the scene, so a test
    // that wants them destroyed must clear them too.
    RefPtr<Backstop> backstop;
    RefPtr<MenuItemSprite> item;
    RefPtr<Menu> menu;
    int fired = 0;
    // This pointer holds no reference and is only compared, not followed.
    Ref* lastSender = nullptr;
};

TEST_F(Menus, AnItemFiresWhenATouchThatBeganOnItEndsOnIt) {
    // The edge point lies 2 inside the corner (148, 78) of the item's box, yet left of the trimmed
    // picture, which starts at x = 151. A tap there fires only if the whole box counts, not just
    // the drawn part.
    const Vec2 on{200, 100}, off{400, 400}, edge{150, 80};
    const struct {
        const char* name;
        std::vector<Vec2> path; // began, moves..., ended
        int fires;
        int reachesBackstop;
    } cases[] = {
        {"tap", {on, on}, 1, 0},
        {"tap near the edge", {edge, edge}, 1, 0},
        {"began on, ended off", {on, off}, 0, 0},
        {"began off, ended on", {off, on}, 0, 1},
        {"slid off and back", {on, off, on}, 1, 0},
    };
    for (const auto& c : cases) {
        fired = 0;
        backstop->began = 0;
        touches()->touchBegan(1, c.path.front());
        // Only the points between the first and the last are moves, so a path of two has none. In
        // "began on, ended off" the item hears of the new place only with the end of the touch,
        // and that position alone must stop it firing.
        for (std::size_t i = 1; i + 1 < c.path.size(); ++i) {
            touches()->touchMoved(1, c.path[i]);
            EXPECT_EQ(item->isSelected(), c.path[i] == on) << c.name;
        }
        touches()->touchEnded(1, c.path.back());
        EXPECT_EQ(fired, c.fires) << c.name;
        EXPECT_EQ(backstop->began, c.reachesBackstop) << c.name;
        // Whether it fired or not, the item must not stay highlighted once the touch is over.
        EXPECT_FALSE(item->isSelected()) << c.name;
    }
    EXPECT_EQ(lastSender, item.get());
    EXPECT_EQ(menu->getChildByTag(7), item.get());
}

TEST_F(Menus, ADisabledItemOrMenuClaimsNothing) {
    item->setEnabled(false);
    EXPECT_EQ(item->visibleImage(), item->getDisabledImage());
    tap({200, 100});
    EXPECT_EQ(fired, 0);
    // The count rises by one for each tap the menu ignores. Each cause is undone before the next
    // is tried, so a disabled item, a disabled menu and a hidden menu are each tested alone.
    EXPECT_EQ(backstop->began, 1);

    item->setEnabled(true);
    EXPECT_EQ(item->visibleImage(), item->getNormalImage());
    menu->setEnabled(false);
    tap({200, 100});
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(backstop->began, 2);

    menu->setEnabled(true);
    menu->setVisible(false);
    tap({200, 100});
    EXPECT_EQ(backstop->began, 3);

    menu->setVisible(true);
    tap({200, 100});
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(backstop->began, 3); // claimed and swallowed by the menu
}

TEST_F(Menus, SelectionShowsTheSelectedImageAndDisablingMidTouchCancels) {
    touches()->touchBegan(1, {200, 100});
    EXPECT_EQ(item->visibleImage(), item->getSelectedImage());
    // The item already holds the touch when it is disabled, so checking only at the start of a
    // touch would still let it fire at the end.
    item->setEnabled(false);
    touches()->touchEnded(1, {200, 100});
    EXPECT_EQ(fired, 0);

    // Without a disabled image the normal one stays on show.
    auto plain = button([](Ref*) {}, false);
    plain->setEnabled(false);
    EXPECT_EQ(plain->visibleImage(), plain->getNormalImage());
}

TEST_F(Menus, ACallbackMayRemoveItsOwnMenu) {
    // The callback runs from inside the item's own touch handling and drops the scene's and the
    // fixture's references to menu and item. Whatever calls it has to hold its own reference until
    // it returns. The removal comes before the clearing because it is called through the menu
    // pointer.
    item->setCallback([this](Ref*) {
        ++fired;
        menu->removeFromParentAndCleanup(true);
        menu = nullptr;
        item = nullptr;
    });
    tap({200, 100});
    EXPECT_EQ(fired, 1);
    tap({200, 100});
    // The first tap was claimed by the menu, and the second finds no menu and falls through, which
    // makes one.
    EXPECT_EQ(backstop->began, 1);
}

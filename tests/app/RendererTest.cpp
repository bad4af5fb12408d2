// The SDL renderer on an offscreen surface: pixels land where the node's transform puts them,
// opacity and tint multiply, table views clip, quads batch per texture, pictures load once and
// go away with their descriptor, and what cannot be shown is magenta.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "engine/render/SdlRenderer.h"
#include "engine/render/Texture.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteFrame.h"
#include "engine/ui/SpriteFrameCache.h"
#include "engine/ui/TableView.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

using namespace engine;

namespace {

constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kWhite{255, 255, 255, 255};
constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4B kMagenta{255, 0, 255, 255};

std::string show(const Color4B& c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

// The found colour is the wanted one, give or take filtering and rounding.
::testing::AssertionResult looks(const Color4B& found, const Color4B& want) {
    constexpr int kTolerance = 3;
    if (std::abs(found.r - want.r) <= kTolerance && std::abs(found.g - want.g) <= kTolerance &&
        std::abs(found.b - want.b) <= kTolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "found " << show(found) << ", wanted " << show(want);
}

class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        renderer_ = SdlRenderer::createOffscreen(200, 200);
        ASSERT_TRUE(renderer_);
    }
    void TearDown() override { renderer_.reset(); }

    // A PNG on disk, drawn pixel by pixel (x right, y down from the top row), as a descriptor.
    RefPtr<Texture> picture(const std::string& name, int w, int h,
                            const std::function<Color4B(int, int)>& pixel) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                Color4B c = pixel(x, y);
                auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
                p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
            }
        const std::string path = dir_.file(name);
        EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0);
        SDL_FreeSurface(s);
        return Texture::create(name, w, h, path);
    }
    // 20 x 10: the left half red, the right half blue, so mirroring and turning show.
    RefPtr<Texture> halves() {
        return picture("halves.png", 20, 10, [](int x, int) { return x < 10 ? kRed : kBlue; });
    }
    RefPtr<Texture> white() {
        return picture("white.png", 10, 10, [](int, int) { return kWhite; });
    }
    // A file with a PNG signature and nothing readable after it.
    RefPtr<Texture> damagedPicture() {
        const std::string path = dir_.file("damaged.png");
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fputs("\x89PNG\r\n\x1a\nthis is not a picture", f);
        std::fclose(f);
        return Texture::create("damaged.png", 16, 16, path);
    }

    void draw(Node& root) {
        renderer_->beginFrame();
        root.visit(*renderer_, AffineTransform::IDENTITY, 255, Color3B::WHITE);
        renderer_->endFrame();
    }
    Color4B at(int x, int y) const { return renderer_->pixelAt(x, y); }

    TempDir dir_;
    std::unique_ptr<SdlRenderer> renderer_;
};

struct Placement {
    const char* name;
    Vec2 anchor;
    float scaleX, scaleY, rotation;
    // Window points (y up) that must show red, blue and the black background.
    Vec2 red, blue, outside;
};

TEST_F(RendererTest, SpritePixelsLandWhereTheTransformSays) {
    const Placement cases[] = {
        {"centred", {0.5f, 0.5f}, 1, 1, 0, {95, 100}, {105, 100}, {85, 100}},
        {"anchored at the corner", {0, 0}, 1, 1, 0, {105, 105}, {115, 105}, {95, 105}},
        {"anchored top-right", {1, 1}, 1, 1, 0, {85, 95}, {95, 95}, {105, 95}},
        {"scaled twice", {0.5f, 0.5f}, 2, 2, 0, {82, 100}, {118, 100}, {122, 100}},
        {"mirrored by scale -1", {0.5f, 0.5f}, -1, 1, 0, {105, 100}, {95, 100}, {85, 100}},
        {"upside down by scale y -1", {0.5f, 0.5f}, 1, -1, 0, {95, 100}, {105, 100}, {100, 107}},
        {"turned 90 clockwise", {0.5f, 0.5f}, 1, 1, 90, {100, 105}, {100, 95}, {107, 100}},
        {"turned 180", {0.5f, 0.5f}, 1, 1, 180, {105, 100}, {95, 100}, {100, 107}},
        {"turned -90 about the corner", {0, 0}, 1, 1, -90, {95, 105}, {95, 115}, {105, 105}},
    };
    RefPtr<Texture> tex = halves();
    for (const Placement& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Sprite> s = Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(tex));
        s->setAnchorPoint(c.anchor);
        s->setPosition(100, 100);
        s->setScale(c.scaleX, c.scaleY);
        s->setRotation(c.rotation);
        draw(*s);
        EXPECT_TRUE(looks(at(c.red.x, c.red.y), kRed));
        EXPECT_TRUE(looks(at(c.blue.x, c.blue.y), kBlue));
        EXPECT_TRUE(looks(at(c.outside.x, c.outside.y), kBlack));
    }
}

TEST_F(RendererTest, ChildTransformsComposeWithTheParents) {
    // Parent at (50, 40) scaled 2: the child's (10, 5) lands on (70, 50), twice its size.
    RefPtr<Node> parent = Node::create();
    parent->setPosition(50, 40);
    parent->setScale(2);
    RefPtr<Sprite> s = Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(halves()));
    s->setPosition(10, 5);
    parent->addChild(s);
    draw(*parent);
    EXPECT_TRUE(looks(at(55, 50), kRed));
    EXPECT_TRUE(looks(at(85, 50), kBlue));
    EXPECT_TRUE(looks(at(92, 50), kBlack));
    EXPECT_TRUE(looks(at(70, 62), kBlack));
}

TEST_F(RendererTest, OpacityAndTintMultiplyDownTheTree) {
    RefPtr<Texture> tex = white();
    struct Case {
        const char* name;
        uint8_t parentOpacity, ownOpacity;
        Color3B parentColor, ownColor;
        Color4B expected; // over the black background
    } cases[] = {
        {"opaque white", 255, 255, Color3B::WHITE, Color3B::WHITE, kWhite},
        {"tint", 255, 255, Color3B::WHITE, Color3B(255, 128, 0), {255, 128, 0, 255}},
        {"half opacity", 255, 128, Color3B::WHITE, Color3B::WHITE, {128, 128, 128, 255}},
        {"tint and opacity", 255, 128, Color3B::WHITE, Color3B(255, 128, 0), {128, 64, 0, 255}},
        {"parent's opacity cascades", 128, 255, Color3B::WHITE, Color3B(0, 255, 255), {0, 128, 128, 255}},
        {"both opacities multiply", 128, 128, Color3B::WHITE, Color3B::WHITE, {64, 64, 64, 255}},
        {"parent's tint cascades", 255, 255, Color3B(0, 255, 0), Color3B(255, 128, 255), {0, 128, 0, 255}},
        {"invisible", 255, 0, Color3B::WHITE, Color3B::WHITE, kBlack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Node> parent = Node::create();
        parent->setOpacity(c.parentOpacity);
        parent->setColor(c.parentColor);
        RefPtr<Sprite> s = Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(tex));
        s->setPosition(100, 100);
        s->setOpacity(c.ownOpacity);
        s->setColor(c.ownColor);
        parent->addChild(s);
        draw(*parent);
        EXPECT_TRUE(looks(at(100, 100), c.expected));
    }
}

// One cell holding a sprite much larger than the view.
class BigCellSource : public TableViewDataSource {
public:
    explicit BigCellSource(RefPtr<Texture> tex) : tex_(std::move(tex)) {}
    Size cellSizeForTable(TableView*) override { return {40, 40}; }
    unsigned numberOfCellsInTableView(TableView*) override { return 1; }
    RefPtr<TableViewCell> tableCellAtIndex(TableView*, unsigned) override {
        RefPtr<TableViewCell> cell = TableViewCell::create();
        RefPtr<Sprite> s = Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(tex_));
        s->setScale(20); // 200 x 200 about the cell's centre
        s->setPosition(20, 20);
        cell->addChild(s);
        return cell;
    }

private:
    RefPtr<Texture> tex_;
};

TEST_F(RendererTest, TableViewCutsItsCellsAtItsRectangle) {
    BigCellSource source(white());
    RefPtr<TableView> table = TableView::create(&source, Size(40, 40));
    ASSERT_TRUE(table);
    table->setPosition(80, 60);
    table->reloadData();
    RefPtr<Sprite> after = Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(halves()));
    after->setPosition(30, 30); // drawn after the table: the clip must be gone
    RefPtr<Node> root = Node::create();
    root->addChild(table);
    root->addChild(after);
    draw(*root);
    EXPECT_TRUE(looks(at(81, 61), kWhite));
    EXPECT_TRUE(looks(at(118, 98), kWhite));
    EXPECT_TRUE(looks(at(78, 80), kBlack));
    EXPECT_TRUE(looks(at(122, 80), kBlack));
    EXPECT_TRUE(looks(at(100, 58), kBlack));
    EXPECT_TRUE(looks(at(100, 102), kBlack));
    EXPECT_TRUE(looks(at(25, 30), kRed));
}

TEST_F(RendererTest, NestedClipsIntersectAndAnEmptyOneDrawsNothing) {
    RefPtr<Texture> tex = white();
    RefPtr<Sprite> s = Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(tex));
    s->setScale(20);
    s->setPosition(100, 100);
    renderer_->beginFrame();
    renderer_->pushClip(Rect(50, 50, 100, 100));
    renderer_->pushClip(Rect(100, 100, 100, 100)); // leaves 100..150 on both axes
    s->visit(*renderer_, AffineTransform::IDENTITY, 255, Color3B::WHITE);
    renderer_->pushClip(Rect(0, 0, 10, 10)); // outside the enclosing clip: nothing at all
    RefPtr<Sprite> hidden = Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(halves()));
    hidden->setPosition(5, 5);
    hidden->visit(*renderer_, AffineTransform::IDENTITY, 255, Color3B::WHITE);
    renderer_->popClip();
    renderer_->popClip();
    renderer_->popClip();
    renderer_->endFrame();
    EXPECT_TRUE(looks(at(125, 125), kWhite));
    EXPECT_TRUE(looks(at(75, 75), kBlack));
    EXPECT_TRUE(looks(at(125, 160), kBlack));
    EXPECT_TRUE(looks(at(5, 5), kBlack));
}

TEST_F(RendererTest, ClippedQuadsAreCutWhereTheyArriveAndBatchWithTheRest) {
    RefPtr<Texture> tex = halves();
    auto sprite = [&](float x, float y, float scale) {
        RefPtr<Sprite> s = Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(tex));
        s->setScale(scale);
        s->setPosition(x, y);
        return s;
    };
    // Before, inside and after a clip, one texture: one call, and the clipped one cut exactly.
    renderer_->beginFrame();
    sprite(30, 30, 1)->visit(*renderer_, AffineTransform::IDENTITY, 255, Color3B::WHITE);
    renderer_->pushClip(Rect(100, 100, 50, 50));
    sprite(125, 125, 10)->visit(*renderer_, AffineTransform::IDENTITY, 255, Color3B::WHITE);
    renderer_->popClip();
    sprite(30, 170, 1)->visit(*renderer_, AffineTransform::IDENTITY, 255, Color3B::WHITE);
    renderer_->endFrame();
    EXPECT_EQ(renderer_->lastFrameStats().drawCalls, 1);
    EXPECT_TRUE(looks(at(102, 125), kRed));
    EXPECT_TRUE(looks(at(148, 125), kBlue));
    EXPECT_TRUE(looks(at(97, 125), kBlack));
    EXPECT_TRUE(looks(at(125, 153), kBlack));
    EXPECT_TRUE(looks(at(25, 170), kRed));

    // A turned quad is cut by the clip too (in a call of its own).
    RefPtr<Sprite> turned = Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(white()));
    turned->setScale(10);
    turned->setRotation(45);
    turned->setPosition(125, 125);
    renderer_->beginFrame();
    renderer_->pushClip(Rect(100, 100, 50, 50));
    turned->visit(*renderer_, AffineTransform::IDENTITY, 255, Color3B::WHITE);
    renderer_->popClip();
    renderer_->endFrame();
    EXPECT_TRUE(looks(at(125, 125), kWhite));
    EXPECT_TRUE(looks(at(125, 97), kBlack));
    EXPECT_TRUE(looks(at(153, 125), kBlack));
}

TEST_F(RendererTest, RotatedAtlasFramesShowUpright) {
    // The 20 x 10 picture stored turned clockwise in a 10 x 20 atlas: its left (red) half on top.
    RefPtr<Texture> atlas = picture("atlas.png", 10, 20, [](int, int y) { return y < 10 ? kRed : kBlue; });
    RefPtr<Sprite> s = Sprite::createWithSpriteFrame(SpriteFrame::create(atlas, Rect(0, 0, 20, 10), true));
    s->setPosition(100, 100);
    EXPECT_EQ(s->getContentSize(), Size(20, 10));
    draw(*s);
    EXPECT_TRUE(looks(at(93, 100), kRed));
    EXPECT_TRUE(looks(at(107, 100), kBlue));
    EXPECT_TRUE(looks(at(100, 107), kBlack));
}

TEST_F(RendererTest, Scale9KeepsItsCornersWhileStretching) {
    // 30 x 30: a green 10-pixel border around a blue centre.
    RefPtr<Texture> tex = picture("nine.png", 30, 30, [](int x, int y) {
        return (x >= 10 && x < 20 && y >= 10 && y < 20) ? kBlue : kGreen;
    });
    RefPtr<Scale9Sprite> s =
        Scale9Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(tex), Rect(10, 10, 10, 10));
    ASSERT_TRUE(s);
    s->setPreferredSize(Size(120, 60));
    s->setAnchorPoint({0, 0});
    s->setPosition(40, 40);
    draw(*s);
    EXPECT_TRUE(looks(at(45, 45), kGreen)); // corner, unstretched: 10 pixels
    EXPECT_TRUE(looks(at(55, 45), kGreen)); // bottom edge is still 10 high
    EXPECT_TRUE(looks(at(55, 55), kBlue));  // just past the corner is the centre
    EXPECT_TRUE(looks(at(100, 70), kBlue));
    EXPECT_TRUE(looks(at(155, 95), kGreen)); // top-right corner
    EXPECT_TRUE(looks(at(165, 70), kBlack));
}

TEST_F(RendererTest, OnlyTheVisiblePartOfAHugeQuadIsDrawn) {
    // A picture scaled far beyond the target, seen through it, and one wholly off it: SDL's
    // software path would size its scratch memory by the whole quad (gigabytes here).
    RefPtr<Node> root = Node::create();
    RefPtr<Sprite> huge = Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(white()));
    huge->setPosition(100, 100);
    huge->setScale(40000.f, 30000.f);
    huge->setColor(Color3B(0, 255, 0));
    root->addChild(huge);
    RefPtr<Sprite> away = Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(white()));
    away->setPosition(-1e6f, 50);
    away->setScale(5000.f);
    root->addChild(away);
    draw(*root);
    for (auto [x, y] : {std::pair{0, 0}, {199, 199}, {0, 199}, {199, 0}, {100, 100}})
        EXPECT_TRUE(looks(at(x, y), Color4B(0, 255, 0, 255))) << x << "," << y;
    EXPECT_EQ(renderer_->lastFrameStats().drawCalls, 1);
}

TEST_F(RendererTest, LargeQuadsDrawnInPiecesLeaveNoSeam) {
    // The software rasteriser gets big quads as a grid of smaller ones (SDL crashed on some of
    // them in a 2560 x 1440 shot); the pieces must join without a gap.
    renderer_ = SdlRenderer::createOffscreen(2560, 1440);
    ASSERT_TRUE(renderer_);
    RefPtr<Node> root = Node::create();
    RefPtr<Sprite> cover = Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(white()));
    cover->setAnchorPoint({0, 0});
    cover->setScale(256.f, 144.f); // the whole surface
    root->addChild(cover);
    RefPtr<Sprite> turned = Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(halves()));
    turned->setPosition(1280, 720);
    turned->setScale(110.f);
    turned->setRotation(30);
    root->addChild(turned);
    draw(*root);
    for (int y = 0; y < 1440; y += 7) {
        EXPECT_TRUE(looks(at(2, y), kWhite)) << "left edge, y " << y;
        EXPECT_TRUE(looks(at(2557, y), kWhite)) << "right edge, y " << y;
    }
    for (int x = 0; x < 2560; x += 7)
        EXPECT_TRUE(looks(at(x, 719), kWhite) || looks(at(x, 719), kRed) || looks(at(x, 719), kBlue))
            << "x " << x;
    // The turned picture's halves sit either side of the centre along its 30 degree axis.
    EXPECT_TRUE(looks(at(1280 - 300, 720 + 173), kRed));
    EXPECT_TRUE(looks(at(1280 + 300, 720 - 173), kBlue));
}

TEST_F(RendererTest, WhatCannotBeShownIsMagenta) {
    RefPtr<Sprite> missingFrame = Sprite::createWithSpriteFrameName("no_such_frame.png");
    missingFrame->setPosition(50, 50);
    RefPtr<Texture> lost = Texture::create("lost.png", 16, 16); // no file behind it
    RefPtr<Sprite> missingPicture = Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(lost));
    missingPicture->setPosition(150, 150);
    RefPtr<Sprite> damaged = Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(damagedPicture()));
    damaged->setPosition(150, 50);
    RefPtr<Node> root = Node::create();
    root->addChild(missingFrame);
    root->addChild(missingPicture);
    root->addChild(damaged);
    draw(*root);
    EXPECT_TRUE(looks(at(50, 50), kMagenta));
    EXPECT_TRUE(looks(at(150, 150), kMagenta));
    EXPECT_TRUE(looks(at(150, 50), kMagenta));
    EXPECT_TRUE(lost->backendFailed());
}

TEST_F(RendererTest, PreloadedPicturesAreDecodedAwayAndUploadedByTheNextFrame) {
    RefPtr<Texture> tex = halves();
    RefPtr<Texture> damaged = damagedPicture();
    LogCapture log;
    renderer_->preloadTexture(tex.get());
    renderer_->preloadTexture(tex.get()); // asked twice, decoded once
    renderer_->preloadTexture(damaged.get());
    EXPECT_EQ(renderer_->liveTextureCount(), 0u);
    // Drawn before a frame found it ready: the draw waits for the worker.
    RefPtr<Sprite> s = Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(tex));
    s->setPosition(100, 100);
    RefPtr<Sprite> bad = Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(damaged));
    bad->setPosition(30, 30);
    RefPtr<Node> root = Node::create();
    root->addChild(s);
    root->addChild(bad);
    draw(*root);
    EXPECT_TRUE(looks(at(95, 100), kRed));
    EXPECT_TRUE(looks(at(105, 100), kBlue));
    EXPECT_TRUE(looks(at(30, 30), kMagenta));
    EXPECT_EQ(renderer_->liveTextureCount(), 1u);
    EXPECT_EQ(log.lines.size(), 1u) << log.joined(); // the damaged one, said once
    void* handle = tex->getBackendHandle();
    draw(*root);
    EXPECT_EQ(tex->getBackendHandle(), handle) << "decoded again";

    // Let go of while it decodes: a later frame finishes it, and its GPU copy goes at once.
    RefPtr<Texture> other = white();
    renderer_->preloadTexture(other.get());
    other = nullptr;
    for (int i = 0; i < 1000 && renderer_->pendingDecodeCount() > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        draw(*root);
    }
    EXPECT_EQ(renderer_->pendingDecodeCount(), 0u);
    EXPECT_EQ(renderer_->liveTextureCount(), 1u);
}

TEST_F(RendererTest, QuadsBatchPerRunOfOneTexture) {
    RefPtr<Texture> a = white(), b = halves();
    RefPtr<Node> root = Node::create();
    // a a a b b a, then an untextured placeholder: four runs.
    for (Texture* t : {a.get(), a.get(), a.get(), b.get(), b.get(), a.get()})
        root->addChild(Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(RefPtr<Texture>(t))));
    root->addChild(Sprite::createWithSpriteFrameName("no_such_frame.png"));
    draw(*root);
    EXPECT_EQ(renderer_->lastFrameStats().quads, 7);
    EXPECT_EQ(renderer_->lastFrameStats().textureChanges, 4);
    EXPECT_EQ(renderer_->lastFrameStats().drawCalls, 4);
}

TEST_F(RendererTest, InterleavedTexturesJoinTheirBatchesUnlessSomethingLaterOverlaps) {
    // Units side by side, each a figure (white) with a bar (halves) on it: apart, every figure
    // goes into one call and every bar into another; piled up, the order must show in the pixels.
    RefPtr<Texture> figure = white(), bar = halves();
    RefPtr<Node> row = Node::create();
    for (int i = 0; i < 5; ++i) {
        auto f = Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(figure));
        f->setPosition(20.f + 35.f * i, 50.f);
        row->addChild(f);
        auto b = Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(bar));
        b->setPosition(20.f + 35.f * i, 50.f);
        row->addChild(b);
    }
    draw(*row);
    EXPECT_EQ(renderer_->lastFrameStats().textureChanges, 10);
    EXPECT_EQ(renderer_->lastFrameStats().drawCalls, 2);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(at(17 + 35 * i, 50), kRed) << i; // each bar over its figure

    // figure, bar, figure at one place: the last figure covers the bar.
    RefPtr<Node> pile = Node::create();
    for (Texture* t : {figure.get(), bar.get(), figure.get()}) {
        auto s = Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(RefPtr<Texture>(t)));
        s->setPosition(50, 50);
        pile->addChild(s);
    }
    draw(*pile);
    EXPECT_EQ(renderer_->lastFrameStats().drawCalls, 3);
    EXPECT_EQ(at(47, 50), kWhite);

    // Three layers a unit, the first and the last of one texture (a base under the figure, a bar
    // over it): the bars of all units share one call and the bases another, whatever the count.
    RefPtr<Node> units = Node::create();
    for (int i = 0; i < 5; ++i) {
        const float x = 20.f + 35.f * i;
        auto base = Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(figure));
        base->setScale(3.f);
        auto body = Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(bar));
        auto mark = Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(figure));
        mark->setScale(0.4f);
        for (Sprite* s : {base.get(), body.get(), mark.get()}) {
            s->setPosition(x, 50.f);
            units->addChild(s);
        }
    }
    draw(*units);
    EXPECT_EQ(renderer_->lastFrameStats().drawCalls, 3);
    for (int i = 0; i < 5; ++i) {
        const int x = 20 + 35 * i;
        EXPECT_EQ(at(x, 50), kWhite) << i; // the mark over the figure
        EXPECT_EQ(at(x - 7, 50), kRed) << i;
        EXPECT_EQ(at(x + 7, 50), kBlue) << i;
        EXPECT_EQ(at(x - 13, 50), kWhite) << i; // the base's rim around it
    }
}

TEST_F(RendererTest, PicturesLoadOnceAndGoAwayWithTheirDescriptor) {
    RefPtr<Texture> tex = white();
    RefPtr<Sprite> s = Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(tex));
    s->setPosition(100, 100);
    draw(*s);
    draw(*s);
    EXPECT_EQ(renderer_->liveTextureCount(), 1u);
    void* handle = tex->getBackendHandle();
    ASSERT_NE(handle, nullptr);
    draw(*s);
    EXPECT_EQ(tex->getBackendHandle(), handle) << "decoded again";
    s = nullptr;
    tex = nullptr; // the last holder lets go: its GPU copy goes too
    EXPECT_EQ(renderer_->liveTextureCount(), 0u);
}

TEST_F(RendererTest, ARendererThatGoesFirstLetsGoOfItsTextures) {
    RefPtr<Texture> tex = white();
    RefPtr<Sprite> s = Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(tex));
    draw(*s);
    ASSERT_NE(tex->getBackendHandle(), nullptr);
    renderer_.reset();
    EXPECT_EQ(tex->getBackendHandle(), nullptr);
    // A new renderer loads it again for itself.
    renderer_ = SdlRenderer::createOffscreen(200, 200);
    s->setPosition(100, 100);
    draw(*s);
    EXPECT_TRUE(looks(at(100, 100), kWhite));
}

// Counts the pixels of the last frame that are not the black background, and the magenta ones.
void countPixels(const SdlRenderer& r, long& lit, long& magenta) {
    lit = magenta = 0;
    std::vector<uint8_t> px = r.readPixels();
    for (std::size_t i = 0; i + 3 < px.size(); i += 4) {
        const bool black = px[i] < 8 && px[i + 1] < 8 && px[i + 2] < 8;
        lit += !black;
        magenta += px[i] > 240 && px[i + 1] < 16 && px[i + 2] > 240;
    }
}

TEST_F(RendererTest, CczAtlasesOfTheGameDrawAndAreReleasedWithTheirAtlas) {
    // A monster atlas of the built assets, stored as .pvr.ccz.
    FileUtils::getInstance()->setSearchPaths({SECT_TEST_ASSETS_DIR});
    const std::string plist = "player/monster/zb01.plist";
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist));
    RefPtr<Sprite> s = Sprite::createWithSpriteFrameName("zb01_0_1.png");
    ASSERT_FALSE(s->isPlaceholder());
    ASSERT_TRUE(s->getTexture()->getPath().ends_with(".pvr.ccz"));
    s->setPosition(100, 100);
    draw(*s);
    long lit = 0, magenta = 0;
    countPixels(*renderer_, lit, magenta);
    EXPECT_GT(lit, 200) << "the monster did not show";
    EXPECT_EQ(magenta, 0);
    EXPECT_EQ(renderer_->liveTextureCount(), 1u);

    // Once the atlas is removed its picture leaves the texture cache; when the last sprite showing
    // it lets go, its GPU copy goes with it.
    SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(plist);
    EXPECT_EQ(renderer_->liveTextureCount(), 1u) << "still on screen";
    s = nullptr;
    EXPECT_EQ(renderer_->liveTextureCount(), 0u);
}

TEST_F(RendererTest, SavedPictureIsTheFrame) {
    RefPtr<Sprite> s = Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(halves()));
    s->setPosition(100, 100);
    draw(*s);
    const std::string path = dir_.file("frame.png");
    ASSERT_TRUE(renderer_->savePng(path));
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    EXPECT_EQ(rgba->w, 200);
    EXPECT_EQ(rgba->h, 200);
    // Window point (95, 100) is row 200 - 1 - 100 from the top.
    const auto* p = static_cast<const uint8_t*>(rgba->pixels) + (200 - 1 - 100) * rgba->pitch + 95 * 4;
    EXPECT_TRUE(looks(Color4B(p[0], p[1], p[2], p[3]), kRed));
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(loaded);
    EXPECT_FALSE(renderer_->savePng(dir_.file("no_such_folder/x.png")));
}

} // namespace

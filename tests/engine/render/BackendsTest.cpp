// The headless backends: the null renderer counts what the tree walk draws (with clipping hooks),
// and NullAudio records what was played and at what volume.

#include <gtest/gtest.h>

#include "engine/audio/NullAudio.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Texture.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using namespace enginetest;

namespace {

// Draws one quad of its content size with its texture; optionally clips its children.
class Quad : public Node {
public:
    // init() runs before the setters. The content size matches the 10 x 10 rectangle that draw()
    // and beginVisit() use, so bounds and clips come out equal in the checks.
    static RefPtr<Quad> create(RefPtr<Texture> tex, bool clips = false) {
        auto q = makeRef<Quad>();
        q->init();
        q->setContentSize({10, 10});
        q->tex_ = std::move(tex);
        q->clips_ = clips;
        return q;
    }
    // Emits exactly one quad per visit, which makes the quad count of a frame equal to the number
    // of Quad nodes drawn.
    void draw(Renderer& r, const AffineTransform& world, uint8_t opacity, Color3B color) override {
        Vertex v[4];
        makeQuad(v, Rect{0, 0, 10, 10}, world, Rect{0, 0, 1, 1}, Color4B{color, opacity});
        r.drawQuads(tex_.get(), v, 1);
    }
    // clips_ is set only in create(), so this push and the pop in endVisit() either both happen or
    // both do not; otherwise the clip stack would end the frame unbalanced.
    void beginVisit(Renderer& r, const AffineTransform& world) override {
        if (clips_) r.pushClip(world.apply(Rect{0, 0, 10, 10}));
    }
    void endVisit(Renderer& r) override {
        if (clips_) r.popClip();
    }

private:
    // Holds a reference, because the renderer is given only the raw pointer.
    RefPtr<Texture> tex_;
    bool clips_ = false;
};

using Backends = EngineTest;

TEST_F(Backends, NullRendererCountsQuadsTextureSwitchesAndClips) {
    auto a = Texture::create("a.png", 64, 64);
    auto b = Texture::create("b.png", 32, 32);
    auto table = Quad::create(a, true);
    // The children stay at the table's origin, so the clip and the first quad both come out as
    // (100, 50, 10, 10) in world coordinates.
    table->setPosition(100, 50);
    table->addChild(Quad::create(a));
    table->addChild(Quad::create(b));
    auto hidden = Quad::create(b);
    hidden->setVisible(false);
    scene->addChild(table);
    scene->addChild(hidden);
    scene->addChild(Quad::create(b));
    NullRenderer r;
    r.setRecording(true);
    director()->setRenderer(&r);
    director()->drawScene();
    // The four are the table, its two children and the last Quad; the hidden one adds neither a
    // quad nor a texture switch.
    EXPECT_EQ(r.frameStats().quads, 4);
    EXPECT_EQ(r.frameStats().textureSwitches, 1); // a, a, b, b
    EXPECT_EQ(r.frameStats().maxClipDepth, 1);
    EXPECT_EQ(r.frameStats().unbalancedClips, 0);
    ASSERT_EQ(r.draws().size(), 4u);
    EXPECT_EQ(r.draws()[1].clipDepth, 1);
    EXPECT_EQ(r.draws()[1].clip, (Rect{100, 50, 10, 10}));
    EXPECT_EQ(r.draws()[3].clipDepth, 0); // the clip ended with the table's subtree
    EXPECT_EQ(r.draws()[0].textureName, "a.png");
    EXPECT_EQ(r.draws()[0].firstQuadBounds, (Rect{100, 50, 10, 10}));
    // The renderer lives on this test's stack, so the director has to let go of it before it is
    // destroyed.
    director()->setRenderer(nullptr);
}

TEST_F(Backends, TextureBackendHandleIsFreedOnce) {
    static int freed = 0;
    // The counter is static so that the lambdas can reach it without a capture; it is reset
    // because a repeated run in the same process would start from the old value.
    freed = 0;
    {
        auto t = Texture::create("x.png", 4, 4);
        int handle = 0;
        t->setBackendHandle(&handle, [](void*) { ++freed; });
        t->setBackendHandle(&handle, [](void*) { ++freed; }); // the same handle is not freed
        EXPECT_EQ(freed, 0);
        NullRenderer r;
        r.releaseTexture(t.get());
        EXPECT_EQ(freed, 1);
        EXPECT_EQ(t->getBackendHandle(), nullptr);
        // Releasing cleared the handle, so the same address can be set again and is now freed by
        // the destructor.
        t->setBackendHandle(&handle, [](void*) { ++freed; });
    }
    EXPECT_EQ(freed, 2); // the destructor freed the second one
}

TEST_F(Backends, NullAudioRecordsCallsWithTheirVolumes) {
    Audio::set(nullptr);
    NullAudio* audio = NullAudio::current();
    ASSERT_NE(audio, nullptr);
    Audio& a = Audio::get();
    a.setEffectsVolume(0.5f);
    unsigned id1 = a.playEffect("sound/click.ogg");
    unsigned id2 = a.playEffect("sound/die.ogg", true);
    EXPECT_NE(id1, id2);
    a.setBackgroundMusicVolume(2.f); // clamped
    a.playBackgroundMusic("sound/bg.mp3", true);
    EXPECT_TRUE(a.isBackgroundMusicPlaying());
    a.pauseBackgroundMusic();
    EXPECT_FALSE(a.isBackgroundMusicPlaying());
    a.resumeBackgroundMusic();
    EXPECT_TRUE(a.isBackgroundMusicPlaying());

    EXPECT_EQ(audio->count("playEffect"), 2u);
    EXPECT_EQ(audio->count("playEffect", "sound/click.ogg"), 1u);
    ASSERT_NE(audio->last("playEffect"), nullptr);
    EXPECT_EQ(audio->last("playEffect")->path, "sound/die.ogg");
    // The recorded volume is the effects volume in force when the sound was played.
    EXPECT_FLOAT_EQ(audio->last("playEffect")->volume, 0.5f);
    EXPECT_TRUE(audio->last("playEffect")->loop);
    EXPECT_FLOAT_EQ(a.getBackgroundMusicVolume(), 1.f);
    EXPECT_EQ(audio->currentMusic(), "sound/bg.mp3");
    Audio::set(nullptr); // a fresh recorder for the next test
    EXPECT_EQ(NullAudio::current()->calls().size(), 0u);
}

// A headless run plays for virtual days: the recorder keeps its latest calls and counts the rest.
TEST_F(Backends, NullAudioKeepsABoundedRecord) {
    Audio::set(nullptr);
    NullAudio* audio = NullAudio::current();
    ASSERT_NE(audio, nullptr);
    constexpr std::size_t kPlays = 100000;
    // Even numbers play the click and odd ones the die sound, half of the plays each. The last
    // number, 99999, is odd.
    for (std::size_t i = 0; i < kPlays; ++i)
        audio->playEffect(i % 2 ? "sound/die.ogg" : "sound/click.ogg");
    audio->setEffectsVolume(0.25f);
    EXPECT_EQ(audio->calls().size(), NullAudio::kKeptCalls);
    // The volume change counts as a call too. It takes one of the 256 kept places, so the other
    // 255 hold plays 99745 to 99999, while the totals still include the dropped ones.
    EXPECT_EQ(audio->callCount(), kPlays + 1);
    EXPECT_EQ(audio->count("playEffect"), kPlays);
    EXPECT_EQ(audio->count("playEffect", "sound/die.ogg"), kPlays / 2);
    ASSERT_NE(audio->last("playEffect"), nullptr);
    EXPECT_EQ(audio->last("playEffect")->path, "sound/die.ogg");
    EXPECT_EQ(audio->calls().back().name, "setEffectsVolume");
    EXPECT_EQ(audio->calls().front().path, "sound/die.ogg"); // play number kPlays + 1 - 256, odd
    // Clears the totals along with the kept calls.
    audio->clearCalls();
    EXPECT_EQ(audio->count("playEffect"), 0u);
    EXPECT_EQ(audio->last("playEffect"), nullptr);
    EXPECT_EQ(audio->callCount(), 0u);
    Audio::set(nullptr);
}

} // namespace

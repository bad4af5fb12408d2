/*
 * Gives each UI test a director that already runs a scene, with a small sprite sheet and a bitmap
 * font parsed from text held in memory. The sheet and the font name their textures by file, and
 * SetUp registers those names with nothing more than a size. A test hangs nodes on the scene,
 * moves time on with frames(), sends touches with tap() and reads back the drawing with
 * drawScene(). The director and the caches are shared by the whole test program, so they are
 * emptied both before and after a test.
 */
#pragma once
// A fresh director with a running scene per test, empty caches, and the sample sheet and font.

#include <gtest/gtest.h>

#include "tests/support/LogCapture.h"

#include "engine/render/NullRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TouchDispatcher.h"
#include "engine/ui/FontCache.h"
#include "engine/ui/SpriteFrameCache.h"

namespace uitest {

// 256 x 256 atlas: a 100 x 40 button trimmed from 104 x 44, a rotated 20 x 30 icon, four frames of
// a run cycle.
inline const char* kAtlas = R"(<plist version="1.0"><dict><key>frames</key><dict>
<key>btnormal.png</key><dict><key>frame</key><string>{{0,0},{100,40}}</string><key>offset</key><string>{1,-1}</string>
  <key>rotated</key><false/><key>sourceSize</key><string>{104,44}</string></dict>
<key>icon.png</key><dict><key>frame</key><string>{{100,0},{20,30}}</string><key>offset</key><string>{0,0}</string>
  <key>rotated</key><true/><key>sourceSize</key><string>{20,30}</string></dict>
<key>run1.png</key><dict><key>frame</key><string>{{0,100},{10,10}}</string><key>sourceSize</key><string>{10,10}</string></dict>
<key>run2.png</key><dict><key>frame</key><string>{{10,100},{10,10}}</string><key>sourceSize</key><string>{10,10}</string></dict>
<key>run3.png</key><dict><key>frame</key><string>{{20,100},{10,10}}</string><key>sourceSize</key><string>{10,10}</string></dict>
<key>run4.png</key><dict><key>frame</key><string>{{30,100},{10,10}}</string><key>sourceSize</key><string>{10,10}</string></dict>
<key>mvtxt.png</key><dict><key>frame</key><string>{{0,200},{30,30}}</string><key>sourceSize</key><string>{30,30}</string></dict>
</dict><key>metadata</key><dict><key>textureFileName</key><string>atlas.png</string></dict></dict></plist>)";

// Advances: A 13, V 12, space 5, ặ 11; kerning A then V is -2.
inline const char* kFont = "info face=\"Arial\" size=20\n"
                           "common lineHeight=24 base=19 scaleW=256 scaleH=128 pages=1\n"
                           "page id=0 file=\"font.png\"\n"
                           "char id=65 x=0 y=0 width=12 height=14 xoffset=0 yoffset=5 xadvance=13 page=0\n"
                           "char id=86 x=13 y=0 width=12 height=14 xoffset=-1 yoffset=5 xadvance=12 page=0\n"
                           "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=5 page=0\n"
                           "char id=7863 x=30 y=0 width=11 height=18 xoffset=0 yoffset=1 xadvance=11 page=0\n"
                           "kerning first=65 second=86 amount=-2\n";

constexpr double kFrame = 1.0 / 60.0;

class UiTest : public ::testing::Test {
protected:
    // A fixture that derives from this one and overrides SetUp must call this first: scene is null
    // until the last lines here.
    void SetUp() override {
        director()->reset();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::FontCache::purge();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::resetLogOnce();
        // The names must match textureFileName in kAtlas and the page's file in kFont, and the
        // sizes must fit their coordinates: the font declares scaleW=256 and scaleH=128.
        engine::TextureCache::getInstance()->addTexture("atlas.png", 256, 256);
        engine::TextureCache::getInstance()->addTexture("font.png", 256, 128);
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithData("atlas.plist", kAtlas, "");
        engine::FontCache::addFont("font.fnt", kFont);
        scene = engine::Scene::create();
        director()->runWithScene(scene);
    }
    void TearDown() override {
        // Drops the fixture's own reference first, so that it does not keep the scene alive past
        // the director's reset.
        scene = nullptr;
        director()->reset();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::FontCache::purge();
        engine::TextureCache::getInstance()->removeAllTextures();
    }
    static engine::Director* director() { return engine::Director::getInstance(); }
    static engine::TouchDispatcher* touches() { return director()->getTouchDispatcher(); }
    // Makes one advance() call for the whole span, not n calls: frames(30) passes 0.5 seconds.
    static void frames(int n) { director()->advance(n * kFrame); }
    // Press and release share one id and one point, and no time passes between them.
    static void tap(engine::Vec2 p, int id = 1) {
        touches()->touchBegan(id, p);
        touches()->touchEnded(id, p);
    }
    // Draws the scene once and returns what the renderer was asked to draw.
    std::vector<engine::NullRenderer::Draw> drawScene() {
        renderer.setRecording(true);
        director()->setRenderer(&renderer);
        director()->drawScene();
        // The director outlives the fixture, while the renderer is a member of it, so the pointer
        // is taken back at once. The list is returned by value and stays valid after later draws.
        director()->setRenderer(nullptr);
        return renderer.draws();
    }

    engine::RefPtr<engine::Scene> scene;
    engine::NullRenderer renderer;
};

} // namespace uitest

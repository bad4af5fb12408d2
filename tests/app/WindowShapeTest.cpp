// A window of another shape than the design screen's 5:3, on the real game: the picture is scaled
// by one factor (a round button stays round) and centred between dark strips, and a click in
// window pixels, through the desktop's input, lands on the button drawn there.

#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <tuple>

#include "app/DesktopInput.h"
#include "app/GameHost.h"
#include "engine/audio/Audio.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "game/shell/GameControl.h"
#include "tests/support/TempDir.h"

namespace {

constexpr int kWidth = 1000, kHeight = 480;

SDL_Event button(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

TEST(WindowShape, AWideWindowKeepsButtonsRoundAndAClickAtTheirCentreHitsThem) {
    engine::Audio::set(nullptr);
    TempDir dir;
    AppOptions o;
    o.dataDir = dir.file("data");
    o.assetsDir = SECT_TEST_ASSETS_DIR;
    GameHost host;
    ASSERT_TRUE(host.configure(o, kWidth, kHeight));
    std::unique_ptr<engine::SdlRenderer> renderer = engine::SdlRenderer::createOffscreen(kWidth, kHeight);
    ASSERT_TRUE(renderer);
    host.imports().renderer = renderer.get();
    int quits = 0;
    host.imports().quit = [&quits] { ++quits; };
    ASSERT_TRUE(host.launch());
    engine::Director::getInstance()->advance(3.5); // the title screen

    // The round close button: as wide as it is tall on the window, as in its picture.
    engine::Node* close = GameHost::controller()->getChildByTag(1)->getChildByTag(6)->getChildByTag(6);
    ASSERT_NE(close, nullptr);
    const engine::Size size = close->getContentSize();
    ASSERT_GT(size.height, 0.f);
    const engine::Vec2 a = close->convertToWorldSpace({0.f, 0.f});
    const engine::Vec2 b = close->convertToWorldSpace({size.width, size.height});
    EXPECT_NEAR((b.x - a.x) / (b.y - a.y), size.width / size.height, 1e-3f);

    // Design point (760, 440), y up, is window pixel (100 + 760, 480 - 440) at a scale of 1.
    const int x = (kWidth - 800) / 2 + 760, y = kHeight - 440;
    host.game().draw(nullptr);
    const engine::Color4B strip = renderer->pixelAt(50, kHeight / 2);
    const engine::Color4B other = renderer->pixelAt(kWidth - 50, 100);
    EXPECT_LT(strip.r + strip.g + strip.b, 3 * 48) << "the strips are dark";
    EXPECT_EQ(std::make_tuple(strip.r, strip.g, strip.b), std::make_tuple(other.r, other.g, other.b));
    const engine::Color4B onButton = renderer->pixelAt(x, kHeight - y);
    EXPECT_NE(std::make_tuple(onButton.r, onButton.g, onButton.b),
              std::make_tuple(strip.r, strip.g, strip.b));

    DesktopInput input(host, nullptr, nullptr, kWidth, kHeight, nullptr);
    // A click in a strip reaches nothing on the title screen.
    input.handle(button(SDL_MOUSEBUTTONDOWN, 50, y));
    input.handle(button(SDL_MOUSEBUTTONUP, 50, y));
    EXPECT_EQ(quits, 0);
    input.handle(button(SDL_MOUSEBUTTONDOWN, x, y));
    input.handle(button(SDL_MOUSEBUTTONUP, x, y));
    EXPECT_EQ(quits, 1);

    host.shutDown();
    renderer.reset();
}

} // namespace

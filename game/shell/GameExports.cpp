/*
 * Puts the game behind a table of plain function pointers: the functions here forward to the
 * Director, its dispatchers or the running GameControl, and gameExports() hands out the table.
 * init() installs the host's imports before it launches the app, and notes in the shared
 * `imported` record what letGo() must take out again. shutdown() goes the other way, scene first
 * and imports last. Calls that can run game code, such as frame, touch and key, end in
 * passRequests(), which carries a quit request to the host.
 */
#include "game/shell/GameExports.h"

#include <utility>

#include "engine/audio/Audio.h"
#include "engine/base/Clock.h"
#include "engine/render/Renderer.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/KeypadDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TouchDispatcher.h"
#include "engine/ui/EditBox.h"
#include "game/data/Language.h"
#include "game/platform/HostRequests.h"
#include "game/platform/Seams.h"
#include "game/shell/AppDelegate.h"
#include "game/shell/GameControl.h"

namespace {

// The header repeats the step so that hosts need not include the Director. advance() counts in the
// Director's step, so the two must stay equal.
static_assert(GameExports::kFrameStep == engine::Director::kFixedStep);

// What init() took from the host, until shutdown() lets go of it.
struct Imported {
    std::function<void()> quit;
    // Each flag is set only when init() installed something, so that letGo() leaves alone a
    // backend or renderer that was there before.
    bool audio = false;
    bool renderer = false;
    bool javaVM = false;
};
Imported imported;

engine::Director* director() {
    return engine::Director::getInstance();
}

// Looked up anew for each call instead of being kept, so no pointer outlives the scene. Null while
// no scene runs; callers must test for it.
GameControl* controller() {
    engine::Scene* scene = director()->getRunningScene();
    return scene ? scene->getChildByTag<GameControl>(0) : nullptr;
}

// A quit the game asked for during the call just made goes to the host that imported `quit`.
void passRequests() {
    // Without a `quit` the request is left uncleared, for a host that polls quitRequested().
    if (!imported.quit || !quitRequested()) return;
    clearQuitRequest();
    // The copy keeps the function alive while it runs: the host may call shutdown() from inside
    // it, and letGo() then empties `imported`. The request is already cleared, so a nested call
    // does not send it twice.
    const std::function<void()> quit = imported.quit;
    quit();
}

void letGo() {
    if (imported.renderer) director()->setRenderer(nullptr);
    if (imported.audio) engine::Audio::set(nullptr);
    if (imported.javaVM) InterfaceJNI::setJavaVM(nullptr);
    imported = {};
}

bool init(GameImports imports) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setSearchPaths({imports.assetsDir});
    if (!imports.dataDir.empty()) {
        files->setWritablePath(imports.dataDir);
        // The settings are read again from this folder, not from one an earlier run used.
        engine::UserDefault::purge();
    }
    seedRandom(imports.seed);
    // An empty `language` is passed on as no choice, while a `firstLanguage` that does not parse
    // becomes Vietnamese.
    lang::setStartChoice(lang::parse(imports.language),
                         lang::parse(imports.firstLanguage).value_or(lang::Language::Vi));
    // Must precede the launch, because layers read the window size in their init().
    director()->setWinSize(
        engine::Size(static_cast<float>(imports.width), static_cast<float>(imports.height)));
    if (imports.clockUnix) director()->getClock().setUnix(*imports.clockUnix);
    if (imports.audio) {
        engine::Audio::set(std::move(imports.audio));
        imported.audio = true;
    }
    if (imports.renderer) {
        director()->setRenderer(imports.renderer);
        imported.renderer = true;
    }
    if (imports.javaVM) {
        InterfaceJNI::setJavaVM(imports.javaVM);
        imported.javaVM = true;
    }
    imported.quit = std::move(imports.quit);
    AppDelegate app;
    if (app.applicationDidFinishLaunching()) return true;
    letGo();
    return false;
}

void shutdown() {
    // The scene is the controller's last owner, so dropping it runs the controller's shutdown.
    director()->reset();
    // Only after the reset: the controller's shutdown still ends the sound, for which the imported
    // backend has to be in place.
    letGo();
}

void pause() {
    // A finger that was down when the window went away will never be lifted.
    director()->getTouchDispatcher()->cancelAllTouches();
    AppDelegate().applicationDidEnterBackground();
}

void resume() {
    AppDelegate().applicationWillEnterForeground();
    passRequests();
}

bool save() {
    GameControl* control = controller();
    // Without a controller there is no slot to save, so nothing failed and the answer is true.
    return control ? control->saveSlot() : true;
}

void frame(float seconds) {
    director()->stepFrame(seconds);
    passRequests();
}

void advance(double seconds) {
    director()->advance(seconds);
    // Requests are passed once, after the whole batch of frames, not between two of them.
    passRequests();
}

void draw(engine::Renderer* into) {
    if (into == nullptr) {
        director()->drawScene();
        return;
    }
    // The other renderer is installed for this one picture only; the previous one, which may be
    // null, is put back afterwards.
    engine::Renderer* was = director()->getRenderer();
    director()->setRenderer(into);
    director()->drawScene();
    director()->setRenderer(was);
}

uint64_t frameCount() {
    return director()->getFrameCount();
}

engine::Clock& clock() {
    return director()->getClock();
}

void reseed(long seed) {
    seedRandom(seed);
}

void touch(TouchPhase phase, int finger, engine::Vec2 window) {
    engine::TouchDispatcher* touches = director()->getTouchDispatcher();
    switch (phase) {
    case TouchPhase::Began:
        touches->touchBegan(finger, window);
        break;
    case TouchPhase::Moved:
        touches->touchMoved(finger, window);
        break;
    case TouchPhase::Ended:
        touches->touchEnded(finger, window);
        break;
    }
    passRequests();
}

// Back counts as taken whether or not a screen reacts to it. Enter reaches the focused field as a
// line break, by the same insertText() that typed text uses.
bool key(GameKey key) {
    bool taken = true;
    if (key == GameKey::Back) {
        director()->getKeypadDispatcher()->dispatchBack();
    } else if (engine::EditBox* box = engine::EditBox::getFocused()) {
        if (key == GameKey::Backspace)
            box->deleteBackward();
        else
            box->insertText("\n");
    } else {
        taken = false;
    }
    passRequests();
    return taken;
}

bool text(const std::string& utf8) {
    engine::EditBox* box = engine::EditBox::getFocused();
    if (!box) return false;
    box->insertText(utf8);
    passRequests();
    return true;
}

bool wheel(engine::Vec2 window, engine::Vec2 notches) {
    // The answer is kept before passRequests(), since the host's quit may take the scene down.
    const bool taken = director()->getTouchDispatcher()->wheel(window, notches);
    passRequests();
    return taken;
}

void resize(int width, int height) {
    // A zero size would make toDesign() divide by zero when no controller is there, so the last
    // usable size stays.
    if (width <= 0 || height <= 0) return;
    director()->setWinSize(engine::Size(static_cast<float>(width), static_cast<float>(height)));
    if (GameControl* control = controller()) control->applyWindowSize(director()->getWinSize());
}

int screen() {
    const GameControl* control = controller();
    return control ? control->getCurrentModel() : -1;
}

// Before the controller exists each axis is stretched by its own ratio, with no strips at the
// edges: in a 1000 x 960 window, (500, 480) becomes (400, 240).
engine::Vec2 toDesign(engine::Vec2 window) {
    if (GameControl* control = controller()) return control->getPointScale(window);
    const engine::Size& win = director()->getWinSize();
    return {window.x * GameControl::kDesignWidth / win.width,
            window.y * GameControl::kDesignHeight / win.height};
}

engine::Vec2 toWindow(engine::Vec2 design) {
    if (const GameControl* control = controller()) {
        // With origin (100, 0) and scale 1, design point (400, 240) lands on window point (500,
        // 240).
        const engine::Vec2 origin = control->getScreenOrigin();
        return {origin.x + design.x * control->getScreenScaleX(),
                origin.y + design.y * control->getScreenScaleY()};
    }
    const engine::Size& win = director()->getWinSize();
    return {design.x * win.width / GameControl::kDesignWidth,
            design.y * win.height / GameControl::kDesignHeight};
}

// The initialisers must keep the order in which GameExports declares its fields, and a field left
// out would be a null pointer that a host calls.
constexpr GameExports kExports{
    .init = init,
    .shutdown = shutdown,
    .pause = pause,
    .resume = resume,
    .save = save,
    .frame = frame,
    .advance = advance,
    .draw = draw,
    .frameCount = frameCount,
    .clock = clock,
    .reseed = reseed,
    .touch = touch,
    .key = key,
    .text = text,
    .wheel = wheel,
    .resize = resize,
    .screen = screen,
    .toDesign = toDesign,
    .toWindow = toWindow,
};

} // namespace

const GameExports& gameExports() {
    return kExports;
}

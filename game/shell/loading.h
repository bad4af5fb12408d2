#pragma once
// The first screen (id 0). Behind the door picture and its progress bar it fills the engine's
// caches in seven steps (atlases, armatures, sounds), reads the stored settings, the text table
// and the three sects into the player, lets the ranking rivals grow by the time since the last
// launch, then starts the music and opens the main menu. It takes no input, not even the back key.

#include <functional>
#include <pugixml.hpp>

#include "engine/base/Ref.h"
#include "game/data/NameClass.h"
#include "game/shell/GameLayer.h"

namespace engine {
class Node;
} // namespace engine

class loading : public GameLayer {
public:
    static constexpr int kContainerTag = 0;
    static constexpr int kBarTag = 1;
    static constexpr int kPictureTag = 30;
    static constexpr int kLastStep = 6;
    // The bar moves by this much per step, so the last step ends just short of full (0.9996).
    static constexpr float kStepWidth = 0.1666f;
    static constexpr float kStepTime = 0.3f;
    static constexpr float kFadeTime = 0.5f;

    // The stored settings: the launch counter (stops growing at 90000) and the sound switch.
    static constexpr const char* kLoginKey = "tumarslogina";
    static constexpr const char* kSoundKey = "tumarssound";
    static constexpr const char* kMusic = "sound/bg.mp3";
    static constexpr int kLoginCap = 90000;

    static engine::RefPtr<loading> create();
    ~loading() override;
    bool init() override;
    const char* typeName() const override { return "loading"; }

    // Builds the picture and runs the first step.
    void setPlayer(PlayerClass* player) override;

    // One step of the sequence, then the bar moves and the next step follows (steps 0..6).
    void stepLoading();
    // Registers the armature of every hero of the hero template.
    void iniAni();
    // Settings, texts, sects and the rivals' growth.
    void iniPlayer();
    // After the fade: music, the Java side, and the main menu.
    void updatefinish();

    int getStep() const { return step_; }

    // --- the pieces of iniPlayer, usable on their own ------------------------------------------

    // Reads the settings into the player's loginCount and soundOn, counting this launch, and sets
    // the language shown (lang::startLanguage).
    static void readSettings(PlayerClass& player);

    // What one rival's growth needs from outside: the launch counter, the clock, the handles, the
    // experience curve and the random numbers r in [0, 1).
    struct RivalContext {
        int loginCount = 0;
        unsigned now = 0;
        const NameClass* names = nullptr;
        std::function<int(int)> getExp;
        std::function<float()> random;
    };
    // Lets one row of the rivals file grow by the time since its "date".
    static void updateRival(pugi::xml_node row, const RivalContext& context);
    // Reads the rivals save (or the template), grows every row and writes the save.
    static void updateRivals(const RivalContext& context);

private:
    loading() = default;
    engine::Node* container() const;

    // Which step runs next; 0 when the picture is built.
    int step_ = 0;
    // The rival handles, for naming rivals on their first launch. Lives as long as the screen.
    NameClass names_;
};

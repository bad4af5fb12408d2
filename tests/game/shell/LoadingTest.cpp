// The loading screen: the rivals' growth at launch, the stored settings, and the whole sequence.

#include "game/shell/loading.h"

#include "tests/support/ScreensFixture.h"

namespace {

constexpr unsigned kNow = 1'700'000'000u;

int getExp(int lv) {
    return 100 * lv + 50 * (lv / 3);
}

struct Rival {
    pugi::xml_document doc;
    pugi::xml_node row;
    explicit Rival(const char* attributes) {
        const std::string text = std::string("<attop><a ") + attributes + " /></attop>";
        doc.load_string(text.c_str());
        row = doc.child("attop").child("a");
    }
    int get(const char* name) const { return row.attribute(name).as_int(); }
    unsigned date() const { return row.attribute("date").as_uint(); }
};

loading::RivalContext context(int loginCount, float r = 0.5f) {
    static const NameClass names;
    loading::RivalContext c;
    c.loginCount = loginCount;
    c.now = kNow;
    c.names = &names;
    c.getExp = getExp;
    c.random = [r] { return r; };
    return c;
}

std::string rivalAt(unsigned minutesAgo) {
    return "id=\"4\" name=\"x\" type=\"2\" lv=\"50\" exp=\"60000\" win=\"100\" lost=\"40\" play=\"10\" "
           "date=\"" +
           std::to_string(kNow - minutesAgo * 60u) + "\"";
}

} // namespace

TEST(RivalGrowth, GrowsByWholeIntervalsSinceItsDate) {
    // play 10 x lv 50 = one level every 500 minutes; the worked example of the rival table.
    struct Case {
        unsigned minutesAgo;
        int lv, win, lost;
        bool dateMoves;
    };
    const Case cases[] = {
        {1000, 52, 120, 48, true}, // 2 levels, 20 wins, 8 losses
        {400, 50, 100, 40, false}, // less than one interval: nothing, and the date stays
        {500, 50, 100, 40, false}, // exactly one interval is not more than one
        {1499, 52, 129, 51, true}, // the levels round down; wins and losses use the whole minutes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minutesAgo);
        Rival rival(rivalAt(c.minutesAgo).c_str());
        const unsigned before = rival.date();
        loading::updateRival(rival.row, context(3));
        EXPECT_EQ(rival.get("lv"), c.lv);
        EXPECT_EQ(rival.get("win"), c.win);
        EXPECT_EQ(rival.get("lost"), c.lost);
        EXPECT_EQ(rival.get("play"), 10);
        EXPECT_EQ(rival.date(), c.dateMoves ? kNow : before);
        // A rival that levelled starts its experience again; one that did not keeps the larger value.
        if (c.lv > 50)
            EXPECT_EQ(rival.get("exp"), static_cast<int>(0.5f * static_cast<float>(getExp(c.lv) - 2) + 1.f));
        else
            EXPECT_EQ(rival.get("exp"), 60000);
    }
}

TEST(RivalGrowth, DateInTheFutureCountsAsNoTimePassed) {
    // The device clock was set back a day: the unsigned difference must not wrap into ages.
    Rival rival("id=\"1\" name=\"x\" type=\"1\" lv=\"50\" exp=\"0\" win=\"100\" lost=\"40\" play=\"10\" "
                "date=\"1700086400\"");
    loading::updateRival(rival.row, context(3));
    EXPECT_EQ(rival.get("lv"), 50);
    EXPECT_EQ(rival.get("win"), 100);
    EXPECT_EQ(rival.get("lost"), 40);
    EXPECT_EQ(rival.date(), 1700086400u);
}

TEST(RivalGrowth, EveryFifthLaunchDrawsANewPace) {
    // r = 0.9: a new pace is int(7 r + 7) = 13.
    for (int login : {1, 4, 5, 6, 10, 89995}) {
        SCOPED_TRACE(login);
        Rival rival(rivalAt(10).c_str());
        loading::updateRival(rival.row, context(login, 0.9f));
        EXPECT_EQ(rival.get("play"), login % 5 == 0 ? 13 : 10);
    }
    // A rival without a pace always gets one.
    Rival unpaced("id=\"2\" type=\"1\" lv=\"50\" play=\"0\" date=\"1700000000\"");
    loading::updateRival(unpaced.row, context(3, 0.0f));
    EXPECT_EQ(unpaced.get("play"), 7);
}

TEST(RivalGrowth, FirstLaunchDrawsKindHandleLevelAndRecord) {
    const NameClass names;
    struct Case {
        float r;
        int type, lv, win, lost;
    };
    // type int(3 r) with 0 read as 3; lv int(20 r + 45); win int(20 r + 30); lost int(15 r + 25).
    for (const Case& c : {Case{0.1f, 3, 47, 32, 26}, Case{0.5f, 1, 55, 40, 32}, Case{0.99f, 2, 64, 49, 39}}) {
        SCOPED_TRACE(c.r);
        Rival rival(
            "id=\"7\" name=\"\" type=\"0\" lv=\"0\" exp=\"0\" win=\"0\" lost=\"0\" play=\"0\" date=\"0\"");
        loading::updateRival(rival.row, context(1, c.r));
        EXPECT_EQ(rival.get("type"), c.type);
        EXPECT_STREQ(rival.row.attribute("name").as_string(), names.getNameForKey(7));
        EXPECT_EQ(rival.get("lv"), c.lv);
        EXPECT_EQ(rival.date(), kNow);
        EXPECT_EQ(rival.get("exp"), static_cast<int>(c.r * static_cast<float>(getExp(c.lv) - 2) + 1.f));
        EXPECT_EQ(rival.get("win"), c.win);
        EXPECT_EQ(rival.get("lost"), c.lost);
    }
}

class LoadingScreen : public ScreensFixture {};

TEST_F(LoadingScreen, SettingsOnFirstLaunchAndAtTheCap) {
    loading::readSettings(player);
    EXPECT_EQ(player.loginCount, 1);
    EXPECT_TRUE(player.soundOn);
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey(loading::kLoginKey), 2);

    // Sound switched off on a later launch stays off.
    engine::UserDefault::getInstance()->setBoolForKey(loading::kSoundKey, false);
    loading::readSettings(player);
    EXPECT_EQ(player.loginCount, 2);
    EXPECT_FALSE(player.soundOn);

    for (int stored : {89999, 90000}) {
        engine::UserDefault::getInstance()->setIntegerForKey(loading::kLoginKey, stored);
        loading::readSettings(player);
        EXPECT_EQ(player.loginCount, stored);
        EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey(loading::kLoginKey), 90000);
    }
}

TEST_F(LoadingScreen, RunsSevenStepsThenOpensTheMenu) {
    auto screen = open<loading>(0);
    auto* bar = screen->getChildByTag(loading::kContainerTag)->getChildByTag(loading::kBarTag);
    ASSERT_NE(bar, nullptr);
    advance(0.3 * 4 + 0.05); // steps 0-4 done: the player data is in
    EXPECT_EQ(screen->getStep(), 5);
    EXPECT_GE(bar->getScaleX(), 4 * 0.1666f - 1e-4f);
    EXPECT_LE(bar->getScaleX(), 5 * 0.1666f + 1e-4f);
    EXPECT_FALSE(player.textList.empty());
    EXPECT_EQ(player.monphaiList.size(), 3u);
    EXPECT_TRUE(player.showAds);
    EXPECT_TRUE(hasSave("\\xmltumarssb.xml"));
    EXPECT_TRUE(hasSave("\\xmltumarstra.xml"));
    EXPECT_TRUE(control.calls.empty());

    advance(0.3 * 2); // the bar ends just short of full and the fade begins
    EXPECT_NEAR(bar->getScaleX(), 0.9996f, 1e-4);
    EXPECT_TRUE(control.calls.empty());
    advance(0.5);
    EXPECT_EQ(control.calls, (std::vector<std::string>{"changeModel 1 0", "removeModel 0 0 1"}));
    EXPECT_EQ(screen->getChildByTag(loading::kContainerTag), nullptr);
    EXPECT_EQ(audio().currentMusic(), "sound/bg.mp3");
    EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), 0.7f);
    EXPECT_FLOAT_EQ(audio().getEffectsVolume(), 0.7f);

    // Every rival was drawn on this first launch.
    pugi::xml_document rivals = saveDoc("\\xmltumarstra.xml");
    for (pugi::xml_node row : rivals.child("attop").children("a")) {
        EXPECT_GE(row.attribute("type").as_int(), 1);
        EXPECT_GE(row.attribute("lv").as_int(), 45);
        // Stamped when step 4 ran, 1.2 s into the sequence.
        EXPECT_EQ(row.attribute("date").as_uint(), static_cast<unsigned>(kNow) + 1);
    }
}

TEST_F(LoadingScreen, SoundOffLeavesBothVolumesAtZero) {
    engine::UserDefault::getInstance()->setIntegerForKey(loading::kLoginKey, 3);
    engine::UserDefault::getInstance()->setBoolForKey(loading::kSoundKey, false);
    open<loading>(0);
    advance(2.4);
    EXPECT_TRUE(control.called("changeModel 1 0"));
    EXPECT_EQ(audio().count("playBackgroundMusic"), 0u);
    EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), 0.f);
    EXPECT_FLOAT_EQ(audio().getEffectsVolume(), 0.f);
}

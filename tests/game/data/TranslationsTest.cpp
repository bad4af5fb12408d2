// The English forms of the content files: the shipped ones are complete, a missing entry shows the
// Vietnamese one with one log line naming it, and the saves keep what they held in either language.

#include "game/data/Translations.h"

#include "game/data/AppObject.h"
#include "game/data/GameFiles.h"
#include "game/data/HeroObject.h"
#include "game/data/Language.h"
#include "game/data/MPObject.h"
#include "game/data/NameClass.h"
#include "game/data/PlayerClass.h"
#include "tests/support/DataFixture.h"

#include <gtest/gtest.h>

namespace {

// The language is process-wide state that outlives a test, so the fixture puts it back to
// Vietnamese after each case, whether the case passed or failed. Cases that need a known language
// still set it themselves.
class TranslationsTest : public DataFixture {
protected:
    void TearDown() override {
        lang::set(lang::Language::Vi);
        DataFixture::TearDown();
    }
};

// Every text a player reads from the shipped content has its English form (and the text table's
// English file has exactly its rows, so text ids line up).
TEST(ShippedTranslationsTest, EveryShippedTextHasItsEnglishForm) {
    // This case runs without the data fixture, so it saves the search paths, points them at the
    // repository's assets and restores them at the end. Its checks are EXPECT rather than ASSERT,
    // so a failed one does not skip the restore.
    auto* files = engine::FileUtils::getInstance();
    const std::vector<std::string> old = files->getSearchPaths();
    files->setSearchPaths({std::string(SECT_SOURCE_DIR) + "/assets/"});
    // Capturing starts before the first content file is read, so a fallback message from any of
    // the reads below reaches the final check.
    LogCapture log;
    for (const translations::Translated& t : translations::translatedFiles()) {
        SCOPED_TRACE(t.file);
        EXPECT_EQ(translations::missing(t.file), std::vector<std::string>{});
        // The document itself must have a root element; the empty list above is not relied on
        // alone to show that the English file was found.
        EXPECT_TRUE(GameFiles::loadContent(translations::englishFile(t.file)).first_child());
    }
    const std::size_t vietnamese = GameFiles::readTexts(GameFiles::loadContent(GameFiles::kTextFile)).size();
    EXPECT_EQ(
        GameFiles::readTexts(GameFiles::loadContent(translations::englishFile(GameFiles::kTextFile))).size(),
        vietnamese);
    lang::set(lang::Language::En);
    EXPECT_EQ(translations::texts().size(), vietnamese);
    lang::set(lang::Language::Vi);
    // The message operand is evaluated only when the check fails, that is when there is at least
    // one line, so front() is not called on an empty list.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    files->setSearchPaths(old);
}

TEST_F(TranslationsTest, AMissingEnglishEntryShowsTheVietnameseOneWithOneLogLine) {
    // Text rows are counted from 0: row 0 is "Tấn công", row 1 is a spare with no name in either
    // language, and rows 2 and 3 are the ones left without English.
    putContent(GameFiles::kTextFile,
               "<at><a name=\"Tấn công\"/><a name=\"\"/><a name=\"Giá\"/><a name=\"Mua\"/></at>");
    std::filesystem::create_directories(content_ + "en");
    // Row 2 has no name and row 3 is not there; the spare row 1 needs none.
    putContent("en/" + std::string(GameFiles::kTextFile), "<at><a name=\"Attack\"/><a name=\"\"/><a/></at>");
    // Three heroes share one Vietnamese name. The English file names id 1, leaves id 2 empty and
    // has no id 3, which covers both ways an entry can be missing.
    putContent(GameFiles::kHeroFile, rowsOf("at", 3, "name=\"Chu Vũ\""));
    putContent("en/" + std::string(GameFiles::kHeroFile),
               "<at><a id=\"1\" name=\"Zhou Yu\"/><a id=\"2\" name=\"\"/></at>");

    // An empty name and an absent row are reported alike. Texts are named by position and heroes
    // by id, following how each file is looked up.
    EXPECT_EQ(translations::missing(GameFiles::kTextFile),
              (std::vector<std::string>{"row 2 name", "row 3 name"}));
    EXPECT_EQ(translations::missing(GameFiles::kHeroFile),
              (std::vector<std::string>{"id 2 name", "id 3 name"}));

    lang::set(lang::Language::Vi);
    EXPECT_EQ(translations::texts(), (std::vector<std::string>{"Tấn công", "", "Giá", "Mua"}));

    lang::set(lang::Language::En);
    // Clearing the log drops whatever the calls above wrote, so the counts below cover only the
    // two texts() calls. Both calls must return the same list, yet each missing row may be logged
    // once, not once per call.
    log_.lines.clear();
    for (int twice = 0; twice < 2; ++twice)
        EXPECT_EQ(translations::texts(), (std::vector<std::string>{"Attack", "", "Giá", "Mua"}));
    EXPECT_EQ(log_.count("has no English name for text 2"), 1u);
    EXPECT_EQ(log_.count("has no English name for text 3"), 1u);
    // The semicolon in the pattern ends the number, so a line about text 10, for example, could
    // not be mistaken for one about text 1.
    EXPECT_FALSE(log_.contains("for text 1;"));

    std::vector<engine::RefPtr<HeroObject>> heroes =
        GameFiles::readHeroes(GameFiles::loadContent(GameFiles::kHeroFile));
    // The records arrive with Vietnamese names, and apply() overwrites only those that have an
    // English one. Heroes 2 and 3 therefore keep "Chu Vũ".
    translations::apply(heroes);
    ASSERT_EQ(heroes.size(), 3u);
    EXPECT_EQ(heroes[0]->name, "Zhou Yu");
    EXPECT_EQ(heroes[1]->name, "Chu Vũ");
    EXPECT_EQ(heroes[2]->name, "Chu Vũ");
    EXPECT_TRUE(logged("en/xmltumarshero.xml has no English name for id 3"));
}

TEST_F(TranslationsTest, AnAchievementTakesBothItsTextsAndAMissingFileShowsVietnamese) {
    putContent(GameFiles::kWinFile, rowsOf("at", 2, "name=\"Tiểu thắng\" text=\"Thắng 10 trận\""));
    std::filesystem::create_directories(content_ + "en");
    putContent("en/" + std::string(GameFiles::kWinFile),
               "<at><a id=\"1\" name=\"First Victories\" text=\"Win 10 battles\"/><a id=\"2\" "
               "name=\"Pathfinder\"/></at>");
    lang::set(lang::Language::En);
    std::vector<engine::RefPtr<AppObject>> wins =
        GameFiles::readApps(GameFiles::loadContent(GameFiles::kWinFile));
    // Achievements and VIP packs are both AppObject lists, so the file name has to be passed to
    // say which English file belongs to the list.
    translations::apply(wins, GameFiles::kWinFile);
    ASSERT_EQ(wins.size(), 2u);
    EXPECT_EQ(wins[0]->name, "First Victories");
    EXPECT_EQ(wins[0]->text, "Win 10 battles");
    // Name and text fall back separately: entry 2 has an English name but no English text, so it
    // shows one in each language.
    EXPECT_EQ(wins[1]->name, "Pathfinder");
    EXPECT_EQ(wins[1]->text, "Thắng 10 trận");
    EXPECT_TRUE(logged("has no English text for id 2"));

    // No English VIP file at all: every pack keeps its Vietnamese name.
    putContent(GameFiles::kVipFile, rowsOf("at", 1, "name=\"Gói Đồng\""));
    std::vector<engine::RefPtr<AppObject>> packs =
        GameFiles::readApps(GameFiles::loadContent(GameFiles::kVipFile));
    translations::apply(packs, GameFiles::kVipFile);
    EXPECT_EQ(packs[0]->name, "Gói Đồng");
    EXPECT_TRUE(logged("en/xmltumarsvip.xml has no English name for id 1"));
}

// The slot's files keep the Vietnamese names whichever language the slot is played in, and the
// records show the current language's each time the slot is loaded.
TEST_F(TranslationsTest, TheSavesDoNotChangeWithTheLanguage) {
    putContent(GameFiles::kSectFile, rowsOf("atsb", 3, "name=\"\" iscreate=\"0\""));
    putContent(GameFiles::kHeroFile, rowsOf("at", 2, "name=\"Chu Vũ\" aname=\"zz\" lv=\"1\" count=\"-1\""));
    putContent(GameFiles::kItemFile, rowsOf("at", 1, "name=\"Kiếm Gỗ Đào\""));
    putContent(GameFiles::kMapFile, rowsOf("at", 1, "hero=\"0\""));
    std::filesystem::create_directories(content_ + "en");
    putContent("en/" + std::string(GameFiles::kHeroFile), rowsOf("at", 2, "name=\"Zhou Yu\""));
    putContent("en/" + std::string(GameFiles::kItemFile), rowsOf("at", 1, "name=\"Peachwood Sword\""));

    engine::RefPtr<MPObject> sect = MPObject::create();
    sect->id = 1;
    sect->type = 1;
    sect->lv = 1;
    sect->iscreate = true;
    sect->name = "Abcd";
    // The callback returns a constant 0.5, so whatever the founding derives from it is the same on
    // every run.
    ASSERT_TRUE(GameFiles::foundSlot(*sect, [] { return 0.5f; }));

    PlayerClass player;
    player.monphaiList = GameFiles::readMonphai(GameFiles::loadSave(GameFiles::kSectSave));
    ASSERT_EQ(player.monphaiList.size(), 3u);
    // This is a plain pointer into monphaiList, which owns the record, so the list must keep that
    // entry while the slot is in use.
    player.monphai = player.monphaiList[0].get();
    const std::string heroSave = GameFiles::slotFileName(GameFiles::kHeroSave, 1);
    ASSERT_TRUE(GameFiles::loadSlot(player));
    ASSERT_TRUE(GameFiles::saveHero(player, player.heroList));
    // The baseline is taken after a load and a save, so the later comparison is between two files
    // written by the same saveHero() path.
    const std::string before = save(heroSave);

    lang::set(lang::Language::En);
    ASSERT_TRUE(GameFiles::loadSlot(player));
    EXPECT_EQ(player.heroList[0]->name, "Zhou Yu");
    EXPECT_EQ(player.itemList[0]->name, "Peachwood Sword");
    // The records hold English names at this moment. Writing the shown name instead of the
    // Vietnamese one would change the file and fail the comparison.
    ASSERT_TRUE(GameFiles::saveHero(player, player.heroList));
    EXPECT_EQ(save(heroSave), before);

    lang::set(lang::Language::Vi);
    ASSERT_TRUE(GameFiles::loadSlot(player));
    EXPECT_EQ(player.heroList[0]->name, "Chu Vũ");
    EXPECT_EQ(player.itemList[0]->name, "Kiếm Gỗ Đào");
    player.clearSlotRecords();
}

TEST_F(TranslationsTest, TheRankingShowsStoredHandlesInTheLanguageShown) {
    NameClass names;
    const std::string handle = names.getNameForKey(0);
    lang::set(lang::Language::Vi);
    EXPECT_EQ(names.shown(handle), handle);
    lang::set(lang::Language::En);
    // The files keep the Vietnamese handle whatever the language.
    EXPECT_EQ(names.getNameForKey(0), handle);
    EXPECT_EQ(names.shown(handle), "White Crane");
    EXPECT_EQ(names.shown(names.getNameForKey(104)), "Qilin");
    EXPECT_EQ(names.shown(NameClass::kUnnamed), "Unnamed");
    // A name that is not one of the handles passes through unchanged, even in English.
    EXPECT_EQ(names.shown("Abcd"), "Abcd");
    // The English form is recognised as a handle too, although getNameForKey() returns the
    // Vietnamese one.
    EXPECT_TRUE(names.isHandle("White Crane"));
}

TEST(LanguageTest, TheStartLanguageFollowsTheCommandLineThenTheSettingThenTheHost) {
    struct Case {
        std::optional<lang::Language> forced;
        lang::Language firstDefault;
        // The stored setting: 1 is Vietnamese and 2 is English. 0 means no choice yet, and an
        // unknown number such as 7 is treated the same way, so both fall to firstDefault.
        int stored;
        lang::Language expected;
    };
    using L = lang::Language;
    // For example, {L::En, L::Vi, 1, L::En} stores Vietnamese and defaults to Vietnamese, but the
    // forced English wins. With nothing forced, {nullopt, L::En, 1, L::Vi} lets the stored value
    // beat the default.
    const Case cases[] = {
        {std::nullopt, L::Vi, 0, L::Vi}, {std::nullopt, L::En, 0, L::En}, {std::nullopt, L::En, 1, L::Vi},
        {std::nullopt, L::Vi, 2, L::En}, {std::nullopt, L::En, 7, L::En}, {L::En, L::Vi, 1, L::En},
        {L::Vi, L::En, 2, L::Vi},
    };
    for (const Case& c : cases) {
        lang::setStartChoice(c.forced, c.firstDefault);
        EXPECT_EQ(lang::startLanguage(c.stored), c.expected) << c.stored;
    }
    // The start choice is kept between calls, so it is put back here to stop the last case from
    // reaching other tests.
    lang::setStartChoice(std::nullopt, L::Vi);
    EXPECT_EQ(lang::parse("en"), L::En);
    // Codes are matched with their case, and an unknown one gives no value instead of a default
    // language.
    EXPECT_EQ(lang::parse("EN"), std::nullopt);
    EXPECT_STREQ(lang::code(L::Vi), "vi");
    lang::set(L::En);
    // In English the suffix goes before the extension, but only for some pictures: "close.png"
    // keeps its name in both languages.
    EXPECT_EQ(lang::frame("gochienthang.png"), "gochienthang_en.png");
    EXPECT_EQ(lang::frame("close.png"), "close.png");
    lang::set(L::Vi);
    EXPECT_EQ(lang::frame("gochienthang.png"), "gochienthang.png");
}

} // namespace

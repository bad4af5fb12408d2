/*
 * Keeps the run's display language and the start-up choice in plain file-level variables.
 * setStartChoice has to run before startLanguage for the host's wish to count, and startLanguage
 * only returns a language, which takes effect once it is passed to set.
 */
#include "game/data/Language.h"

namespace lang {

namespace {

Language shown = Language::Vi;
std::optional<Language> forcedAtStart;
Language firstDefault = Language::Vi;

// Drawn with words on them: the title logo, the maker's plate and the two result banners.
constexpr std::string_view kWordedFrames[] = {"logo.png", "devororido.png", "gochienthang.png",
                                              "gothatbai.png"};

} // namespace

Language current() {
    return shown;
}

void set(Language language) {
    shown = language;
}

const char* code(Language language) {
    return language == Language::En ? "en" : "vi";
}

std::optional<Language> parse(std::string_view text) {
    if (text == "vi") return Language::Vi;
    if (text == "en") return Language::En;
    return std::nullopt;
}

void setStartChoice(std::optional<Language> forced, Language first) {
    forcedAtStart = forced;
    firstDefault = first;
}

// A stored value other than 1 or 2, such as 0 or 7, falls through to the first default.
Language startLanguage(int stored) {
    if (forcedAtStart) return *forcedAtStart;
    if (stored == settingOf(Language::Vi)) return Language::Vi;
    if (stored == settingOf(Language::En)) return Language::En;
    return firstDefault;
}

// Vi gives 1 and En gives 2, so reordering the enum would change what already stored settings
// mean.
int settingOf(Language language) {
    return 1 + static_cast<int>(language);
}

bool carriesWords(std::string_view name) {
    for (std::string_view worded : kWordedFrames)
        if (name == worded) return true;
    return false;
}

// The suffix goes before the last dot: "a.b.png" becomes "a.b_en.png", and "logo" becomes
// "logo_en".
std::string englishFrame(std::string_view name) {
    std::string english(name);
    const std::size_t dot = english.rfind('.');
    english.insert(dot == std::string::npos ? english.size() : dot, "_en");
    return english;
}

std::string frame(std::string_view name) {
    if (shown == Language::En && carriesWords(name)) return englishFrame(name);
    return std::string(name);
}

} // namespace lang

#pragma once
// The language the game shows: Vietnamese, the game's own and the default, or English. It is one
// value for the whole run, read at loading from the stored setting "tumarslang" (or the host's
// choice) and changed by the main menu's switch. Screens read it when they are built, so a change
// shows on every screen opened afterwards; the save files never depend on it.
//
// Texts of the content files get their English forms from Translations.h; captions written in
// the code carry both forms (Caption), and a picture that carries words has an English twin whose
// frame name frame() gives. Main thread only.

#include <optional>
#include <string>
#include <string_view>

namespace lang {

enum class Language : unsigned char { Vi, En };

// The stored setting: 0 while the player has not chosen, else 1 + the language.
inline constexpr const char* kSettingKey = "tumarslang";

Language current();
void set(Language language);

// "vi" and "en", as the command line and the scenarios spell them.
const char* code(Language language);
std::optional<Language> parse(std::string_view code);

// What the host asks for at start: a language for this run that wins over the stored setting
// (the command line's --lang), and the first default while no setting is stored (a browser's
// own language). Kept until the host asks again.
void setStartChoice(std::optional<Language> forced, Language firstDefault);
// The language a launch starts in, given the stored setting's value.
Language startLanguage(int stored);
// The stored setting's value for `language`.
int settingOf(Language language);

// A caption written in the code, in both languages.
struct Caption {
    const char* vi;
    const char* en;
};
inline const char* pick(const Caption& caption) {
    return current() == Language::En ? caption.en : caption.vi;
}

// The sprite frame to show for `name` in the current language: the English twin ("logo.png" ->
// "logo_en.png") of a picture that carries words, else `name` itself.
std::string frame(std::string_view name);
// The pictures that carry words, by their Vietnamese frame names.
bool carriesWords(std::string_view name);
// The English twin's frame name of `name` ("logo.png" -> "logo_en.png").
std::string englishFrame(std::string_view name);

} // namespace lang

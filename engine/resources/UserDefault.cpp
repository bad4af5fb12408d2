/*
 * Holds settings as text in a map, converts them on each read, and rewrites the whole document
 * when one changes. The load that follows construction fills the map and records whether the file
 * is blocked, which later makes flush() refuse to write. A change marks the map dirty, and only a
 * successful write clears the mark, so a failed write stays owed until a later set() or flush()
 * succeeds.
 */
#include "engine/resources/UserDefault.h"

#include "engine/base/Log.h"
#include "engine/resources/AtomicFile.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SaveFile.h"

#include <pugixml.hpp>

#include <charconv>
#include <sstream>
#include <string_view>

namespace engine {
namespace {

std::unique_ptr<UserDefault>& slot() {
    static std::unique_ptr<UserDefault> instance;
    return instance;
}

constexpr std::size_t kMaxBytes = 1u << 20;

// The file's whole shape: <userDefault> holding <entry key value/> elements and nothing deeper.
bool parseSettings(std::string_view bytes, pugi::xml_document& doc, std::string& why) {
    const pugi::xml_parse_result parsed =
        doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_utf8);
    if (parsed.status != pugi::status_ok) {
        why = parsed.description();
        return false;
    }
    // Default parsing drops the XML declaration, comments and whitespace between elements, so the
    // first child is the root even though flush() writes a declaration before it.
    const pugi::xml_node root = doc.first_child();
    if (!root || std::string_view(root.name()) != "userDefault" || root.next_sibling()) {
        why = "no <userDefault> root";
        return false;
    }
    for (pugi::xml_node entry = root.first_child(); entry; entry = entry.next_sibling()) {
        // One stray node, even text inside an entry, rejects the whole file. Attributes are not
        // checked here; load() deals with those.
        if (entry.type() != pugi::node_element || std::string_view(entry.name()) != "entry" ||
            entry.first_child()) {
            why = "something other than entries in <userDefault>";
            return false;
        }
    }
    return true;
}

} // namespace

UserDefault* UserDefault::getInstance() {
    auto& instance = slot();
    if (!instance) {
        instance.reset(new UserDefault(FileUtils::getInstance()->getWritablePath() + "UserDefault.xml"));
        instance->load();
    }
    return instance.get();
}

// Nothing is flushed here, so a change whose write failed is lost, and pointers from an earlier
// getInstance() dangle.
void UserDefault::purge() {
    slot().reset();
}

UserDefault::UserDefault(std::string path) : path_(std::move(path)) {}

void UserDefault::load() {
    const SaveRead read = readSaveFile(path_, kMaxBytes, [](std::string_view bytes, std::string& why) {
        pugi::xml_document doc;
        return parseSettings(bytes, doc, why);
    });
    // Set before the early return, so that a blocked read yielding no bytes still stops flush()
    // from writing over the file.
    blocked_ = read.state == SaveState::Blocked;
    if (read.bytes.empty()) return;
    pugi::xml_document doc;
    std::string why;
    if (!parseSettings(read.bytes, doc, why)) return;
    for (auto entry : doc.child("userDefault").children("entry")) {
        const char* key = entry.attribute("key").as_string(nullptr);
        // set() refuses empty keys too. A missing value attribute loads as empty text, and of
        // duplicate keys the last one wins.
        if (!key || !*key) continue;
        values_[key] = entry.attribute("value").as_string();
    }
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
    const auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    int value = 0;
    const char* begin = it->second.data();
    const char* end = begin + it->second.size();
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    // The whole text must be a number in int range: "12px" stops at the p and "99999999999"
    // overflows, so both give the default. The stored text is left as it was.
    if (ec != std::errc{} || ptr != end) {
        if (logOnce("userdefault-int:" + key))
            logWarning("setting %s is not an integer (\"%s\"); using %d", key.c_str(), it->second.c_str(),
                       defaultValue);
        return defaultValue;
    }
    return value;
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) {
    const auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (it->second == "true" || it->second == "1") return true;
    if (it->second == "false" || it->second == "0") return false;
    if (logOnce("userdefault-bool:" + key))
        logWarning("setting %s is not a boolean (\"%s\"); using %s", key.c_str(), it->second.c_str(),
                   defaultValue ? "true" : "false");
    return defaultValue;
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    set(key, std::to_string(value));
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    set(key, value ? "true" : "false");
}

void UserDefault::set(const std::string& key, std::string value) {
    if (key.empty()) return;
    auto it = values_.find(key);
    // Setting an unchanged value costs no write, unless an earlier one is still owed; then it
    // serves as a retry.
    if (it != values_.end() && it->second == value && !dirty_) return;
    values_[key] = std::move(value);
    dirty_ = true;
    flush();
}

bool UserDefault::flush() {
    if (!dirty_) return true;
    // The dirty mark stays set, so each later call fails too, but the error is logged once.
    if (blocked_) {
        if (logOnce("settings blocked " + path_))
            logError("settings not saved: %s could not be read and is not written over", path_.c_str());
        return false;
    }
    pugi::xml_document doc;
    auto decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "utf-8";
    auto root = doc.append_child("userDefault");
    for (const auto& [key, value] : values_) {
        auto entry = root.append_child("entry");
        entry.append_attribute("key") = key.c_str();
        entry.append_attribute("value") = value.c_str();
    }
    std::ostringstream out;
    doc.save(out, "\t");
    if (!writeFileAtomically(path_, out.str(), {.keepPrevious = true})) return false;
    dirty_ = false;
    return true;
}

} // namespace engine

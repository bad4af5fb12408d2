#include "engine/resources/UserDefault.h"

#include "engine/base/Log.h"
#include "engine/resources/AtomicFile.h"
#include "engine/resources/FileUtils.h"

#include <pugixml.hpp>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <sstream>
#include <sys/stat.h>

namespace engine {
namespace {

std::unique_ptr<UserDefault>& slot() {
    static std::unique_ptr<UserDefault> instance;
    return instance;
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Keeps a damaged settings file for a person to look at instead of losing it to the next write.
void setAside(const std::string& path) {
    const std::string base = path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::string target = base;
    for (int i = 1; exists(target); ++i)
        target = base + "-" + std::to_string(i);
    if (std::rename(path.c_str(), target.c_str()) != 0)
        logError("settings file %s is damaged and could not be moved aside", path.c_str());
    else
        logWarning("settings file %s is damaged; kept as %s, using defaults", path.c_str(), target.c_str());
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

void UserDefault::purge() {
    slot().reset();
}

UserDefault::UserDefault(std::string path) : path_(std::move(path)) {}

void UserDefault::load() {
    if (!exists(path_)) return;
    const auto data = readWholeFile(path_, 1u << 20);
    pugi::xml_document doc;
    bool ok = false;
    if (data) {
        ok = doc.load_buffer(data->data(), data->size()) && doc.child("userDefault");
    }
    if (!ok) {
        // An unreadable file (permissions) is left alone; only one that reads but does not parse
        // is moved aside.
        if (data) setAside(path_);
        return;
    }
    for (auto entry : doc.child("userDefault").children("entry")) {
        const char* key = entry.attribute("key").as_string(nullptr);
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
    if (it != values_.end() && it->second == value && !dirty_) return;
    values_[key] = std::move(value);
    dirty_ = true;
    flush();
}

bool UserDefault::flush() {
    if (!dirty_) return true;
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
    if (!writeFileAtomically(path_, out.str())) return false;
    dirty_ = false;
    return true;
}

} // namespace engine

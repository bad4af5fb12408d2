/*
 * Turns an armature description in JSON or XML into ArmatureData. parseArmatureFile picks the
 * parser by extension, and both parsers take the same path: the armature's own fields, then the
 * movements in file order, then finish for the closing checks. A field that can be defaulted is
 * noted in Defaults and reading goes on, while a fault without a default logs and returns nothing.
 * Because finish reports the defaults only once the data is accepted, a file produces at most one
 * log line.
 */
#include "engine/resources/private/ArmatureReader.h"

#include "engine/base/Log.h"

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include <cmath>
#include <cstring>
#include <strings.h>

namespace engine {
namespace {

// Bounds for sizes and for anchors in both directions; values outside them are replaced by
// defaults, not clamped.
constexpr float kMaxSize = 1e5f;
constexpr float kMaxFps = 1000.0f;

// Collects the defaulted fields so the file gets one line, not one per field.
struct Defaults {
    // Holds field paths joined by commas, such as "width, movements[0].fps".
    std::string missing;
    void add(const std::string& field) { missing += missing.empty() ? field : ", " + field; }
    void report(const char* what) const {
        if (!missing.empty()) logWarning("%s: armature data lacks %s; defaults used", what, missing.c_str());
    }
};

// Supplies the armature name when the file gives none. The cut is at the first dot after the
// folder, so "a/zb01.v2.json" gives "zb01"; a name that starts with a dot is kept whole.
std::string stemOf(const char* what) {
    std::string name = what;
    if (const auto slash = name.rfind('/'); slash != std::string::npos) name.erase(0, slash + 1);
    if (const auto dot = name.find('.'); dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

// Checks every number against its range; a bad one is treated as missing.
bool inRange(float v, float lo, float hi) {
    return std::isfinite(v) && v >= lo && v <= hi;
}

// Both parsers must call this last, once the movements are complete. Rejections return before the
// report, so a refused file does not also log its defaults.
bool finish(ArmatureData& data, const Defaults& defaults, const char* what) {
    if (data.movements.empty()) {
        logWarning("%s: armature \"%s\" has no movements; rejected", what, data.name.c_str());
        return false;
    }
    // A JSON movement with no frames array and an XML movement with no frame elements both arrive
    // here with an empty list.
    for (std::size_t i = 0; i < data.movements.size(); ++i) {
        if (data.movements[i].frames.empty()) {
            logWarning("%s: movement %zu (\"%s\") has no frames; rejected", what, i,
                       data.movements[i].name.c_str());
            return false;
        }
    }
    defaults.report(what);
    return true;
}

// A wrong type counts as missing, so "fps": "12" in quotes gives the fallback. The prefix in where
// makes the logged path point at the movement, for example "movements[1].fps".
float jsonNumber(const nlohmann::json& obj, const char* key, float fallback, float lo, float hi, Defaults& d,
                 const std::string& where) {
    const auto it = obj.find(key);
    if (it == obj.end() || !it->is_number() || !inRange(it->get<float>(), lo, hi)) {
        d.add(where + key);
        return fallback;
    }
    return it->get<float>();
}

} // namespace

std::optional<ArmatureData> parseArmatureJson(std::string_view text, const char* what) {
    // The last argument turns exceptions off: bad text gives a discarded value, which is tested
    // below, instead of a throw.
    const auto json = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        logWarning("%s: not a JSON object; armature rejected", what);
        return std::nullopt;
    }
    ArmatureData data;
    Defaults d;
    // An empty armature name is treated like a missing one.
    if (auto it = json.find("armature");
        it != json.end() && it->is_string() && !it->get_ref<const std::string&>().empty()) {
        data.name = it->get<std::string>();
    } else {
        data.name = stemOf(what);
        d.add("armature");
    }
    data.width = jsonNumber(json, "width", 0, 0, kMaxSize, d, "");
    data.height = jsonNumber(json, "height", 0, 0, kMaxSize, d, "");
    data.anchorX = jsonNumber(json, "anchorX", 0.5f, -kMaxSize, kMaxSize, d, "");
    data.anchorY = jsonNumber(json, "anchorY", 0.0f, -kMaxSize, kMaxSize, d, "");
    const auto movements = json.find("movements");
    if (movements == json.end() || !movements->is_array()) {
        logWarning("%s: armature \"%s\" has no movements array; rejected", what, data.name.c_str());
        return std::nullopt;
    }
    for (const auto& m : *movements) {
        // The number of movements stored so far is also this one's index, since each pass either
        // appends one or rejects the file.
        const std::string where = "movements[" + std::to_string(data.movements.size()) + "].";
        if (!m.is_object()) {
            logWarning("%s: %s is not an object; rejected", what, where.c_str());
            return std::nullopt;
        }
        ArmatureMovementData mv;
        if (auto it = m.find("name"); it != m.end() && it->is_string()) {
            mv.name = it->get<std::string>();
        } else {
            mv.name = "movement" + std::to_string(data.movements.size());
            d.add(where + "name");
        }
        // Accepts a boolean or an integer, where nonzero means true. Other types, including 1.0
        // and "true", leave the struct's default of false and are reported.
        if (auto it = m.find("loop"); it != m.end() && (it->is_boolean() || it->is_number_integer())) {
            mv.loop = it->is_boolean() ? it->get<bool>() : it->get<long long>() != 0;
        } else {
            d.add(where + "loop");
        }
        // The lower bound keeps the rate above zero; a stated fps of 0 is replaced by 12.
        mv.fps = jsonNumber(m, "fps", 12, 0.001f, kMaxFps, d, where);
        // A missing frames list is left empty for finish to reject. A bad entry inside the list
        // has no default and ends the parse at once.
        if (auto it = m.find("frames"); it != m.end() && it->is_array()) {
            for (const auto& f : *it) {
                if (!f.is_string() || f.get_ref<const std::string&>().empty()) {
                    logWarning("%s: %sframes holds a non-name; rejected", what, where.c_str());
                    return std::nullopt;
                }
                mv.frames.push_back(f.get<std::string>());
            }
        }
        data.movements.push_back(std::move(mv));
    }
    if (!finish(data, d, what)) return std::nullopt;
    return data;
}

std::optional<ArmatureData> parseArmatureXml(std::string_view text, const char* what) {
    pugi::xml_document doc;
    const auto result = doc.load_buffer(text.data(), text.size());
    auto root = doc.child("armature");
    // A failed parse can still leave part of the tree behind, so finding the root element is not
    // enough on its own.
    if (!result || !root) {
        logWarning("%s: not armature XML (%s); rejected", what,
                   result ? "no <armature> element" : result.description());
        return std::nullopt;
    }
    ArmatureData data;
    Defaults d;
    // The attribute counterpart of jsonNumber. strtof must consume the whole text, so "12px" and
    // an empty value both give the fallback. When the attribute is absent, end stays null, and
    // testing attr first keeps it from being dereferenced.
    auto number = [&](pugi::xml_node node, const char* key, float fallback, float lo, float hi,
                      const std::string& where) {
        auto attr = node.attribute(key);
        char* end = nullptr;
        const float v = attr ? std::strtof(attr.value(), &end) : 0.0f;
        if (!attr || end == attr.value() || *end != '\0' || !inRange(v, lo, hi)) {
            d.add(where + key);
            return fallback;
        }
        return v;
    };
    data.name = root.attribute("name").value();
    if (data.name.empty()) {
        data.name = stemOf(what);
        d.add("name");
    }
    data.width = number(root, "width", 0, 0, kMaxSize, "");
    data.height = number(root, "height", 0, 0, kMaxSize, "");
    data.anchorX = number(root, "anchorX", 0.5f, -kMaxSize, kMaxSize, "");
    data.anchorY = number(root, "anchorY", 0.0f, -kMaxSize, kMaxSize, "");
    for (auto m : root.children("movement")) {
        const std::string where = "movement[" + std::to_string(data.movements.size()) + "].";
        ArmatureMovementData mv;
        mv.name = m.attribute("name").value();
        if (mv.name.empty()) {
            mv.name = "movement" + std::to_string(data.movements.size());
            d.add(where + "name");
        }
        // A missing attribute reads as "", matches neither spelling and is reported as defaulted.
        // Only 1, 0, true and false count, the words in either case.
        const char* loop = m.attribute("loop").value();
        if (!std::strcmp(loop, "1") || !strcasecmp(loop, "true"))
            mv.loop = true;
        else if (!std::strcmp(loop, "0") || !strcasecmp(loop, "false"))
            mv.loop = false;
        else
            d.add(where + "loop");
        mv.fps = number(m, "fps", 12, 0.001f, kMaxFps, where);
        for (auto f : m.children("frame")) {
            const char* name = f.attribute("name").value();
            // Unlike a nameless movement, a nameless frame gets no substitute and rejects the
            // file.
            if (!*name) {
                logWarning("%s: %sframe without a name; rejected", what, where.c_str());
                return std::nullopt;
            }
            mv.frames.emplace_back(name);
        }
        data.movements.push_back(std::move(mv));
    }
    if (!finish(data, d, what)) return std::nullopt;
    return data;
}

// Suffixes are compared without regard to case, so "ZB01.XML" is read as XML. The file name is
// also passed on as the log prefix, from which the parsers derive a missing armature name.
std::optional<ArmatureData> parseArmatureFile(std::string_view text, const std::string& fileName) {
    auto endsWith = [&](const char* suffix) {
        const std::size_t n = std::strlen(suffix);
        // The length test comes first so that the pointer cannot start before the name.
        return fileName.size() >= n && strcasecmp(fileName.c_str() + fileName.size() - n, suffix) == 0;
    };
    if (endsWith(".ExportJson") || endsWith(".json")) return parseArmatureJson(text, fileName.c_str());
    if (endsWith(".xml")) return parseArmatureXml(text, fileName.c_str());
    logWarning("%s: unknown armature data type (expected .ExportJson or .xml)", fileName.c_str());
    return std::nullopt;
}

} // namespace engine

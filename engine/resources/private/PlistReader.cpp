/*
 * Turns the XML text of a sprite sheet into a SpriteSheet. parseSpriteSheetPlist finds the frames
 * dictionary, then reads the metadata first, because the sheet size given there is what the frames
 * are checked against. Each key with its dictionary then goes through readFrame, which copes with
 * both spellings of the format, and insideSheet, which catches a box read wrongly. A bad frame
 * costs only itself, while a document without a frames dictionary gives nullopt. The small readers
 * below report absent and malformed alike as false, so a caller that must tell them apart asks
 * dictValue first.
 */
#include "engine/resources/private/PlistReader.h"

#include "engine/base/Log.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace engine {
namespace {

// The value element that follows <key>name</key> in a <dict>.
pugi::xml_node dictValue(pugi::xml_node dict, const char* name) {
    // A plist dictionary is a flat run of key, value, key, value, so a value is found by its place
    // after the key. The first matching key wins, and a key with no element after it gives an
    // empty node.
    for (auto child = dict.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element || std::strcmp(child.name(), "key") != 0) continue;
        if (std::strcmp(child.child_value(), name) != 0) continue;
        auto value = child.next_sibling();
        while (value && value.type() != pugi::node_element)
            value = value.next_sibling();
        return value;
    }
    return {};
}

// Pulls exactly `count` numbers out of "{{1,2},{3,4}}" or "{1,2}"; braces, commas and spaces only.
bool parseNumbers(const char* text, float* out, int count) {
    int found = 0;
    const char* p = text;
    while (*p) {
        if (*p == '{' || *p == '}' || *p == ',' || *p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') {
            ++p;
            continue;
        }
        char* end = nullptr;
        const float v = std::strtof(p, &end);
        // The count is tested before the write, so a surplus number fails instead of running past
        // `out`. On failure `out` may already hold the first few numbers.
        if (end == p || !std::isfinite(v) || found == count) return false;
        out[found++] = v;
        p = end;
    }
    return found == count;
}

// A number kept in a <string> element is refused here, and an absent key leaves `out` as it was.
bool readNumber(pugi::xml_node dict, const char* key, float& out) {
    auto v = dictValue(dict, key);
    if (!v || (std::strcmp(v.name(), "real") != 0 && std::strcmp(v.name(), "integer") != 0)) return false;
    return parseNumbers(v.child_value(), &out, 1);
}

// A plist boolean is an empty <true/> or <false/> element, so the value is the element's name.
bool readBool(pugi::xml_node dict, const char* key, bool& out) {
    auto v = dictValue(dict, key);
    if (!v) return false;
    if (std::strcmp(v.name(), "true") == 0)
        out = true;
    else if (std::strcmp(v.name(), "false") == 0)
        out = false;
    else
        return false;
    return true;
}

bool readNumbers(pugi::xml_node dict, const char* key, float* out, int count) {
    auto v = dictValue(dict, key);
    return v && std::strcmp(v.name(), "string") == 0 && parseNumbers(v.child_value(), out, count);
}

// A pair under either name; absent leaves `out` alone, present but malformed fails.
bool optionalPair(pugi::xml_node dict, const char* key, const char* alias, float* out) {
    // When `key` is present it decides alone: if it is malformed, `alias` is not tried.
    const char* name = dictValue(dict, key) ? key : (dictValue(dict, alias) ? alias : nullptr);
    return !name || readNumbers(dict, name, out, 2);
}

// Format 0 spells every value as its own number; formats 1-3 use the brace strings.
bool readFrame(pugi::xml_node dict, SpriteSheetFrame& f) {
    // A frame with neither rectangle readable falls through to the separate numbers, and fails
    // there when it lacks them.
    float r[4];
    if (readNumbers(dict, "frame", r, 4) || readNumbers(dict, "textureRect", r, 4)) {
        f.x = r[0], f.y = r[1], f.width = r[2], f.height = r[3];
        bool rotated = false;
        if (readBool(dict, "rotated", rotated) || readBool(dict, "textureRotated", rotated))
            f.rotated = rotated;
        // Early format-3 sheets store a rotated frame's rectangle turned, so its width and height
        // are swapped; spriteSize holds the upright size in every generation of the format.
        if (dictValue(dict, "spriteSize")) {
            float size[2];
            if (!readNumbers(dict, "spriteSize", size, 2)) return false;
            // A rotated frame stored as 20x50 with a spriteSize of 50x20 counts as turned and
            // becomes 50x20. Any other disagreement means one of the two was misread.
            const bool same = size[0] == f.width && size[1] == f.height;
            const bool turned = f.rotated && size[0] == f.height && size[1] == f.width;
            if (!same && !turned) return false;
            f.width = size[0], f.height = size[1];
        }
        // Without these keys the frame counts as untrimmed: no offset, and a source as large as
        // its box.
        float o[2] = {0, 0};
        float s[2] = {f.width, f.height};
        if (!optionalPair(dict, "offset", "spriteOffset", o) ||
            !optionalPair(dict, "sourceSize", "spriteSourceSize", s))
            return false;
        f.offsetX = o[0], f.offsetY = o[1];
        f.sourceWidth = s[0], f.sourceHeight = s[1];
        if (auto aliases = dictValue(dict, "aliases")) {
            if (std::strcmp(aliases.name(), "array") != 0) return false;
            for (auto a : aliases.children()) {
                if (a.type() != pugi::node_element) continue;
                if (std::strcmp(a.name(), "string") != 0 || !*a.child_value()) return false;
                f.aliases.emplace_back(a.child_value());
            }
        }
    } else {
        if (!readNumber(dict, "x", f.x) || !readNumber(dict, "y", f.y) ||
            !readNumber(dict, "width", f.width) || !readNumber(dict, "height", f.height))
            return false;
        // The results are ignored on purpose, since these four keys may be missing. The source
        // size is set from the box first, so that it stands when no original size is given.
        readNumber(dict, "offsetX", f.offsetX);
        readNumber(dict, "offsetY", f.offsetY);
        f.sourceWidth = f.width, f.sourceHeight = f.height;
        readNumber(dict, "originalWidth", f.sourceWidth);
        readNumber(dict, "originalHeight", f.sourceHeight);
        // Format 0 stored the original size as a positive or negative magnitude.
        f.sourceWidth = std::fabs(f.sourceWidth), f.sourceHeight = std::fabs(f.sourceHeight);
    }
    // 65536 either way. Offsets may be negative, positions and sizes may not.
    constexpr float kMax = 1 << 16;
    auto sane = [&](float v, bool allowNegative) { return v <= kMax && v >= (allowNegative ? -kMax : 0.0f); };
    return sane(f.x, false) && sane(f.y, false) && sane(f.width, false) && sane(f.height, false) &&
           sane(f.offsetX, true) && sane(f.offsetY, true) && sane(f.sourceWidth, false) &&
           sane(f.sourceHeight, false);
}

// A frame read wrongly shows as one that runs past the sheet's edge.
bool insideSheet(const SpriteSheetFrame& f, float sheetWidth, float sheetHeight) {
    if (sheetWidth <= 0 || sheetHeight <= 0) return true;
    // A rotated 50x20 frame covers 20x50 texture pixels. At x = 100 on a sheet 128 wide it ends at
    // 120 and fits, where the upright width would reach 150.
    const float w = f.rotated ? f.height : f.width, h = f.rotated ? f.width : f.height;
    return f.x + w <= sheetWidth && f.y + h <= sheetHeight;
}

} // namespace

std::optional<SpriteSheet> parseSpriteSheetPlist(std::string_view xml, const char* what) {
    pugi::xml_document doc;
    const auto result = doc.load_buffer(xml.data(), xml.size());
    if (!result) {
        logWarning("%s: not a valid plist (%s at byte %td)", what, result.description(), result.offset);
        return std::nullopt;
    }
    auto root = doc.child("plist").child("dict");
    auto frames = root ? dictValue(root, "frames") : pugi::xml_node{};
    if (!frames || std::strcmp(frames.name(), "dict") != 0) {
        logWarning("%s: plist has no frames dictionary", what);
        return std::nullopt;
    }
    SpriteSheet sheet;
    float sheetWidth = 0, sheetHeight = 0; // 0 when the sheet does not say
    if (auto meta = dictValue(root, "metadata"); meta && std::strcmp(meta.name(), "dict") == 0) {
        float format = 0;
        // The range is checked before the cast, as converting a float too large for an int is
        // undefined. Anything outside it leaves the format at 0.
        if (readNumber(meta, "format", format) && format >= 0 && format <= 100)
            sheet.format = static_cast<int>(format);
        auto tex = dictValue(meta, "textureFileName");
        if (!tex) tex = dictValue(meta, "realTextureFileName");
        if (tex && std::strcmp(tex.name(), "string") == 0) sheet.textureFileName = tex.child_value();
        float size[2];
        if (readNumbers(meta, "size", size, 2) && size[0] > 0 && size[1] > 0)
            sheetWidth = size[0], sheetHeight = size[1];
    }
    int skipped = 0;
    for (auto key = frames.child("key"); key; key = key.next_sibling("key")) {
        // If a key has lost its value, the next element is another key, which is not a dict, so
        // the frame is skipped.
        auto value = key.next_sibling();
        while (value && value.type() != pugi::node_element)
            value = value.next_sibling();
        SpriteSheetFrame frame;
        frame.name = key.child_value();
        if (frame.name.empty() || !value || std::strcmp(value.name(), "dict") != 0 ||
            !readFrame(value, frame) || !insideSheet(frame, sheetWidth, sheetHeight)) {
            // Only the first bad frame is named; the total follows after the loop, so a broken
            // sheet does not flood the log.
            if (++skipped == 1)
                logWarning("%s: frame \"%s\" is malformed; skipped", what, frame.name.c_str());
            continue;
        }
        sheet.frames.push_back(std::move(frame));
    }
    if (skipped > 1) logWarning("%s: %d malformed frames skipped in all", what, skipped);
    return sheet;
}

} // namespace engine

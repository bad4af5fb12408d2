#pragma once
// Journals of interrupted saves as they lie on disk, for fixtures and the saves fuzzer that put one
// in the writable folder: version 2 as the game writes it, version 1 as earlier builds did. Written
// apart from the game's own writer on purpose, so a change of the format on disk shows as a test
// that no longer reads its fixture.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace journaltext {

// FNV-1a over the bytes, 16 hex digits: the journal's checksum and the digest of its files.
inline std::string checksum(std::string_view text) {
    std::uint64_t h = 1469598103934665603ull;
    for (const unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

// What a version 2 entry says its file held before: "none", or this of the file's bytes.
inline std::string digestOf(std::string_view bytes) {
    return std::to_string(bytes.size()) + " " + checksum(bytes);
}

struct Entry {
    std::string name;
    std::string before; // version 2 only
    std::string bytes;
};

// The whole journal, entries in the order given (duplicates kept), under a valid checksum.
inline std::string journalOf(int version, const std::vector<Entry>& entries) {
    std::string text =
        "sect-journal " + std::to_string(version) + "\n" + std::to_string(entries.size()) + "\n";
    for (const Entry& e : entries) {
        text += e.name + "\n";
        if (version >= 2) text += e.before + "\n";
        text += std::to_string(e.bytes.size()) + "\n" + e.bytes + "\n";
    }
    return text + "end " + checksum(text) + "\n";
}

} // namespace journaltext

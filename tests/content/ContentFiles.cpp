/*
 * Finds, reads, checks and parses the content files for the tests. A name goes through contentPath
 * into readBytes, whose bytes are either checked as UTF-8 or handed by loadDocument to pugixml;
 * rowsOf then collects the rows. A file that cannot be opened and one with no bytes look the same
 * to callers.
 */
#include "tests/content/ContentFiles.h"

#include <fstream>
#include <iterator>

namespace content {

std::string contentPath(const std::string& name) {
    return std::string(SECT_CONTENT_DIR) + "/" + name;
}

std::string readBytes(const std::string& name) {
    std::ifstream in(contentPath(name), std::ios::binary);
    if (!in) return {};
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool isValidUtf8(const std::string& bytes) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        size_t extra = 0;
        unsigned cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // i + extra is the index of the last byte needed, so a cut-off sequence fails here: E4 B8
        // alone gives 0 + 2 >= 2.
        if (i + extra >= n) return false;
        for (size_t k = 1; k <= extra; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Smallest code point that needs each length, indexed by extra. C0 AF decodes to 0x2F,
        // below 0x80, so it is refused as overlong.
        static const unsigned kMin[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

bool loadDocument(const std::string& name, Document& out) {
    const std::string bytes = readBytes(name);
    if (bytes.empty()) return false;
    out.result = out.doc.load_buffer(bytes.data(), bytes.size());
    return static_cast<bool>(out.result);
}

std::vector<pugi::xml_node> rowsOf(const pugi::xml_node& root) {
    std::vector<pugi::xml_node> rows;
    for (pugi::xml_node a = root.child("a"); a; a = a.next_sibling("a"))
        rows.push_back(a);
    return rows;
}

} // namespace content

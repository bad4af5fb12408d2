#pragma once

#include <pugixml.hpp>

#include <string>
#include <vector>

// Small helpers shared by the content tests: reading a shipped file as the game does and
// walking its rows. Everything here reads from the repository's assets folder.
namespace content {

std::string contentPath(const std::string& name);

// The whole file as bytes; empty when it cannot be read.
std::string readBytes(const std::string& name);

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing past
// U+10FFFF).
bool isValidUtf8(const std::string& bytes);

// Parses the file with pugixml's default options, the way the game loads content.
struct Document {
    pugi::xml_document doc;
    pugi::xml_parse_result result;
};
bool loadDocument(const std::string& name, Document& out);

// The "a" rows under the root, in file order.
std::vector<pugi::xml_node> rowsOf(const pugi::xml_node& root);

} // namespace content

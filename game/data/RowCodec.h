#pragma once
// The text of the game's XML files: their shape (one root holding rows of attributes, the listed
// files' ids in row order), the numbers kept in attributes, and the bytes a document is saved as.
// The readers, the save journal and the slot files share it; nothing here touches the disk.

#include <pugixml.hpp>

#include <string>
#include <string_view>

namespace rowcodec {

// The sect file holds exactly one row per save slot.
inline constexpr int kSlotRows = 3;

struct Shape {
    const char* root = nullptr; // null: any one root element
    bool ids = false;           // "a" rows carry ids firstId, firstId + 1, ... in row order
    int firstId = 1;
    int rows = 0; // the exact number of "a" rows, 0 for any
};

// The shape of a content file or of a save made from it ("\xmltumarshero_2.xml" is a hero file).
Shape shapeOf(std::string name);

// Parses `bytes` as UTF-8 whatever the declaration says, then checks the shape. False with `why`
// when either fails: bytes that do not parse leave `doc` empty, a wrong shape leaves it parsed.
bool parseChecked(std::string_view bytes, const Shape& shape, pugi::xml_document& doc, std::string& why);

// A whole decimal integer, spaces around it allowed.
bool wholeNumber(const char* text, long long& value);

// See GameFiles::readInt.
int readInt(pugi::xml_node row, const char* attribute, int lo, int hi, const char* source, int rowNumber,
            bool realAllowed);

// A Unix time: the whole unsigned range. A missing one reads as 0 silently; a negative or malformed
// one as 0 with one log line.
unsigned readTime(pugi::xml_node row, const char* attribute, const char* source, int rowNumber);

// The attribute to set, added when the row lacks it, so a value the game writes is never dropped.
pugi::xml_attribute attr(pugi::xml_node row, const char* name);

// The whole document as a save file holds it (tab indent, UTF-8).
std::string bytesOf(const pugi::xml_document& doc);

} // namespace rowcodec

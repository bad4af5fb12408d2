/*
 * Converts between XML bytes and checked documents, and reads attribute text as bounded numbers. A
 * caller derives the expected shape from a file name with shapeOf and passes it with the bytes to
 * parseChecked; values are then read with readInt and readTime, set through attr, and the document
 * is serialised by bytesOf. A bad document is refused with a reason, while a bad number is logged
 * and replaced by a usable one. No state is kept between calls.
 */
#include "game/data/RowCodec.h"

#include "engine/base/Log.h"
#include "game/data/GameFiles.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace rowcodec {

namespace {

// Collects pugixml's output in memory so the file can be written in one atomic step.
class StringWriter : public pugi::xml_writer {
public:
    // pugixml delivers its output in several chunks, so each call must append.
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
    std::string text;
};

bool parse(std::string_view bytes, pugi::xml_document& doc, std::string& why) {
    // UTF-8 whatever the declaration says: the game writes nothing else, and a declared Latin-1
    // would garble the names for good at the next save.
    const pugi::xml_parse_result result =
        doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_utf8);
    if (result.status != pugi::status_ok) {
        why = std::string(result.description()) + " at byte " +
              std::to_string(static_cast<long long>(result.offset));
        // A failed load can leave the part read before the error in the document; dropping it
        // keeps half a file from being used.
        doc.reset();
        return false;
    }
    return true;
}

bool checkShape(const pugi::xml_document& doc, const Shape& shape, std::string& why) {
    // The default parse flags leave out the declaration, comments and blank text, so the root
    // comes first and indentation between rows is not taken for text.
    const pugi::xml_node root = doc.first_child();
    if (!root || root.type() != pugi::node_element || root.next_sibling()) {
        why = "not one root element";
        return false;
    }
    if (shape.root != nullptr && std::strcmp(root.name(), shape.root) != 0) {
        why = std::string("root <") + root.name() + "> instead of <" + shape.root + ">";
        return false;
    }
    int index = 0;
    for (pugi::xml_node row = root.first_child(); row; row = row.next_sibling()) {
        if (row.type() != pugi::node_element) {
            why = "text between the rows";
            return false;
        }
        // Rows hold attributes only; anything nested would be kept and re-indented at every save.
        if (row.first_child()) {
            why = std::string("row <") + row.name() + "> holds more than attributes";
            return false;
        }
        // Rows of another name must still be free of content, but they take no number and so do
        // not shift the expected ids.
        if (std::strcmp(row.name(), GameFiles::kRow) != 0) continue;
        ++index;
        if (!shape.ids) continue;
        long long id = 0;
        // The index is already counted up here: with firstId 100, the third row must have id 102.
        const long long expected = static_cast<long long>(shape.firstId) + index - 1;
        // A missing id arrives as null, which wholeNumber refuses, so it fails like a wrong one.
        if (!wholeNumber(row.attribute("id").as_string(nullptr), id) || id != expected) {
            why = "row " + std::to_string(index) + " has id \"" + row.attribute("id").as_string() +
                  "\" where " + std::to_string(expected) + " belongs";
            return false;
        }
    }
    if (shape.rows > 0 && index != shape.rows) {
        why = std::to_string(index) + " rows instead of " + std::to_string(shape.rows);
        return false;
    }
    return true;
}

} // namespace

Shape shapeOf(std::string name) {
    if (!name.empty() && name[0] == '\\') name.erase(0, 1);
    // A content file's English form (Translations.h) has the same shape.
    if (name.rfind("en/", 0) == 0) name.erase(0, 3);
    // Cuts a numeric suffix: "xmltumarshero_2.xml" becomes "xmltumarshero.xml". A name whose last
    // underscore is followed by anything but digits or minus signs stays whole.
    const auto underscore = name.rfind('_');
    if (underscore != std::string::npos && name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0) {
        const std::string number = name.substr(underscore + 1, name.size() - 4 - underscore - 1);
        if (!number.empty() && number.find_first_not_of("-0123456789") == std::string::npos)
            name = name.substr(0, underscore) + ".xml";
    }
    if (name == GameFiles::kTextFile) return {GameFiles::kRoot, false};
    if (name == GameFiles::kLevelFile) return {GameFiles::kLevelRoot, true};
    if (name == GameFiles::kSectFile) return {GameFiles::kSectRoot, true, 1, kSlotRows};
    if (name == GameFiles::kRivalFile) return {GameFiles::kTopRoot, true};
    if (name == GameFiles::kNeighbourFile) return {GameFiles::kTopRoot, true, 100};
    for (const char* listed : {GameFiles::kHeroFile, GameFiles::kItemFile, GameFiles::kMapFile,
                               GameFiles::kWinFile, GameFiles::kVipFile})
        if (name == listed) return {GameFiles::kRoot, true};
    // An unlisted name still has to hold one root with attribute-only rows, but its root name, ids
    // and row count are free.
    return {};
}

bool parseChecked(std::string_view bytes, const Shape& shape, pugi::xml_document& doc, std::string& why) {
    return parse(bytes, doc, why) && checkShape(doc, shape, why);
}

bool wholeNumber(const char* text, long long& value) {
    if (text == nullptr) return false;
    // strtoll sets errno on overflow but does not clear it, so an old ERANGE would reject a good
    // number.
    errno = 0;
    char* end = nullptr;
    while (*text == ' ' || *text == '\t')
        ++text;
    // strtoll would also skip line breaks; this check limits leading blanks to spaces and tabs. A
    // lone "-" passes here and fails below, where no digits were consumed.
    if (*text == '\0' || !(*text == '-' || *text == '+' || (*text >= '0' && *text <= '9'))) return false;
    // The value is overwritten even when the result is false: "12x" leaves 12 behind.
    value = std::strtoll(text, &end, 10);
    if (end == text || errno == ERANGE) return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    return *end == '\0';
}

int readInt(pugi::xml_node row, const char* attribute, int lo, int hi, const char* source, int rowNumber,
            bool realAllowed) {
    const pugi::xml_attribute a = row.attribute(attribute);
    // A missing attribute counts as 0 brought into the range, without a log line: for 1..9 it
    // reads as 1.
    if (!a) return std::clamp(0, lo, hi);
    const char* text = a.value();
    long long whole = 0;
    bool exact = wholeNumber(text, whole);
    if (!exact) {
        // A real number (or one too long for 64 bits) is read by its integer part.
        char* end = nullptr;
        const double real = std::strtod(text, &end);
        while (end != nullptr && (*end == ' ' || *end == '\t'))
            ++end;
        if (end != text && end != nullptr && *end == '\0' && !std::isnan(real)) {
            // Converting a double outside the 64-bit range is undefined, so huge and infinite
            // values are pinned first. Others lose their fraction: "3.7" gives 3, "-2.9" gives -2.
            whole = real >= 9.0e18 ? LLONG_MAX : real <= -9.0e18 ? LLONG_MIN : static_cast<long long>(real);
            // A real number is read either way; the flag decides whether that alone is worth a log
            // line.
            exact = realAllowed;
        } else {
            // Discards what wholeNumber left behind, so "12x" reads as 0 and not 12, before
            // clamping.
            whole = 0;
        }
    }
    const long long clamped = std::clamp<long long>(whole, lo, hi);
    // Also reports a proper whole number that had to be clamped, such as "150" in 0..99, read as
    // 99.
    if (!exact || clamped != whole) {
        const std::string shown = std::strlen(text) > 40 ? std::string(text, 40) + "..." : std::string(text);
        engine::logWarning("%s row %d: %s=\"%s\" is not a whole number in %d..%d; read as %lld",
                           source != nullptr ? source : "?", rowNumber, attribute, shown.c_str(), lo, hi,
                           clamped);
    }
    return static_cast<int>(clamped);
}

unsigned readTime(pugi::xml_node row, const char* attribute, const char* source, int rowNumber) {
    const pugi::xml_attribute a = row.attribute(attribute);
    long long t = 0;
    // The range is tested before the cast, so an oversized value cannot wrap into a plausible
    // time.
    if (!a || (wholeNumber(a.value(), t) && t >= 0 && t <= UINT_MAX))
        return a ? static_cast<unsigned>(t) : 0u;
    engine::logWarning("%s row %d: %s=\"%.40s\" is not a time; read as 0", source, rowNumber, attribute,
                       a.value());
    return 0u;
}

pugi::xml_attribute attr(pugi::xml_node row, const char* name) {
    pugi::xml_attribute a = row.attribute(name);
    // An added attribute has an empty value until the caller sets it.
    return a ? a : row.append_attribute(name);
}

std::string bytesOf(const pugi::xml_document& doc) {
    StringWriter out;
    // Parsing dropped the declaration; the default format writes a new one at the top.
    doc.save(out, "\t", pugi::format_default, pugi::encoding_utf8);
    // A member is not moved implicitly on return, so without the move the whole text would be
    // copied.
    return std::move(out.text);
}

} // namespace rowcodec

/*
 * Turns one line of script text into a ScenarioCommand or an error message; nothing is run here.
 * The line loses its trailing comment and outer blanks, then its first word picks a branch that
 * reads its operands from the front of what is left. The operand readers share that remainder and
 * one error string, return false at the first problem, and so chain with &&. Range checks follow
 * once the operands they concern are read. No state survives a call, so lines can be parsed in any
 * order.
 */
#include "app/ScenarioScript.h"

#include "app/AppOptions.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

// Must agree with the rate SessionRecorder divides by when it writes waits, or a recorded wait
// would parse back to a different number of frames.
constexpr double kFramesPerSecond = 60.0;

// Counting '\r' as a blank lets lines from a file with CRLF endings parse like the others.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Splits off the next token. A token that starts with '"' runs to the closing quote, with
// escapes. False (with `error`) for an unterminated quote or a bad escape.
bool nextToken(std::string_view& rest, std::string& token, bool& quoted, std::string& error) {
    while (!rest.empty() && isSpace(rest.front()))
        rest.remove_prefix(1);
    token.clear();
    quoted = false;
    // Running out of input is not a failure: the token comes back empty and unquoted. The quoted
    // flag is what lets a caller tell this from a written "".
    if (rest.empty()) return true;
    if (rest.front() != '"') {
        std::size_t n = 0;
        // A bare word ends at a blank and nowhere else, so quotes and backslashes inside it stay
        // literal: ab"c is one token of four characters.
        while (n < rest.size() && !isSpace(rest[n]))
            ++n;
        token.assign(rest.substr(0, n));
        rest.remove_prefix(n);
        return true;
    }
    quoted = true;
    rest.remove_prefix(1);
    while (!rest.empty()) {
        char c = rest.front();
        rest.remove_prefix(1);
        if (c == '"') {
            // A closing quote has to end the word, so "a"b is refused instead of being joined or
            // split in two.
            if (!rest.empty() && !isSpace(rest.front())) {
                error = "text after a closing quote";
                return false;
            }
            return true;
        }
        if (c == '\\') {
            // A backslash as the very last character has nothing to escape; leaving the loop
            // reports the quote as unterminated.
            if (rest.empty()) break;
            char e = rest.front();
            rest.remove_prefix(1);
            switch (e) {
            case '"':
                token += '"';
                break;
            case '\\':
                token += '\\';
                break;
            case 'n':
                token += '\n';
                break;
            case 't':
                token += '\t';
                break;
            default:
                error = std::string("unknown escape \\") + e;
                return false;
            }
            // Skips the append below, which would add the backslash itself after the character it
            // stood for.
            continue;
        }
        token += c;
    }
    error = "unterminated quote";
    return false;
}

// The result views the caller's characters and is valid only as long as they are.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// What is left of the line once a trailing comment is cut (a '#' that starts a word).
std::string_view withoutComment(std::string_view s) {
    // Following the quotes keeps a '#' inside a text: type "a #b" # note loses just the note. A
    // quote opens this state even in the middle of a bare word.
    bool inQuote = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (inQuote) {
            // Steps over the escaped character so that \" does not close the quote. After a final
            // backslash the index merely passes the end and the loop stops.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inQuote = false;
        } else if (c == '"') {
            inQuote = true;
        } else if (c == '#' && (i == 0 || isSpace(s[i - 1]))) {
            // A '#' inside a word is ordinary text: a#b stays whole, while a #b is cut to "a " and
            // the caller trims the blank.
            return s.substr(0, i);
        }
    }
    return s;
}

// The whole string must be used up, so 12x and 1.5 fail, as does a value too large for long long.
// A leading '-' is taken, a leading '+' is not.
bool toInt(const std::string& s, long long& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// The end check refuses trailing characters such as 5px. The finite check refuses inf, nan and
// overflowing input like 1e999, which strtod accepts.
bool toFloat(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(out);
}

// Both edges belong to the screen: 800 and 480 themselves pass.
bool onScreen(double x, double y) {
    return x >= 0 && x <= ScenarioScript::kDesignWidth && y >= 0 && y <= ScenarioScript::kDesignHeight;
}

} // namespace

// Every piece between slashes must be a whole number, so /3, 3/ and 3//5 fail on their empty
// piece. After a failure, out may still hold the tags before the bad one, so it means something
// only when true is returned.
bool ScenarioScript::parsePath(std::string_view text, std::vector<int>& out) {
    out.clear();
    if (text.empty()) return false;
    while (true) {
        std::size_t slash = text.find('/');
        // Without a slash the position is npos and substr takes the whole remainder, which is how
        // the last tag is read.
        std::string part(text.substr(0, slash));
        long long v = 0;
        // Tested before the narrowing cast, so 3000000000 is refused instead of wrapping round to
        // some other tag.
        if (!toInt(part, v) || v < INT32_MIN || v > INT32_MAX) return false;
        out.push_back(static_cast<int>(v));
        if (slash == std::string_view::npos) return true;
        text.remove_prefix(slash + 1);
    }
}

// Returns a command, an error, or neither for a line with nothing to run. ok() is true in that
// last case too, so a caller must also look at whether a command is present.
ScenarioScript::Parsed ScenarioScript::parseLine(std::string_view rawLine, int lineNumber) {
    Parsed result;
    std::string_view line = trimmed(withoutComment(rawLine));
    if (line.empty()) return result;

    using Kind = ScenarioCommand::Kind;
    ScenarioCommand c;
    c.line = lineNumber;
    // Taken from the raw line, so it still carries the trailing comment.
    c.source = std::string(trimmed(rawLine));

    // The unread part of the line. Each reader below consumes from its front, so the order of
    // calls in a branch is the order of the operands in the script.
    std::string_view rest = line;
    std::string err;
    // The command is not yet set when this is called, so a refused line carries an error and
    // nothing else.
    auto fail = [&](std::string why) {
        result.error = std::move(why);
        return result;
    };
    // The next plain word, or an error naming what was wanted.
    auto word = [&](std::string& out, const char* what, bool allowQuoted = false) -> bool {
        bool quoted = false;
        if (!nextToken(rest, out, quoted, err)) return false;
        // An empty token counts as missing unless it was written as "", which is a given, if
        // empty, value.
        if (out.empty() && !quoted) {
            err = std::string("missing ") + what;
            return false;
        }
        // Keeps a quoted "10" from passing as a number where a plain word is wanted.
        if (quoted && !allowQuoted) {
            err = std::string("a quoted text where ") + what + " was expected";
            return false;
        }
        return true;
    };
    auto number = [&](double& out, const char* what) -> bool {
        std::string w;
        if (!word(w, what)) return false;
        if (!toFloat(w, out)) {
            err = std::string("not a number for ") + what + ": " + w;
            return false;
        }
        return true;
    };
    auto integer = [&](long long& out, const char* what) -> bool {
        std::string w;
        if (!word(w, what)) return false;
        if (!toInt(w, out)) {
            err = std::string("not a whole number for ") + what + ": " + w;
            return false;
        }
        return true;
    };
    auto path = [&]() -> bool {
        std::string w;
        if (!word(w, "a node path")) return false;
        if (!parsePath(w, c.path)) {
            err = "not a node path (tags separated by '/'): " + w;
            return false;
        }
        return true;
    };
    auto flag = [&](const char* what) -> bool {
        std::string w;
        if (!word(w, what)) return false;
        if (w != "0" && w != "1") {
            err = std::string(what) + " must be 0 or 1, not " + w;
            return false;
        }
        c.number = w == "1";
        return true;
    };
    // A text: one quoted string, or the bare rest of the line.
    auto textToEnd = [&](const char* what) -> bool {
        // A bare text is taken literally, inner blanks included and escapes not decoded: taptext
        // a\nb looks for four characters, while "a\nb" holds a line break.
        std::string_view r = trimmed(rest);
        if (r.empty()) {
            err = std::string("missing ") + what;
            return false;
        }
        if (r.front() == '"') {
            bool quoted = false;
            // Reading stops at the closing quote, so the end() that follows still refuses anything
            // after the text.
            if (!nextToken(rest, c.text, quoted, err)) return false;
        } else {
            c.text = std::string(r);
            // The text took the whole remainder; emptying it lets the following end() succeed.
            rest = {};
        }
        return true;
    };
    // Comes last in a chain, so surplus operands are an error and not silently dropped.
    auto end = [&]() -> bool {
        if (!trimmed(rest).empty()) {
            err = "unexpected text at the end: " + std::string(trimmed(rest));
            return false;
        }
        return true;
    };

    std::string verb;
    word(verb, "a command");
    bool ok = false;
    if (verb == "wait") {
        c.kind = Kind::Wait;
        // The && chain reads the operands left to right and stops at the first failure, so the
        // message names the first bad one.
        ok = number(c.seconds, "the seconds") && end();
        // Bounds the value before it is turned into frames: the longest wait gives 86400 x 60 =
        // 5184000.
        if (ok && (c.seconds <= 0 || c.seconds > kMaxWait)) {
            ok = false;
            err = "wait wants more than 0 and at most 86400 seconds";
        }
        // The game moves only in whole frames, so a wait shorter than one still steps one; the
        // slack keeps 0.7 s at 42 frames although 0.7 x 60 is a hair above 42 in binary.
        if (ok) c.frames = static_cast<int64_t>(std::ceil(c.seconds * kFramesPerSecond - 1e-6));
    } else if (verb == "tap") {
        c.kind = Kind::Tap;
        double x = 0, y = 0;
        ok = number(x, "x") && number(y, "y") && end();
        if (ok && !onScreen(x, y)) {
            ok = false;
            err = "tap wants a point on the 800 x 480 design screen (x 0 to 800, y 0 to 480)";
        }
        // Stored even after a failed check; the command is then dropped with the line.
        c.from = {static_cast<float>(x), static_cast<float>(y)};
    } else if (verb == "wheel") {
        c.kind = Kind::Wheel;
        double x = 0, y = 0, dx = 0, dy = 0;
        ok = number(x, "x") && number(y, "y") && number(dx, "dx") && number(dy, "dy") && end();
        if (ok && !onScreen(x, y)) {
            ok = false;
            err = "wheel wants the pointer on the 800 x 480 design screen (x 0 to 800, y 0 to 480)";
        } else if (ok && (std::fabs(dx) > 100 || std::fabs(dy) > 100)) {
            // The limit holds for either sign and includes 100 itself, so -100 passes.
            ok = false;
            err = "wheel wants at most 100 notches each way";
        }
        c.from = {static_cast<float>(x), static_cast<float>(y)};
        c.to = {static_cast<float>(dx), static_cast<float>(dy)};
    } else if (verb == "drag") {
        c.kind = Kind::Drag;
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        // No end() yet, because a fifth operand may follow. The block below calls it when
        // something is left.
        ok = number(x1, "x1") && number(y1, "y1") && number(x2, "x2") && number(y2, "y2");
        if (ok && !onScreen(x1, y1)) {
            ok = false;
            err = "drag starts on the 800 x 480 design screen (x1 0 to 800, y1 0 to 480)";
        }
        c.from = {static_cast<float>(x1), static_cast<float>(y1)};
        c.to = {static_cast<float>(x2), static_cast<float>(y2)};
        c.steps = kDefaultDragSteps;
        // The steps are optional: drag 0 0 10 10 keeps the default of 10, and drag 0 0 10 10 5
        // takes 5.
        if (ok && !trimmed(rest).empty()) {
            long long s = 0;
            ok = integer(s, "the steps") && end();
            if (ok && (s < 1 || s > kMaxDragSteps)) {
                ok = false;
                err = "drag wants 1 to 1000 steps";
            }
            c.steps = static_cast<int>(s);
        }
    } else if (verb == "tapnode") {
        c.kind = Kind::TapNode;
        ok = path() && end();
    } else if (verb == "tapframe") {
        c.kind = Kind::TapFrame;
        // A name with a blank in it must be quoted; written bare, its second word would be caught
        // by end().
        ok = word(c.text, "a frame name", true) && end();
    } else if (verb == "taptext") {
        c.kind = Kind::TapText;
        ok = textToEnd("the text") && end();
    } else if (verb == "key") {
        // The starting value covers "back", which is why the chain below only has to exclude it
        // from the refusal.
        c.kind = Kind::KeyBack;
        std::string k;
        ok = word(k, "a key") && end();
        if (ok && k == "backspace") {
            c.kind = Kind::KeyBackspace;
        } else if (ok && k == "enter") {
            c.kind = Kind::KeyEnter;
        } else if (ok && k != "back") {
            ok = false;
            err = "the keys are back, backspace and enter, not " + k;
        }
    } else if (verb == "type") {
        c.kind = Kind::Type;
        ok = textToEnd("the text") && end();
        // Looks at the decoded text, so a \t written in quotes is refused here while \n passes.
        for (char ch : c.text) {
            // Bytes of UTF-8 letters are 0x80 and up. Where char is signed they would compare as
            // negative, below 0x20, and be taken for control characters.
            const auto u = static_cast<unsigned char>(ch);
            if (ok && (u < 0x20 || u == 0x7f) && ch != '\n') {
                ok = false;
                err = "type: the text field has no key for a control character but Enter (\\n)";
            }
        }
    } else if (verb == "background" || verb == "foreground") {
        c.kind = verb == "background" ? Kind::Background : Kind::Foreground;
        ok = end();
    } else if (verb == "expect") {
        std::string what;
        ok = word(what, "what to expect");
        // Reading the word already left its message; this empty branch keeps the last else from
        // replacing it with an unknown expectation.
        if (!ok) {
        } else if (what == "screen") {
            c.kind = Kind::ExpectScreen;
            long long id = 0;
            ok = integer(id, "the screen id") && end();
            c.number = static_cast<int>(id);
        } else if (what == "text") {
            c.kind = Kind::ExpectText;
            ok = path() && textToEnd("the text") && end();
        } else if (what == "frame") {
            c.kind = Kind::ExpectFrame;
            ok = path() && word(c.text, "the frame name", true) && end();
        } else if (what == "enabled") {
            c.kind = Kind::ExpectEnabled;
            ok = path() && flag("enabled") && end();
        } else if (what == "visible") {
            c.kind = Kind::ExpectVisible;
            ok = path() && flag("visible") && end();
        } else if (what == "json") {
            c.kind = Kind::ExpectJson;
            // The pointer ends at the first blank and whatever follows is the value.
            ok = word(c.text, "a JSON pointer");
            if (ok) {
                try {
                    // Built just for its syntax check: heroes/0 throws because a pointer that is
                    // not empty must start with '/'. The text itself is what the command keeps.
                    nlohmann::json::json_pointer p(c.text);
                    (void)p;
                } catch (const nlohmann::json::exception&) {
                    ok = false;
                    err = "not a JSON pointer: " + c.text;
                }
            }
            if (ok) {
                // The value takes everything left, so there is no end() here and [1, 2] may
                // contain blanks.
                std::string_view v = trimmed(rest);
                if (v.empty()) {
                    ok = false;
                    err = "missing the expected value";
                } else {
                    // JSON where it parses (1000, true, "name", [1,2]); otherwise the bare word is a text.
                    c.value = nlohmann::json::parse(v, nullptr, false);
                    // With exceptions off, a failed parse gives a discarded value, replaced here
                    // by the plain text. Bare digits do parse, so a script that expects the text
                    // 1000 must write "1000" with its quotes.
                    if (c.value.is_discarded()) c.value = std::string(v);
                }
            }
        } else {
            ok = false;
            err = "unknown expectation: " + what;
        }
    } else if (verb == "dump" || verb == "shot") {
        c.kind = verb == "dump" ? Kind::Dump : Kind::Shot;
        ok = word(c.text, "a file name", true) && end();
    } else if (verb == "clock") {
        c.kind = Kind::Clock;
        long long t = 0;
        ok = integer(t, "the Unix time") && end();
        if (ok && t < 0) {
            ok = false;
            err = "clock wants a Unix time, not a negative number";
        }
        c.unix = t;
    } else if (verb == "seed") {
        c.kind = Kind::Seed;
        std::string n;
        ok = word(n, "the seed") && end();
        // The seed stays a word until here because parseSeed, not toInt, converts it and decides
        // whether it fits.
        if (ok && !parseSeed(n, c.seed)) {
            ok = false;
            err = "seed wants a whole number that fits in 64 bits, not " + n;
        }
    } else if (verb == "lang") {
        // The language the game is launched in: read from a script file before the game starts.
        c.kind = Kind::Lang;
        ok = word(c.text, "the language, vi or en") && end();
        if (ok && c.text != "vi" && c.text != "en") {
            ok = false;
            err = "lang wants vi or en, not " + c.text;
        }
    } else if (verb == "allow") {
        c.kind = Kind::AllowWarnings;
        std::string what;
        ok = word(what, "what to allow") && end();
        if (ok && what != "warnings") {
            ok = false;
            err = "the only thing to allow is warnings, not " + what;
        }
    } else if (err.empty()) {
        // Set only when reading the first word left no message of its own.
        err = "unknown command: " + verb;
    }
    // A refused line must never have an empty error: ok() would then be true and the line would
    // pass for a blank one.
    if (!ok) return fail(err.empty() ? "malformed" : err);
    result.command = std::move(c);
    return result;
}

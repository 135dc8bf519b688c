/*
 * Turns script text into a list of checked commands, or into the first error with its line number.
 * parseScript cuts the comment from each line, skips blank ones and hands the rest to parseLine,
 * which reads expect, dump, screenshot and key by hand and looks up the other words in kShapes.
 * parseLine and parseExpect report an error as a plain string, and parseScript adds the line
 * number. Since counts, ranges and JSON pointers are checked here, the player can index args
 * without checks of its own. compare and opName serve later, when an expect is played.
 */
#include "automation/Script.hpp"

#include <charconv>
#include <cmath>
#include <initializer_list>
#include <sstream>

namespace automation {
namespace {

using Kind = Command::Kind;

// What a number of a command stands for, and so how far it may go.
enum class Unit { Coordinate, Seconds, Radius, Count };

// Both bounds are allowed values. The text in what ends the error message, as in "-1 is out of
// range for a time in seconds (0 to 86400)".
struct Range {
    double low, high;
    bool whole;
    const char* what;
};

// Far past any screen, a day of game time, a million moves: beyond these a
// number is a typing slip or a hostile file, never a real input.
constexpr Range rangeOf(Unit unit) {
    switch (unit) {
        case Unit::Coordinate:
            return {-1e6, 1e6, false, "a coordinate"};
        case Unit::Seconds:
            return {0, 86400, false, "a time in seconds"};
        case Unit::Radius:
            return {0, 1e6, false, "a radius"};
        case Unit::Count:
            return {0, 1e6, true, "a count"};
    }
    return {0, 0, false, "?"};
}

// units needs at least maxNumbers entries, because parseLine walks it in step with the words.
// Numbers that may be left out come last, like the seconds of drag.
struct Shape {
    const char* word;
    Kind kind;
    int minNumbers;
    int maxNumbers;
    bool touches;  // takes "screen" and "finger N"
    std::initializer_list<Unit> units;
};

constexpr Unit C = Unit::Coordinate;

// What each command looks like: its word and the numbers that follow it.
const Shape kShapes[] = {
    {"wait", Kind::Wait, 1, 1, false, {Unit::Seconds}},
    {"tap", Kind::Tap, 2, 2, true, {C, C}},
    {"down", Kind::Down, 2, 2, true, {C, C}},
    {"move", Kind::Move, 2, 2, true, {C, C}},
    {"up", Kind::Up, 2, 2, true, {C, C}},
    {"drag", Kind::Drag, 4, 5, true, {C, C, C, C, Unit::Seconds}},
    {"rub", Kind::Rub, 4, 4, true, {C, C, Unit::Radius, Unit::Count}},
    {"background", Kind::Background, 0, 0, false, {}},
    {"foreground", Kind::Foreground, 0, 0, false, {}},
    {"quit", Kind::Quit, 0, 0, false, {}},
};

// Fingers a script may name; a touch screen tells about ten apart.
constexpr int kMostFingers = 10;

// Splits at any whitespace, so the carriage return of a Windows line ending disappears here too. A
// file name with a space in it becomes two words.
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) {
        out.push_back(w);
    }
    return out;
}

// The whole word must be used up: "12px" stops at the p and fails. from_chars ignores the locale,
// takes no leading plus sign, and does accept "inf" and "nan", which callers have to reject.
bool toNumber(const std::string& s, double& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}

// Empty when the word is a number in range, else what is wrong with it.
std::string checkNumber(const std::string& word, Unit unit, double& out) {
    const Range r = rangeOf(unit);
    if (!toNumber(word, out)) {
        return "not a number: " + word;
    }
    // NaN compares false with both bounds, so the range tests alone would let it through.
    if (!std::isfinite(out) || out < r.low || out > r.high) {
        std::ostringstream range;
        range << r.low << " to " << r.high;
        return word + " is out of range for " + r.what + " (" + range.str() + ")";
    }
    // The value counts, not the spelling: "8.0" and "1e3" pass as whole numbers.
    if (r.whole && out != std::floor(out)) {
        return word + " is not a whole number for " + r.what;
    }
    return {};
}

// There is no quoting: a '#' inside a JSON string or a file name starts a comment as well.
std::string stripComment(const std::string& line) {
    const auto hash = line.find('#');
    return hash == std::string::npos ? line : line.substr(0, hash);
}

bool parseOp(const std::string& s, Command::Op& op) {
    static const std::pair<const char*, Command::Op> kOps[] = {
        {"==", Command::Op::Eq}, {"!=", Command::Op::Ne}, {"<", Command::Op::Lt},
        {"<=", Command::Op::Le}, {">", Command::Op::Gt},  {">=", Command::Op::Ge},
    };
    // Whole words are compared, so "<=" cannot match "<" and the order of the table does not
    // matter.
    for (const auto& [name, value] : kOps) {
        if (s == name) {
            op = value;
            return true;
        }
    }
    return false;
}

// "expect POINTER OP VALUE": the value is the rest of the line, as JSON.
std::variant<Command, std::string> parseExpect(const std::string& body) {
    std::istringstream in(body);
    std::string word, pointer, op;
    in >> word >> pointer >> op;
    Command c;
    c.kind = Kind::Expect;
    if (pointer.empty() || op.empty()) {
        return std::string("expect needs POINTER OP VALUE");
    }
    // The pointer is built just to see whether it throws, for example when it lacks its leading
    // slash. The player builds it again from text and relies on this check.
    try {
        (void)nlohmann::json::json_pointer(pointer);
    } catch (const nlohmann::json::exception&) {
        return "not a JSON pointer: " + pointer;
    }
    if (!parseOp(op, c.op)) {
        return "unknown comparison: " + op;
    }
    std::string rest;
    std::getline(in, rest);
    // With exceptions off, bad JSON comes back as a discarded value. A missing value ends here as
    // well, since an empty rest is not JSON.
    c.value = nlohmann::json::parse(rest, nullptr, false);
    if (c.value.is_discarded()) {
        return "expected value is not JSON:" + rest;
    }
    c.text = pointer;
    return c;
}

// The line must hold at least one word, because w[0] is read at once; parseScript skips blank
// lines first.
std::variant<Command, std::string> parseLine(const std::string& body) {
    auto w = words(body);
    // Goes to its own parser with the unsplit line, as a JSON value may contain spaces that
    // matter.
    if (w[0] == "expect") {
        return parseExpect(body);
    }
    Command c;
    std::size_t first = 0;
    bool fingerGiven = false;
    // "screen" and "finger N" go before a touch command, in either order.
    for (bool more = true; more && first < w.size();) {
        // The loop goes on only after a prefix was taken. Each prefix counts once: in "screen
        // screen tap 1 2" the second one is left as the command word and gives "unknown command:
        // screen".
        more = false;
        if (w[first] == "screen" && !c.screen) {
            c.screen = true;
            first += 1;
            more = true;
        } else if (w[first] == "finger" && !fingerGiven) {
            double id = 0;
            // The size test comes first so that a bare "finger" does not read past the words. NaN
            // fails the last test, since it differs from its own floor, so the cast below gets a
            // whole number from 0 to 9.
            if (first + 1 >= w.size() || !toNumber(w[first + 1], id) || id < 0 ||
                id >= kMostFingers || id != std::floor(id)) {
                return "finger takes a whole number from 0 to " + std::to_string(kMostFingers - 1);
            }
            c.finger = static_cast<int>(id);
            fingerGiven = true;
            first += 2;
            more = true;
        }
    }
    if (first >= w.size()) {
        return w[0] + " needs a command after it";
    }
    // After a prefix the branches for dump, screenshot and key are passed over. These words are
    // not in kShapes, so "screen dump f" ends as an unknown command.
    const bool prefixed = first > 0;
    const std::string& word = w[first];
    if (!prefixed && (word == "dump" || word == "screenshot")) {
        if (w.size() != 2) {
            return word + " needs one file name";
        }
        c.kind = word == "dump" ? Kind::Dump : Kind::Screenshot;
        c.text = w[1];
        return c;
    }
    if (!prefixed && word == "key") {
        if (w.size() != 2 || w[1] != "back") {
            return std::string("only 'key back' is known");
        }
        c.kind = Kind::KeyBack;
        return c;
    }
    for (const Shape& s : kShapes) {
        if (word != s.word) {
            continue;
        }
        if (prefixed && !s.touches) {
            return word + " takes no screen coordinates or finger";
        }
        // Counts the words after the command: "finger 1 drag 0 0 9 9" has 7 words and first is 2,
        // which leaves 4. That is enough for a drag without its time.
        const int count = static_cast<int>(w.size() - first - 1);
        if (count < s.minNumbers || count > s.maxNumbers) {
            return word + " takes " + std::to_string(s.minNumbers) +
                   (s.maxNumbers != s.minNumbers ? " or " + std::to_string(s.maxNumbers) : "") +
                   " numbers";
        }
        c.kind = s.kind;
        auto unit = s.units.begin();
        for (std::size_t i = first + 1; i < w.size(); ++i, ++unit) {
            double v = 0;
            if (std::string why = checkNumber(w[i], *unit, v); !why.empty()) {
                return why;
            }
            c.args.push_back(v);
        }
        return c;
    }
    return "unknown command: " + word;
}

}  // namespace

std::variant<std::vector<Command>, ScriptError> parseScript(const std::string& text) {
    std::vector<Command> commands;
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        // Counts blank and comment lines too, so that the number matches what a text editor shows.
        ++number;
        const std::string body = stripComment(line);
        if (words(body).empty()) {
            continue;
        }
        auto parsed = parseLine(body);
        if (auto* error = std::get_if<std::string>(&parsed)) {
            return ScriptError{number, *error};
        }
        Command c = std::get<Command>(std::move(parsed));
        c.line = number;
        commands.push_back(std::move(c));
    }
    return commands;
}

// Two numbers are compared as doubles, so 1 equals 1.0, and integers beyond 2^53 may compare equal
// though they differ.
bool compare(const nlohmann::json& actual, Command::Op op, const nlohmann::json& expected) {
    using Op = Command::Op;
    if (actual.is_number() && expected.is_number()) {
        const double a = actual.get<double>(), e = expected.get<double>();
        switch (op) {
            case Op::Eq:
                return a == e;
            case Op::Ne:
                return a != e;
            case Op::Lt:
                return a < e;
            case Op::Le:
                return a <= e;
            case Op::Gt:
                return a > e;
            case Op::Ge:
                return a >= e;
        }
    }
    // At least one side is not a number here. An absent value, read as null, is therefore != 5 but
    // neither < 5 nor >= 5.
    switch (op) {
        case Op::Eq:
            return actual == expected;
        case Op::Ne:
            return actual != expected;
        default:
            return false;
    }
}

const char* opName(Command::Op op) {
    switch (op) {
        case Command::Op::Eq:
            return "==";
        case Command::Op::Ne:
            return "!=";
        case Command::Op::Lt:
            return "<";
        case Command::Op::Le:
            return "<=";
        case Command::Op::Gt:
            return ">";
        case Command::Op::Ge:
            return ">=";
    }
    return "?";
}

}  // namespace automation

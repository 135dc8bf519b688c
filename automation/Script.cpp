#include "automation/Script.hpp"

#include <charconv>
#include <sstream>

namespace automation {
namespace {

using Kind = Command::Kind;

struct Shape {
    const char* word;
    Kind kind;
    int minNumbers;
    int maxNumbers;
    bool takesScreen;
};

// What each command looks like: its word and how many numbers follow it.
constexpr Shape kShapes[] = {
    {"wait", Kind::Wait, 1, 1, false},
    {"tap", Kind::Tap, 2, 2, true},
    {"down", Kind::Down, 2, 2, true},
    {"move", Kind::Move, 2, 2, true},
    {"up", Kind::Up, 2, 2, true},
    {"drag", Kind::Drag, 4, 5, true},
    {"rub", Kind::Rub, 4, 4, true},
    {"background", Kind::Background, 0, 0, false},
    {"foreground", Kind::Foreground, 0, 0, false},
    {"quit", Kind::Quit, 0, 0, false},
};

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) {
        out.push_back(w);
    }
    return out;
}

bool toNumber(const std::string& s, double& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}

std::string stripComment(const std::string& line) {
    const auto hash = line.find('#');
    return hash == std::string::npos ? line : line.substr(0, hash);
}

bool parseOp(const std::string& s, Command::Op& op) {
    static const std::pair<const char*, Command::Op> kOps[] = {
        {"==", Command::Op::Eq}, {"!=", Command::Op::Ne}, {"<", Command::Op::Lt},
        {"<=", Command::Op::Le}, {">", Command::Op::Gt},  {">=", Command::Op::Ge},
    };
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
    c.value = nlohmann::json::parse(rest, nullptr, false);
    if (c.value.is_discarded()) {
        return "expected value is not JSON:" + rest;
    }
    c.text = pointer;
    return c;
}

std::variant<Command, std::string> parseLine(const std::string& body) {
    auto w = words(body);
    if (w[0] == "expect") {
        return parseExpect(body);
    }
    Command c;
    std::size_t first = 0;
    if (w[0] == "screen") {
        c.screen = true;
        first = 1;
        if (w.size() < 2) {
            return std::string("screen needs a command after it");
        }
    }
    const std::string& word = w[first];
    if (!c.screen && (word == "dump" || word == "screenshot")) {
        if (w.size() != 2) {
            return word + " needs one file name";
        }
        c.kind = word == "dump" ? Kind::Dump : Kind::Screenshot;
        c.text = w[1];
        return c;
    }
    if (!c.screen && word == "key") {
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
        if (c.screen && !s.takesScreen) {
            return word + " takes no screen coordinates";
        }
        const int count = static_cast<int>(w.size() - first - 1);
        if (count < s.minNumbers || count > s.maxNumbers) {
            return word + " takes " + std::to_string(s.minNumbers) +
                   (s.maxNumbers != s.minNumbers ? " or " + std::to_string(s.maxNumbers) : "") +
                   " numbers";
        }
        c.kind = s.kind;
        for (std::size_t i = first + 1; i < w.size(); ++i) {
            double v = 0;
            if (!toNumber(w[i], v)) {
                return "not a number: " + w[i];
            }
            c.args.push_back(v);
        }
        if ((c.kind == Kind::Wait && c.args[0] < 0) ||
            (c.kind == Kind::Drag && c.args.size() == 5 && c.args[4] < 0) ||
            (c.kind == Kind::Rub && (c.args[2] < 0 || c.args[3] < 0))) {
            return word + " takes no negative time, radius or count";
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

// Input scripts: what parses, and where a malformed script is reported.
#include "automation/Script.hpp"

#include <gtest/gtest.h>

namespace {

using automation::Command;
using automation::parseScript;

TEST(Script, ParsesEveryCommandWithItsNumbersAndLine) {
    const auto parsed = parseScript(
        "# a comment line\n"
        "\n"
        "wait 1.5\n"
        "tap 350 100   # trailing comment\n"
        "screen down 10 20\n"
        "drag 1 2 3 4\n"
        "drag 1 2 3 4 0.25\n"
        "rub 5 6 10 30\n"
        "key back\n"
        "background\n"
        "foreground\n"
        "dump out.json\n"
        "expect /nodes/thermoIcon/position == [350, 100]\n"
        "quit\n");
    ASSERT_TRUE(std::holds_alternative<std::vector<Command>>(parsed));
    const auto& c = std::get<std::vector<Command>>(parsed);
    ASSERT_EQ(c.size(), 12u);
    EXPECT_EQ(c[0].kind, Command::Kind::Wait);
    EXPECT_EQ(c[0].line, 3);
    EXPECT_EQ(c[0].args, std::vector<double>{1.5});
    EXPECT_EQ(c[1].args, (std::vector<double>{350, 100}));
    EXPECT_FALSE(c[1].screen);
    EXPECT_TRUE(c[2].screen);
    EXPECT_EQ(c[2].kind, Command::Kind::Down);
    EXPECT_EQ(c[3].args.size(), 4u);
    EXPECT_EQ(c[4].args.back(), 0.25);
    EXPECT_EQ(c[5].kind, Command::Kind::Rub);
    EXPECT_EQ(c[6].kind, Command::Kind::KeyBack);
    EXPECT_EQ(c[9].text, "out.json");
    EXPECT_EQ(c[10].kind, Command::Kind::Expect);
    EXPECT_EQ(c[10].text, "/nodes/thermoIcon/position");
    EXPECT_EQ(c[10].value, nlohmann::json::parse("[350, 100]"));
    EXPECT_EQ(c[11].kind, Command::Kind::Quit);
}

TEST(Script, MalformedLineIsReportedWithItsNumber) {
    struct Case {
        const char* script;
        int line;
    };
    const Case cases[] = {
        {"wait 1\nwalk 3\n", 2}, {"tap 1\n", 1},
        {"tap 1 2 3\n", 1},      {"wait x\n", 1},
        {"wait -1\n", 1},        {"\n\ndrag 1 2 3\n", 3},
        {"key home\n", 1},       {"screen wait 1\n", 1},
        {"screen\n", 1},         {"dump\n", 1},
        {"expect /a\n", 1},      {"expect /a ~= 1\n", 1},
        {"expect a == 1\n", 1},  {"expect /a == {not json\n", 1},
        {"rub 1 2 3 -4\n", 1},
    };
    for (const Case& c : cases) {
        const auto parsed = parseScript(c.script);
        ASSERT_TRUE(std::holds_alternative<automation::ScriptError>(parsed)) << c.script;
        EXPECT_EQ(std::get<automation::ScriptError>(parsed).line, c.line) << c.script;
    }
}

TEST(Script, ComparisonsFollowTheirOperator) {
    using Op = Command::Op;
    using nlohmann::json;
    struct Case {
        json actual;
        Op op;
        json expected;
        bool result;
    };
    const Case cases[] = {
        {json(3), Op::Eq, json(3.0), true},
        {json(3), Op::Ne, json(3), false},
        {json(2.5), Op::Lt, json(3), true},
        {json(3), Op::Le, json(3), true},
        {json(3), Op::Gt, json(3), false},
        {json(4), Op::Ge, json(3), true},
        {json("a"), Op::Eq, json("a"), true},
        {json("a"), Op::Lt, json("b"), false},
        {json::array({1, 2}), Op::Eq, json::array({1, 2}), true},
        {json(nullptr), Op::Eq, json(nullptr), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(automation::compare(c.actual, c.op, c.expected), c.result)
            << c.actual.dump() << " " << automation::opName(c.op) << " " << c.expected.dump();
    }
}

}  // namespace

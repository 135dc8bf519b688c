// Input scripts: what parses, and where a malformed script is reported.
#include "automation/Script.hpp"

#include "automation/ScriptPlayer.hpp"
#include "tests/support/harness.hpp"

#include <engine/input.hpp>
#include <engine/layer.hpp>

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
    // Checked first because std::get throws when the variant holds the error instead.
    ASSERT_TRUE(std::holds_alternative<std::vector<Command>>(parsed));
    const auto& c = std::get<std::vector<Command>>(parsed);
    ASSERT_EQ(c.size(), 12u);
    EXPECT_EQ(c[0].kind, Command::Kind::Wait);
    EXPECT_EQ(c[0].line, 3);
    EXPECT_EQ(c[0].args, std::vector<double>{1.5});
    EXPECT_EQ(c[1].args, (std::vector<double>{350, 100}));
    // The trailing comment on this line is cut off and leaves just two numbers. The screen flag is
    // set only where the prefix is written, as on the next command.
    EXPECT_FALSE(c[1].screen);
    EXPECT_TRUE(c[2].screen);
    EXPECT_EQ(c[2].kind, Command::Kind::Down);
    // The fifth number of a drag is optional, and the parser adds no default for it: this one
    // keeps four arguments, the next has five.
    EXPECT_EQ(c[3].args.size(), 4u);
    EXPECT_EQ(c[4].args.back(), 0.25);
    EXPECT_EQ(c[5].kind, Command::Kind::Rub);
    EXPECT_EQ(c[6].kind, Command::Kind::KeyBack);
    EXPECT_EQ(c[9].text, "out.json");
    EXPECT_EQ(c[10].kind, Command::Kind::Expect);
    EXPECT_EQ(c[10].text, "/nodes/thermoIcon/position");
    // The right-hand side of an expect is stored as parsed JSON, not text, so spacing in the
    // script does not matter.
    EXPECT_EQ(c[10].value, nlohmann::json::parse("[350, 100]"));
    EXPECT_EQ(c[11].kind, Command::Kind::Quit);
}

TEST(Script, MalformedLineIsReportedWithItsNumber) {
    struct Case {
        const char* script;
        int line;
    };
    const Case cases[] = {
        {"wait 1\nwalk 3\n", 2},
        {"tap 1\n", 1},
        {"tap 1 2 3\n", 1},
        {"wait x\n", 1},
        {"wait -1\n", 1},
        {"\n\ndrag 1 2 3\n", 3},
        {"key home\n", 1},
        {"screen wait 1\n", 1},
        {"screen\n", 1},
        {"dump\n", 1},
        {"expect /a\n", 1},
        {"expect /a ~= 1\n", 1},
        {"expect a == 1\n", 1},
        {"expect /a == {not json\n", 1},
        {"rub 1 2 3 -4\n", 1},
        // Numbers past their range, or not finite, would reach the game as
        // undefined conversions or silently as zero.
        {"rub 1 2 3 1e300\n", 1},
        {"rub 1 2 nan 4\n", 1},
        {"rub 1 2 3 4.5\n", 1},
        {"wait inf\n", 1},
        {"wait nan\n", 1},
        {"wait 1\nwait 1e12\n", 2},
        {"tap 1e300 2\n", 1},
        {"drag 1 2 3 -inf\n", 1},
        {"drag 1 2 3 4 1e9\n", 1},
        {"tap nan 2\n", 1},
        // Fingers: a whole number below ten, before a touch command only.
        {"finger 10 tap 1 2\n", 1},
        {"finger tap 1 2\n", 1},
        {"finger 1.5 up 1 2\n", 1},
        {"finger 1 wait 1\n", 1},
        {"finger 1 key back\n", 1},
        {"finger 1\n", 1},
        {"finger 1 finger 2 up 1 2\n", 1},
    };
    for (const Case& c : cases) {
        const auto parsed = parseScript(c.script);
        ASSERT_TRUE(std::holds_alternative<automation::ScriptError>(parsed)) << c.script;
        EXPECT_EQ(std::get<automation::ScriptError>(parsed).line, c.line) << c.script;
    }
}

TEST(Script, AFingerAndScreenMayPrefixATouchInEitherOrder) {
    const auto parsed = parseScript(
        "finger 2 down 1 2\n"
        "screen finger 1 drag 1 2 3 4 0.5\n"
        "finger 3 screen up 1 2\n"
        "move 1 2\n");
    ASSERT_TRUE(std::holds_alternative<std::vector<Command>>(parsed));
    const auto& c = std::get<std::vector<Command>>(parsed);
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[0].finger, 2);
    EXPECT_FALSE(c[0].screen);
    EXPECT_EQ(c[1].finger, 1);
    EXPECT_TRUE(c[1].screen);
    EXPECT_EQ(c[1].kind, Command::Kind::Drag);
    EXPECT_EQ(c[2].finger, 3);
    EXPECT_TRUE(c[2].screen);
    // Without a prefix a touch belongs to finger 0.
    EXPECT_EQ(c[3].finger, 0);
}

// Two fingers scripted at once reach the game as two touches: the second
// does not cancel the first, and each ends on its own.
TEST(Script, EachFingerIsATouchOfItsOwn) {
    // A bare harness with one listening layer is enough here; the game itself is not started.
    engine::test::Harness h;
    auto scene = engine::Scene::create();
    auto layer = std::make_unique<engine::Layer>();
    layer->init();
    std::vector<std::string> heard;
    engine::TouchListener listener;
    // Each callback writes down the touch's id, so the list shows both the order of events and the
    // finger each belongs to.
    listener.onBegan = [&](const engine::Touch& t) {
        heard.push_back("began " + std::to_string(t.id));
        return true;
    };
    listener.onEnded = [&](const engine::Touch& t) {
        heard.push_back("ended " + std::to_string(t.id));
    };
    listener.onCancelled = [&](const engine::Touch& t) {
        heard.push_back("cancelled " + std::to_string(t.id));
    };
    layer->addTouchListener(std::move(listener));
    scene->addChild(std::move(layer));
    h.showScene(std::move(scene));

    const auto parsed = parseScript(
        "down 100 100\n"
        "finger 1 down 200 200\n"
        "finger 1 drag 200 200 300 300 0.1\n"
        "up 100 100\n");
    ASSERT_TRUE(std::holds_alternative<std::vector<Command>>(parsed));
    automation::ScriptPlayer player(std::get<std::vector<Command>>(parsed), {});
    // The player acts before each step and ends the loop by returning false. The limit of 60
    // frames keeps a script that never finishes from hanging the test; the comparison below would
    // then fail.
    for (int frame = 0; frame < 60 && player.beforeTick(); ++frame) {
        h.step();
    }
    // Finger 1 is already down when its drag presses again, so that touch is cancelled and a new
    // one begins, which the drag ends. Finger 0 is untouched by this and ends last, with its own
    // "up".
    EXPECT_EQ(heard, (std::vector<std::string>{"began 0", "began 1", "cancelled 1", "began 1",
                                               "ended 1", "ended 0"}));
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
    // Numbers compare by value, so the integer 3 equals 3.0. Strings can be tested for equality
    // but have no order: "a" below "b" is false. Arrays are compared as a whole, and null equals
    // null.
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
        // The message spells out the comparison, since a failure inside the loop would not
        // otherwise tell which row it was.
        EXPECT_EQ(automation::compare(c.actual, c.op, c.expected), c.result)
            << c.actual.dump() << " " << automation::opName(c.op) << " " << c.expected.dump();
    }
}

}  // namespace

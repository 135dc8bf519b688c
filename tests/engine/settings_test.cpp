// The settings file: written whole through a temporary file, read back
// exactly, and never a crash or half a file when something goes wrong.
#include <engine/log.hpp>
#include <engine/settings.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using engine::Settings;

// Runs the settings store against real files in a temporary folder that belongs to one test. SetUp
// only picks the path and clears leftovers; the folder appears when write() or a flush creates it.
// Tests then set values, flush, and look at the result both as raw text and through a second
// Settings on the same path, which shows what really reached the disk. The last test stands apart
// and checks the default path by changing environment variables.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setWarningsQuiet(true);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and test name keep runs that happen side by side out of each other's
        // files.
        dir = fs::temp_directory_path() /
              ("ls-settings-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(dir);
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code form doesn't throw on a file system error, so the line that turns
        // warnings back on is still reached.
        fs::remove_all(dir, ec);
        engine::setWarningsQuiet(false);
    }
    static void write(const fs::path& p, const std::string& text) {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir;
};

TEST_F(SettingsTest, FlushWritesTheWholeFileAndReadsBack) {
    const fs::path file = dir / "deep" / "folder" / "settings.txt";
    Settings s(file);
    EXPECT_FALSE(s.has("COIN_DATA"));
    EXPECT_EQ(s.getInteger("COIN_DATA", 9), 9);
    s.setInteger("COIN_DATA", 120);
    s.setInteger("négatif", -5);
    s.setInteger("COIN_DATA", 130);
    ASSERT_TRUE(s.flush());
    // The second COIN_DATA replaced the first, so the key has one line and not two.
    EXPECT_EQ(read(file), "COIN_DATA=130\nnégatif=-5\n");
    EXPECT_FALSE(fs::exists(dir / "deep" / "folder" / "settings.txt.tmp"));

    Settings again(file);
    EXPECT_EQ(again.getInteger("COIN_DATA"), 130);
    EXPECT_EQ(again.getInteger("négatif"), -5);
}

TEST_F(SettingsTest, FailedFlushLeavesTheOldFileAsItWas) {
    const fs::path file = dir / "settings.txt";
    Settings s(file);
    s.setInteger("COIN_DATA", 1);
    ASSERT_TRUE(s.flush());
    const std::string before = read(file);

    // The temporary file cannot be created: its name is taken by a folder
    // (a read-only folder would do, but tests may run as root).
    fs::create_directories(dir / "settings.txt.tmp" / "busy");
    s.setInteger("COIN_DATA", 2);
    EXPECT_FALSE(s.flush());
    EXPECT_EQ(read(file), before);
    // A fresh reader sees the old 1 on disk, while s below still holds the unsaved 2.
    EXPECT_EQ(Settings(file).getInteger("COIN_DATA"), 1);
    EXPECT_EQ(s.getInteger("COIN_DATA"), 2) << "the values in memory stay";

    write(dir / "plain", "not a folder");
    // The parent of this path is an ordinary file, so no folder can be made there and the flush
    // has to fail.
    Settings under(dir / "plain" / "settings.txt");
    under.setInteger("k", 1);
    EXPECT_FALSE(under.flush());
}

TEST_F(SettingsTest, CorruptFileReadsAsEmptyWithOneWarning) {
    // In the last two texts a=1 is a good line, yet it must be dropped too: one bad line empties
    // the whole file. 99999999999 is refused because it doesn't fit in an int.
    const char* corrupt[] = {"garbage", "COIN_DATA=",           "COIN_DATA=12x",
                             "=5",      "a=1\nb=99999999999\n", "a=1\nb 2\n"};
    int n = 0;
    for (const char* text : corrupt) {
        SCOPED_TRACE(text);
        // Each text gets its own file name, as the single warning is expected per file although
        // two Settings read it below.
        const fs::path file = dir / ("corrupt" + std::to_string(n++) + ".txt");
        write(file, text);
        const int warnings = engine::warningCount();
        EXPECT_FALSE(Settings(file).has("a"));
        EXPECT_FALSE(Settings(file).has("COIN_DATA"));
        EXPECT_EQ(engine::warningCount() - warnings, 1);
    }
}

TEST_F(SettingsTest, MissingFileBlankLinesAndCarriageReturnsAreFine) {
    const int warnings = engine::warningCount();
    EXPECT_FALSE(Settings(dir / "none.txt").has("a"));
    const fs::path file = dir / "dos.txt";
    write(file, "a=1\r\n\r\nb=-2\r\n");
    Settings s(file);
    EXPECT_EQ(s.getInteger("a"), 1);
    EXPECT_EQ(s.getInteger("b"), -2);
    EXPECT_EQ(engine::warningCount(), warnings);
}

TEST_F(SettingsTest, KeysThatCannotBeWrittenBackAreRefused) {
    Settings s(dir / "keys.txt");
    // An empty key, one with '=' and one with a line break would not survive the key=value line
    // format.
    for (const char* bad : {"", "a=b", "two\nlines"}) {
        s.setInteger(bad, 1);
        EXPECT_FALSE(s.has(bad)) << bad;
    }
    ASSERT_TRUE(s.flush());
    EXPECT_EQ(read(dir / "keys.txt"), "");
}

std::optional<std::string> env(const char* name) {
    // Copied into a string at once, because a later setenv or unsetenv may invalidate the pointer
    // getenv returned.
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
}

// An absent value unsets the variable instead of setting it to empty. The test uses this both to
// prepare each case and to put the real values back.
void restore(const char* name, const std::optional<std::string>& v) {
    if (v) {
        ::setenv(name, v->c_str(), 1);
    } else {
        ::unsetenv(name);
    }
}

TEST(SettingsDefaultFile, FollowsTheDataFolderConvention) {
    const auto xdg = env("XDG_DATA_HOME");
    const auto home = env("HOME");
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // XDG_DATA_HOME counts only as an absolute path; "relative" falls back to HOME just as an
    // unset one does. With neither there is no path at all.
    const Case cases[] = {
        {"/data", "/home/kid", "/data/little-surgeon/settings.txt"},
        {"relative", "/home/kid", "/home/kid/.local/share/little-surgeon/settings.txt"},
        {nullptr, "/home/kid", "/home/kid/.local/share/little-surgeon/settings.txt"},
        {nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        restore("XDG_DATA_HOME", c.xdg ? std::optional<std::string>(c.xdg) : std::nullopt);
        restore("HOME", c.home ? std::optional<std::string>(c.home) : std::nullopt);
        EXPECT_EQ(Settings::defaultFile(), fs::path(c.expected));
    }
    // The environment belongs to the whole process, so it has to be put back. The loop uses EXPECT
    // and not ASSERT, so a failed case still reaches this point.
    restore("XDG_DATA_HOME", xdg);
    restore("HOME", home);
}

}  // namespace

// The settings file: written whole through a temporary file, read back
// exactly, and never a crash or half a file when something goes wrong.
#include <engine/log.hpp>
#include <engine/settings.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using engine::Settings;

// Each test gets a folder of its own, named by process id and test name, so tests running side by
// side in separate processes do not touch each other's files. Warnings are quieted but still
// counted, and the tests rely on the difference in that count.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setWarningsQuiet(true);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() /
              ("ls-settings-" + std::to_string(::getpid()) + "-" + info->name());
        // Only clears what an earlier run left behind; the folder is not created here. A test that
        // needs it calls write(), creates it itself or leaves that to flush().
        fs::remove_all(dir);
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the teardown, so
        // warnings are turned back on in any case.
        fs::remove_all(dir, ec);
        engine::setWarningsQuiet(false);
    }
    // Binary mode and a std::string keep carriage returns and NUL bytes exactly as given. The
    // stream is a temporary, so the file is closed before this returns.
    static void write(const fs::path& p, const std::string& text) {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    // Gives an empty string for a missing file as well as for an empty one, so a test that cares
    // about the difference must ask fs::exists.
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
    // The second value for a key replaces the first: the file below holds one COIN_DATA line, with
    // 130 and not 120.
    s.setInteger("COIN_DATA", 130);
    ASSERT_TRUE(s.flush());
    EXPECT_EQ(read(file), "COIN_DATA=130\nnégatif=-5\n");
    EXPECT_FALSE(fs::exists(dir / "deep" / "folder" / "settings.txt.tmp"));

    // A second object can know the values only from the disk, which proves the file and not the
    // memory of the first.
    Settings again(file);
    EXPECT_EQ(again.getInteger("COIN_DATA"), 130);
    EXPECT_EQ(again.getInteger("négatif"), -5);
}

// A flush that fails keeps the old file, and says once which file was not
// saved and why.
TEST_F(SettingsTest, FailedFlushKeepsTheOldFileAndSaysWhy) {
    const fs::path file = dir / "settings.txt";
    Settings s(file);
    s.setInteger("COIN_DATA", 1);
    ASSERT_TRUE(s.flush());
    const std::string before = read(file);
    const fs::path tmp = dir / "settings.txt.tmp";

    struct Case {
        const char* what;
        std::function<void()> breakIt, mendIt;
        const char* reason;
    };
    // Each mendIt must undo its breakIt, or the next case could not create its link at the same
    // path. The "busy" folder keeps the temporary from being empty, so a plain remove cannot clear
    // it. /dev/full can be opened but refuses what is written, which reaches a failure later than
    // the first case does.
    const Case cases[] = {
        // A folder where the temporary file goes (a read-only folder would
        // do, but tests may run as root).
        {"the temporary is a folder", [&] { fs::create_directories(tmp / "busy"); },
         [&] { fs::remove_all(tmp); }, "cannot create"},
#ifndef __EMSCRIPTEN__
        {"the disk is full", [&] { fs::create_symlink("/dev/full", tmp); },
         [&] { fs::remove(tmp); }, "No space left on device"},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.breakIt();
        // In the second case memory already holds 2, yet the flush must try again and warn again,
        // because the value never reached the disk.
        s.setInteger("COIN_DATA", 2);
        const int warningsBefore = engine::warningCount();
        EXPECT_FALSE(s.flush());
        EXPECT_EQ(engine::warningCount(), warningsBefore + 1);
        const std::string said(engine::lastWarning());
        EXPECT_NE(said.find(file.string()), std::string::npos) << said;
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        c.mendIt();
        EXPECT_EQ(read(file), before);
        EXPECT_EQ(Settings(file).getInteger("COIN_DATA"), 1);
        EXPECT_EQ(s.getInteger("COIN_DATA"), 2) << "the values in memory stay";
    }

    // The settings file itself a folder; the data folder a file.
    Settings over(dir / "taken");
    // Made after the object was built, so the path turns into a folder between loading and saving.
    fs::create_directories(dir / "taken" / "inside");
    over.setInteger("k", 1);
    write(dir / "plain", "not a folder");
    Settings under(dir / "plain" / "settings.txt");
    under.setInteger("k", 1);
    // Counted from here, after both objects exist, so that only the two flushes can add to it.
    const int warnings = engine::warningCount();
    EXPECT_FALSE(over.flush());
    EXPECT_FALSE(under.flush());
    EXPECT_EQ(engine::warningCount() - warnings, 2);
    EXPECT_EQ(read(dir / "plain"), "not a folder");
}

// One bad line costs only itself: every key that reads is kept, and is
// written back by the next flush, with one warning for the file.
TEST_F(SettingsTest, ALineThatDoesNotReadIsDroppedAlone) {
    struct Case {
        const char* what;
        std::string text;
        std::string kept;  // the file as the next flush writes it
        bool warns;
    };
    using namespace std::string_literals;
    // The s suffix keeps what follows a NUL: without it "b\0c=3" would end at "b". Literals are
    // split after \xBF and \xFE because a following b or C would be read as another hex digit, and
    // after \0 because a 7 would make it octal. 99999999999 is past the 2147483647 of a 32-bit
    // int, and \xC3 opens a two-byte character that "=" cannot finish.
    const Case cases[] = {
        {"a bad line", "COIN_DATA=7\ngarbage\n", "COIN_DATA=7\n", true},
        {"no value", "COIN_DATA=\nb=2\n", "b=2\n", true},
        {"trailing letters", "COIN_DATA=12x\nb=2", "b=2\n", true},
        {"no key", "=5\nCOIN_DATA=7\n", "COIN_DATA=7\n", true},
        {"out of range", "a=1\nb=99999999999\n", "a=1\n", true},
        {"no equals sign", "a=1\nb 2\n", "a=1\n", true},
        {"a NUL byte in a key", "COIN_DATA=7\nb\0c=3\n"s, "COIN_DATA=7\n", true},
        {"a NUL byte in a value", "COIN_DATA=7\nb=3\0\n"s, "COIN_DATA=7\n", true},
        {"broken UTF-8", "COIN_DATA=7\n\xC3=1\n", "COIN_DATA=7\n", true},
        {"UTF-16",
         "\xFF\xFE"
         "C\0=\0"
         "7\0\n\0"s,
         "", true},
        {"a key that begins with a byte-order mark",
         "x=1\n\xEF\xBB\xBF"
         "b=7\n",
         "x=1\n", true},
        {"a byte-order mark",
         "\xEF\xBB\xBF"
         "COIN_DATA=7\n",
         "COIN_DATA=7\n", false},
        {"the last of two wins", "a=1\na=2\n", "a=2\n", false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = dir / ("case" + std::to_string(n++) + ".txt");
        write(file, c.text);
        // Taken before the object is built, since loading happens in the constructor and that is
        // where the warning comes from.
        const int warnings = engine::warningCount();
        Settings s(file);
        EXPECT_EQ(engine::warningCount() - warnings, c.warns ? 1 : 0);
        // No value has been set since loading, and still the file must be rewritten: the dropped
        // lines, the byte-order mark and the first of two equal keys are gone afterwards.
        ASSERT_TRUE(s.flush());
        EXPECT_EQ(read(file), c.kept);
    }
}

// What sits under the settings file's name may be anything: none of these
// blocks the start, costs memory or is read; each gives one warning and the
// defaults.
TEST_F(SettingsTest, WhatIsNotASmallRegularFileIsRefusedUnread) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "no pipes or devices under node's file system";
#else
    fs::create_directories(dir);
    // Opening a pipe for reading blocks until someone opens it for writing, and /dev/zero never
    // ends. The huge file is 134217728 bytes and starts with a good COIN_DATA line, so has() would
    // be true if it were read.
    const fs::path pipe = dir / "pipe.txt";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const fs::path zero = dir / "zero.txt";
    fs::create_symlink("/dev/zero", zero);
    const fs::path folder = dir / "folder.txt";
    fs::create_directories(folder);
    const fs::path huge = dir / "huge.txt";
    write(huge, "COIN_DATA=7\n");
    fs::resize_file(huge, std::uintmax_t(1) << 27);  // sparse: no disk is spent
    for (const fs::path& file : {pipe, zero, folder, huge}) {
        SCOPED_TRACE(file.filename().string());
        const int warnings = engine::warningCount();
        // Loading runs in its own thread so that a blocked read can be noticed. The count was
        // taken before the thread starts and is compared only after get() has joined its result.
        auto reading =
            std::async(std::launch::async, [&file] { return Settings(file).has("COIN_DATA"); });
        if (reading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            // Let a reader stuck in open (or reading forever) go, then fail.
            const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
            // A non-blocking open for writing fails when nobody has the pipe open for reading.
            // When it succeeds, the blocked reader gets its open, and the close gives it the end
            // of the file.
            if (writer >= 0) {
                ::close(writer);
            }
            ADD_FAILURE() << "the settings file was still being read after 10 s";
            reading.wait();
            continue;
        }
        EXPECT_FALSE(reading.get());
        EXPECT_EQ(engine::warningCount() - warnings, 1);
    }
#endif
}

TEST_F(SettingsTest, MissingFileBlankLinesAndCarriageReturnsAreFine) {
    const int warnings = engine::warningCount();
    EXPECT_FALSE(Settings(dir / "none.txt").has("a"));
    const fs::path file = dir / "dos.txt";
    // The \r must go before the number is read, or "1\r" would count as trailing letters, and the
    // line holding only \r must pass as blank.
    write(file, "a=1\r\n\r\nb=-2\r\n");
    Settings s(file);
    EXPECT_EQ(s.getInteger("a"), 1);
    EXPECT_EQ(s.getInteger("b"), -2);
    EXPECT_EQ(engine::warningCount(), warnings);
}

TEST_F(SettingsTest, KeysThatCannotBeWrittenBackAreRefused) {
    Settings s(dir / "keys.txt");
    // Written out, "a=b" would give "a=b=1", the newline would split the entry in two, and a
    // leading byte-order mark would be taken for the file's own on the first line.
    for (const char* bad : {"", "a=b", "two\nlines", "\xEF\xBB\xBFmark"}) {
        s.setInteger(bad, 1);
        EXPECT_FALSE(s.has(bad)) << bad;
    }
    ASSERT_TRUE(s.flush());
    EXPECT_EQ(read(dir / "keys.txt"), "");
}

// Copies the value, because the pointer from getenv may not outlive a later setenv. An empty
// optional means unset, which differs from set to nothing.
std::optional<std::string> env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
}

void restore(const char* name, const std::optional<std::string>& v) {
    if (v) {
        ::setenv(name, v->c_str(), 1);
    } else {
        ::unsetenv(name);
    }
}

// The environment belongs to the whole process, so both variables are saved first and put back at
// the end. The loop uses EXPECT, not ASSERT, so that a failed case still reaches the restoring
// lines.
TEST(SettingsDefaultFile, FollowsTheDataFolderConvention) {
    const auto xdg = env("XDG_DATA_HOME");
    const auto home = env("HOME");
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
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
    restore("XDG_DATA_HOME", xdg);
    restore("HOME", home);
}

}  // namespace

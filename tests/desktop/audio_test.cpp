// The SDL_mixer backend: which file a sound name opens, and that a machine
// without a working audio device still runs the game (silently).
#include "mixer_audio.hpp"

#include <engine/assets.hpp>
#include <engine/log.hpp>

#include <SDL.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

class MixerAudio : public ::testing::Test {
protected:
    void SetUp() override {
        // One folder per test: ctest runs the tests side by side.
        dir_ = fs::path(::testing::TempDir()) /
               (std::string("mixer_audio_") +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        engine::Assets::instance().reset();
        engine::Assets::instance().setArtFolder(dir_);
        engine::setWarningsQuiet(true);
    }
    void TearDown() override { engine::Assets::instance().reset(); }

    void touch(const std::string& name) { std::ofstream(dir_ / name) << "x"; }

    fs::path dir_;
};

TEST_F(MixerAudio, AnMp3NameFallsBackToAnOggOrWavOfTheSameStem) {
    for (const char* file :
         {"Real.mp3", "Real.wav", "Only.wav", "Both.ogg", "Both.wav", "Tune.wav"}) {
        touch(file);
    }
    struct Case {
        const char* asked;
        const char* opened;  // "" for none
    };
    const Case cases[] = {
        {"Real.mp3", "Real.mp3"},  // a real file always wins
        {"Only.mp3", "Only.wav"}, {"Both.mp3", "Both.ogg"},
        {"Only.wav", "Only.wav"}, {"Tune.ogg", ""},  // only the game's .mp3 names fall back
        {"Missing.mp3", ""},      {"NoDot", ""},
    };
    for (const auto& c : cases) {
        const auto found = engine::findSound(c.asked);
        EXPECT_EQ(found ? found->filename().string() : "", c.opened) << c.asked;
    }
}

TEST_F(MixerAudio, WithoutAWorkingDeviceTheDummyDriverPlaysSilently) {
    // A driver that does not exist fails the way a machine without a sound card does.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    ASSERT_EQ(SDL_Init(0), 0);
    const int warningsBefore = engine::warningCount();
    auto audio = engine::makeMixerAudio();
    ASSERT_NE(audio, nullptr);
    EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "dummy");
    EXPECT_GT(engine::warningCount(), warningsBefore);

    // Silence still answers: ids for every effect, a missing file warned about once.
    const int before = engine::warningCount();
    const auto first = audio->playEffect("Missing.mp3", false, 1, 0, 1);
    const auto second = audio->playEffect("Missing.mp3", true, 1, 0, 1);
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);
    EXPECT_EQ(engine::warningCount(), before + 1);
    audio->setBackgroundMusicVolume(1.5f);
    EXPECT_EQ(audio->backgroundMusicVolume(), 1.0f);
    audio->stopEffect(second);
    audio->stopAllEffects();
    audio.reset();
    SDL_Quit();
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace

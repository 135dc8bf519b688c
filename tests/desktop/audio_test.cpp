// The SDL_mixer backend: which file a sound name opens, that a machine
// without a working audio device still runs the game (silently), that effects
// are read off the game thread and start once they are in, and that the
// effects it keeps stay within their budget without cutting one that plays.
#include "mixer_audio.hpp"

#include <engine/assets.hpp>
#include <engine/log.hpp>

#include <SDL.h>
#include <SDL_mixer.h>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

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

    // A silent mono 16-bit 22,050 Hz sound, as the game's effects are.
    void writeWav(const std::string& name, double seconds) {
        const auto samples = static_cast<std::uint32_t>(seconds * 22050);
        const std::uint32_t data = samples * 2;
        std::ofstream out(dir_ / name, std::ios::binary);
        const auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
        const auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
        out << "RIFF";
        u32(36 + data);
        out << "WAVEfmt ";
        u32(16);
        u16(1);  // PCM
        u16(1);  // mono
        u32(22050);
        u32(22050 * 2);
        u16(2);
        u16(16);
        out << "data";
        u32(data);
        out << std::string(data, '\0');
    }

    // Updates the audio, as ticks do, until every effect asked for is in and
    // started (or a few seconds have gone: the loader is stuck).
    static void settle(engine::AudioEngine& audio) {
        for (int i = 0; i < 5000 && engine::soundsLoading(audio); ++i) {
            SDL_Delay(1);
            audio.update(0);
        }
        EXPECT_FALSE(engine::soundsLoading(audio)) << "sounds still loading";
    }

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

TEST_F(MixerAudio, EffectsPlayedLongestAgoAreLetGoButNeverOneThatPlays) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(0), 0);
    writeWav("Loop.wav", 1.0);
    for (int i = 0; i < 8; ++i) {
        writeWav("Shot" + std::to_string(i) + ".wav", 0.5);
    }
    // Room for about two half-second effects beside the loop, in the device's format.
    constexpr std::size_t kBudget = 400'000;
    auto audio = engine::makeMixerAudio(kBudget);
    ASSERT_NE(audio, nullptr);
    const int warningsBefore = engine::warningCount();

    audio->playEffect("Loop.wav", true, 1, 0, 1);
    settle(*audio);
    const std::size_t loopBytes = engine::keptSoundBytes(*audio);
    ASSERT_GT(loopBytes, 0u);
    for (int i = 0; i < 8; ++i) {
        audio->stopEffect(audio->playEffect("Shot" + std::to_string(i) + ".wav", false, 1, 0, 1));
        settle(*audio);
        EXPECT_LE(engine::keptSoundBytes(*audio), kBudget) << "after shot " << i;
    }
    SDL_Delay(50);  // the mixer goes on reading what it plays
    EXPECT_EQ(Mix_Playing(-1), 1) << "the looping effect was let go while it played";

    // One let go long ago is read again and plays.
    audio->playEffect("Shot0.wav", false, 1, 0, 1);
    settle(*audio);
    EXPECT_EQ(Mix_Playing(-1), 2);
    EXPECT_LE(engine::keptSoundBytes(*audio), kBudget);
    EXPECT_EQ(engine::warningCount(), warningsBefore);
    audio.reset();
    SDL_Quit();
    unsetenv("SDL_AUDIODRIVER");
}

#ifdef __GLIBC__
TEST_F(MixerAudio, AKeptEffectTakesNoMoreMemoryThanItsSamples) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(0), 0);
    writeWav("Long.wav", 2.0);
    auto audio = engine::makeMixerAudio();
    ASSERT_NE(audio, nullptr);
    audio->playEffect("Long.wav", true, 1, 0, 1);
    settle(*audio);
    const Mix_Chunk* chunk = nullptr;
    for (int channel = 0; channel < MIX_CHANNELS && !chunk; ++channel) {
        if (Mix_Playing(channel)) {
            chunk = Mix_GetChunk(channel);
        }
    }
    ASSERT_NE(chunk, nullptr);
    // Two seconds of 16-bit stereo at the device's rate, and the buffer that
    // holds them no larger than a page or so beyond that.
    EXPECT_EQ(chunk->alen, 2u * 44100 * 2 * 2);
    EXPECT_LE(malloc_usable_size(chunk->abuf), chunk->alen + 8192);
    EXPECT_EQ(engine::keptSoundBytes(*audio), chunk->alen);
    audio.reset();
    SDL_Quit();
    unsetenv("SDL_AUDIODRIVER");
}
#endif

// The game thread only asks: the sound is read on the loader's thread and
// the effect starts at an update once it is in, as it was asked (looping,
// paused with the others); one stopped before then never starts.
TEST_F(MixerAudio, AnEffectIsReadOffTheGameThreadAndStartsOnceItIsIn) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(0), 0);
    for (const char* name : {"Hum.wav", "Click.wav", "Bell.wav"}) {
        writeWav(name, 1.0);
    }
    auto audio = engine::makeMixerAudio();
    ASSERT_NE(audio, nullptr);

    audio->playEffect("Hum.wav", true, 1, 0, 1);
    EXPECT_EQ(engine::keptSoundBytes(*audio), 0u) << "the sound was read on the game thread";
    EXPECT_EQ(Mix_Playing(-1), 0) << "it started before an update took it in";
    EXPECT_TRUE(engine::soundsLoading(*audio));
    settle(*audio);
    EXPECT_GT(engine::keptSoundBytes(*audio), 0u);
    EXPECT_EQ(Mix_Playing(-1), 1);
    SDL_Delay(1100);  // longer than the sound: only a looping channel still plays
    audio->update(0);
    EXPECT_EQ(Mix_Playing(-1), 1) << "the effect lost its loop on the way";

    // Stopped while its sound is on the way: it never starts, though the sound is kept.
    const std::size_t humBytes = engine::keptSoundBytes(*audio);
    audio->stopEffect(audio->playEffect("Click.wav", false, 1, 0, 1));
    settle(*audio);
    EXPECT_EQ(Mix_Playing(-1), 1);
    EXPECT_GT(engine::keptSoundBytes(*audio), humBytes);

    // Asked for while all effects are paused: it starts paused and resumes with them.
    audio->pauseAllEffects();
    audio->playEffect("Bell.wav", false, 1, 0, 1);
    settle(*audio);
    EXPECT_EQ(Mix_Playing(-1), 2);
    EXPECT_EQ(Mix_Paused(-1), 2);
    audio->resumeAllEffects();
    EXPECT_EQ(Mix_Paused(-1), 0);
    audio.reset();
    SDL_Quit();
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace

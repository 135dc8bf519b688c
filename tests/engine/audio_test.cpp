// The audio recorder: the call log with game time, the model of what is
// playing, and forwarding to the real backend behind it.
#include "tests/support/harness.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace engine;
using engine::test::Harness;

// The recorder is driven through the harness clock, and the tests then read back its three views:
// the log of calls, the list of effects still playing, and the calls passed on to a backend. Time
// moves only when a test advances or steps the harness, so timestamps and the end of one-shots can
// be checked exactly. Two small helpers reduce log entries and playing effects to plain lists, so
// order and content are compared at once.
std::vector<std::string> ops(const RecordingAudio& a) {
    std::vector<std::string> out;
    for (const auto& e : a.log()) {
        out.push_back(e.op);
    }
    return out;
}

std::vector<SoundId> playingIds(const RecordingAudio& a) {
    std::vector<SoundId> out;
    for (const auto& p : a.playing()) {
        out.push_back(p.id);
    }
    return out;
}

// The harness must be declared before the audio reference, because members are initialised in that
// order and the reference is taken from it.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override { h.showScene(Scene::create()); }
    Harness h;
    RecordingAudio& audio = h.audio();
};

// The calls before the second advance are stamped 0.5, the later ones 0.5 + 0.25 = 0.75. For an
// effect, the logged value is the last argument, here 0.5 for the first play.
TEST_F(AudioTest, LogsEveryCallWithGameTime) {
    h.advance(0.5);
    audio.playBackgroundMusic("BackGroundMusic.mp3", true);
    audio.setBackgroundMusicVolume(1.7f);
    const SoundId first = audio.playEffect("Tap Button.mp3", false, 1, 0, 0.5f);
    h.advance(0.25);
    const SoundId second = audio.playEffect("Tap Button.mp3", true, 1, 0, 1);
    audio.stopEffect(first);
    audio.pauseAllEffects();
    audio.resumeAllEffects();
    audio.stopAllEffects();
    audio.stopBackgroundMusic();

    EXPECT_EQ(ops(audio),
              (std::vector<std::string>{"music", "musicVolume", "play", "play", "stop", "pauseAll",
                                        "resumeAll", "stopAll", "stopMusic"}));
    const auto& log = audio.log();
    EXPECT_NEAR(log[0].t, 0.5, 1e-9);
    EXPECT_TRUE(log[0].loop);
    EXPECT_EQ(log[1].value, 1.0f) << "volume is clamped to 0..1";
    EXPECT_EQ(audio.backgroundMusicVolume(), 1.0f);
    EXPECT_NEAR(log[3].t, 0.75, 1e-9);
    EXPECT_EQ(log[2].value, 0.5f);
    EXPECT_EQ(log[4].id, first);
    EXPECT_NE(first, 0u);
    EXPECT_GT(second, first);
    EXPECT_EQ(audio.timesPlayed("Tap Button.mp3"), 2);
    // Stopping the music also clears its name.
    EXPECT_EQ(audio.music(), "");
}

// The one-shot has run 0.5 s when paused, and the 2 s pause adds nothing. At 0.5 + 0.4 = 0.9 s it
// is still listed, and another 0.1 s brings it to 1.0 s, where it goes.
TEST_F(AudioTest, OneShotsRetireAfterTheirTimeNotCountingPauses) {
    const SoundId shot = audio.playEffect("Shot.mp3", false, 1, 0, 1);
    const SoundId loop = audio.playEffect("Rub.mp3", true, 1, 0, 1);
    h.advance(0.5);
    audio.pauseAllEffects();
    h.advance(2.0);
    EXPECT_EQ(playingIds(audio), (std::vector<SoundId>{shot, loop}));
    EXPECT_TRUE(audio.playing()[0].paused);
    audio.resumeAllEffects();
    h.advance(0.4);
    EXPECT_EQ(playingIds(audio), (std::vector<SoundId>{shot, loop}));
    h.advance(0.1);
    EXPECT_EQ(playingIds(audio), (std::vector<SoundId>{loop}));
    h.advance(10);
    EXPECT_EQ(playingIds(audio), (std::vector<SoundId>{loop})) << "loops play until stopped";
    audio.stopEffect(loop);
    EXPECT_TRUE(audio.playing().empty());

    // One loop and one one-shot, to show that stopAllEffects() drops both kinds.
    audio.playEffect("a.mp3", true, 1, 0, 1);
    audio.playEffect("b.mp3", false, 1, 0, 1);
    audio.stopAllEffects();
    EXPECT_TRUE(audio.playing().empty());
}

// Stands for a device backend: its own ids, and a note of what it was told.
class FakeBackend : public AudioEngine {
public:
    // The list of calls belongs to the test, which can go on reading it after the backend itself
    // has been handed over.
    explicit FakeBackend(std::vector<std::string>& calls) : calls_(calls) {}
    void playBackgroundMusic(const std::string& f, bool) override {
        calls_.push_back("music " + f);
    }
    void stopBackgroundMusic() override { calls_.push_back("stopMusic"); }
    void setBackgroundMusicVolume(float v) override {
        calls_.push_back("volume " + std::to_string(v));
    }
    float backgroundMusicVolume() const override { return 0; }
    SoundId playEffect(const std::string& f, bool, float, float, float) override {
        calls_.push_back("play " + f);
        return next_++;
    }
    void stopEffect(SoundId id) override { calls_.push_back("stop " + std::to_string(id)); }
    void stopAllEffects() override { calls_.push_back("stopAll"); }
    void pauseAllEffects() override { calls_.push_back("pauseAll"); }
    void resumeAllEffects() override { calls_.push_back("resumeAll"); }
    // Only counted, not noted in calls_, so that ticks do not get mixed into the expected list of
    // calls.
    void update(double) override { ++updates; }
    int updates = 0;

private:
    std::vector<std::string>& calls_;
    // Starts far from the recorder's first id, 1, so an id passed on untranslated would show up in
    // the list of calls.
    SoundId next_ = 100;
};

TEST_F(AudioTest, ForwardsToTheBackendWithTheBackendsOwnIds) {
    std::vector<std::string> calls;
    auto fake = std::make_unique<FakeBackend>(calls);
    // Taken before the move, since the unique pointer is empty afterwards. It stays usable while
    // the recorder that owns the backend is alive.
    FakeBackend* backend = fake.get();
    h.director().setAudio(std::make_unique<RecordingAudio>(std::move(fake)));
    // The fixture's audio reference was bound to the recorder that has just been replaced, so this
    // test fetches the new one.
    RecordingAudio& rec = h.audio();

    rec.playBackgroundMusic("m.mp3", true);
    const SoundId a = rec.playEffect("a.mp3", false, 1, 0, 1);
    const SoundId b = rec.playEffect("b.mp3", true, 1, 0, 1);
    // Stopped in reverse order, so that the mapping shows: the recorder's b becomes the backend's
    // 101, and a becomes 100.
    rec.stopEffect(b);
    rec.stopEffect(a);
    rec.pauseAllEffects();
    rec.resumeAllEffects();
    rec.stopAllEffects();
    h.step(3);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"music m.mp3", "play a.mp3", "play b.mp3", "stop 101",
                                        "stop 100", "pauseAll", "resumeAll", "stopAll"}));
    EXPECT_EQ(a, 1u);
    // One update reaches the backend for each of the three steps.
    EXPECT_EQ(backend->updates, 3);
}

// Even without sound, callers get ids they can tell apart, never 0, and the volume they set is
// read back.
TEST(SilentAudioTest, HandsOutDistinctNonZeroIds) {
    auto silent = makeSilentAudio();
    const SoundId a = silent->playEffect("a.mp3", false, 1, 0, 1);
    const SoundId b = silent->playEffect("a.mp3", false, 1, 0, 1);
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    silent->setBackgroundMusicVolume(0.3f);
    EXPECT_EQ(silent->backgroundMusicVolume(), 0.3f);
}

}  // namespace

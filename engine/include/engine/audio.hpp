// The audio engine interface: looping background music with a volume, and
// sound effects with ids. Backends: a silent one, SDL_mixer on the desktop,
// and the recorder that sits in front of either and logs every call.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

using SoundId = unsigned;

class AudioEngine {
public:
    virtual ~AudioEngine() = default;
    virtual void playBackgroundMusic(const std::string& file, bool loop) = 0;
    virtual void stopBackgroundMusic() = 0;
    virtual void setBackgroundMusicVolume(float volume) = 0;  // 0..1
    virtual float backgroundMusicVolume() const = 0;
    // Returns a non-zero id.
    virtual SoundId playEffect(const std::string& file, bool loop = false, float pitch = 1,
                               float pan = 0, float gain = 1) = 0;
    virtual void stopEffect(SoundId id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    // Called once a frame with the game time, so backends can retire
    // finished one-shot effects.
    virtual void update(double now) { (void)now; }
};

// Does nothing but hand out ids.
std::unique_ptr<AudioEngine> makeSilentAudio();

// Logs every call with game time and keeps a model of what is playing, then
// forwards to the backend it wraps (if any). One-shot effects count as
// playing for kOneShotSeconds of game time.
class RecordingAudio : public AudioEngine {
public:
    static constexpr double kOneShotSeconds = 1.0;

    struct Entry {
        double t = 0;
        std::string op;  // "music", "stopMusic", "musicVolume", "play", "stop", "stopAll",
                         // "pauseAll", "resumeAll"
        std::string file;
        SoundId id = 0;
        bool loop = false;
        float value = 0;  // volume for "musicVolume", gain for "play"
    };
    struct Playing {
        SoundId id = 0;
        std::string file;
        bool loop = false;
        bool paused = false;
        // Game time it started, moved on by the time it spent paused.
        double started = 0;
        double pausedAt = 0;
    };

    explicit RecordingAudio(std::unique_ptr<AudioEngine> backend = nullptr);

    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic() override;
    void setBackgroundMusicVolume(float volume) override;
    float backgroundMusicVolume() const override { return volume_; }
    SoundId playEffect(const std::string& file, bool loop, float pitch, float pan,
                       float gain) override;
    void stopEffect(SoundId id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void update(double now) override;

    // The latest calls only (see bounded_log.hpp) unless the whole log is
    // asked for; the model of what is playing is always whole.
    const std::vector<Entry>& log() const { return log_; }
    void keepWholeLog(bool whole) { wholeLog_ = whole; }
    const std::vector<Playing>& playing() const { return playing_; }
    const std::string& music() const { return music_; }  // "" when none
    // Number of "play" entries for the file.
    int timesPlayed(const std::string& file) const;
    void clearLog() { log_.clear(); }

private:
    double now() const;
    void record(Entry entry);
    SoundId backendId(SoundId id) const;

    std::unique_ptr<AudioEngine> backend_;
    // Our ids and the backend's for the same effect, while it may play.
    std::vector<std::pair<SoundId, SoundId>> backendIds_;
    std::vector<Entry> log_;
    bool wholeLog_ = false;
    std::vector<Playing> playing_;
    std::string music_;
    float volume_ = 1;
    SoundId nextId_ = 1;
    double now_ = 0;
};

}  // namespace engine

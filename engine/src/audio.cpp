// The silent backend and the recorder that logs every call in front of any
// backend.
#include <engine/audio.hpp>
#include <engine/bounded_log.hpp>
#include <engine/director.hpp>

#include <algorithm>

namespace engine {

namespace {
// Plays nothing but still behaves consistently: the volume reads back as set, and each effect gets
// a fresh id counting from 1.
class SilentAudio : public AudioEngine {
public:
    void playBackgroundMusic(const std::string&, bool) override {}
    void stopBackgroundMusic() override {}
    void setBackgroundMusicVolume(float volume) override { volume_ = volume; }
    float backgroundMusicVolume() const override { return volume_; }
    SoundId playEffect(const std::string&, bool, float, float, float) override { return next_++; }
    void stopEffect(SoundId) override {}
    void stopAllEffects() override {}
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}

private:
    float volume_ = 1;
    SoundId next_ = 1;
};
}  // namespace

std::unique_ptr<AudioEngine> makeSilentAudio() {
    return std::make_unique<SilentAudio>();
}

// The backend may be null; calls are then only logged and tracked.
RecordingAudio::RecordingAudio(std::unique_ptr<AudioEngine> backend)
    : backend_(std::move(backend)) {}

double RecordingAudio::now() const {
    return Director::instance().time();
}

void RecordingAudio::record(Entry entry) {
    // Stamped here with the director's time, so callers leave t unset.
    entry.t = now();
    appendToLog(log_, std::move(entry), wholeLog_);
}

// Maps an id handed out by this class to the backend's own. 0 means there is none, and stopEffect
// then forwards nothing.
SoundId RecordingAudio::backendId(SoundId id) const {
    for (const auto& [ours, theirs] : backendIds_) {
        if (ours == id) {
            return theirs;
        }
    }
    return 0;
}

void RecordingAudio::playBackgroundMusic(const std::string& file, bool loop) {
    record({.op = "music", .file = file, .loop = loop});
    music_ = file;
    if (backend_) {
        backend_->playBackgroundMusic(file, loop);
    }
}

void RecordingAudio::stopBackgroundMusic() {
    record({.op = "stopMusic"});
    music_.clear();
    if (backend_) {
        backend_->stopBackgroundMusic();
    }
}

void RecordingAudio::setBackgroundMusicVolume(float volume) {
    // Clamped before anything else, so the log, the stored volume and the backend agree: 1.5
    // becomes 1 in all three.
    volume = std::clamp(volume, 0.0f, 1.0f);
    record({.op = "musicVolume", .value = volume});
    volume_ = volume;
    if (backend_) {
        backend_->setBackgroundMusicVolume(volume);
    }
}

SoundId RecordingAudio::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                   float gain) {
    // Ids come from this class's own counter, so they do not depend on which backend is behind it,
    // or whether there is one.
    const SoundId id = nextId_++;
    // Only the gain goes into the log entry; pitch and pan are passed on to the backend unlogged.
    record({.op = "play", .file = file, .id = id, .loop = loop, .value = gain});
    playing_.push_back({.id = id, .file = file, .loop = loop, .started = now()});
    if (backend_) {
        backendIds_.emplace_back(id, backend_->playEffect(file, loop, pitch, pan, gain));
    }
    return id;
}

void RecordingAudio::stopEffect(SoundId id) {
    record({.op = "stop", .id = id});
    std::erase_if(playing_, [id](const Playing& p) { return p.id == id; });
    if (backend_) {
        if (const SoundId theirs = backendId(id)) {
            backend_->stopEffect(theirs);
        }
        std::erase_if(backendIds_, [id](const auto& pair) { return pair.first == id; });
    }
}

void RecordingAudio::stopAllEffects() {
    record({.op = "stopAll"});
    playing_.clear();
    backendIds_.clear();
    if (backend_) {
        backend_->stopAllEffects();
    }
}

void RecordingAudio::pauseAllEffects() {
    record({.op = "pauseAll"});
    const double t = now();
    for (auto& p : playing_) {
        // A sound already paused keeps its first pausedAt; overwriting it would count the earlier
        // silence as playing time.
        if (!p.paused) {
            p.paused = true;
            p.pausedAt = t;
        }
    }
    if (backend_) {
        backend_->pauseAllEffects();
    }
}

void RecordingAudio::resumeAllEffects() {
    record({.op = "resumeAll"});
    const double t = now();
    for (auto& p : playing_) {
        if (p.paused) {
            p.paused = false;
            // Moves the start forward by the length of the pause. Started at 10, paused at 12 and
            // resumed at 20, a sound gets start 18 and so has still played 2 seconds.
            p.started += t - p.pausedAt;
        }
    }
    if (backend_) {
        backend_->resumeAllEffects();
    }
}

// Called by Director::tick with its running time. One-shot effects leave the playing list after
// kOneShotSeconds, whatever the real length of the file; looped and paused ones stay.
void RecordingAudio::update(double now) {
    now_ = now;
    std::erase_if(playing_, [this](const Playing& p) {
        // The time is a sum of tick lengths, so the small slack lets a sound end on the expected
        // tick when the sum falls a hair short.
        const bool over = !p.loop && !p.paused && now_ - p.started >= kOneShotSeconds - 1e-9;
        if (over) {
            // The id pair goes with the sound, or backendIds_ would grow with every effect played.
            // The backend is not told to stop.
            std::erase_if(backendIds_, [&p](const auto& pair) { return pair.first == p.id; });
        }
        return over;
    });
    if (backend_) {
        backend_->update(now);
    }
}

// Counts "play" entries still held in the log, finished and stopped effects included; music is
// logged under another op and does not count.
int RecordingAudio::timesPlayed(const std::string& file) const {
    return static_cast<int>(std::count_if(log_.begin(), log_.end(), [&file](const Entry& e) {
        return e.op == "play" && e.file == file;
    }));
}

}  // namespace engine

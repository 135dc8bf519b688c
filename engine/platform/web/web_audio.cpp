// Sound through the page's Web Audio library (library_audio.js): effects are
// decoded once per file by the browser and played with their own gain, pan
// and pitch; the music streams through a media element, which a long track
// needs (decoded, two minutes of stereo are tens of megabytes).
#include <engine/assets.hpp>
#include <engine/audio.hpp>
#include <engine/log.hpp>

#include <memory>

extern "C" {
unsigned ls_audio_play(const char* path, int loop, float pitch, float pan, float gain);
void ls_audio_stop(unsigned id);
void ls_audio_stop_all();
void ls_audio_pause_all();
void ls_audio_resume_all();
void ls_audio_music(const char* name, int loop);
void ls_audio_music_stop();
void ls_audio_music_volume(float volume);
}

namespace engine {

namespace {

class WebAudio : public AudioEngine {
public:
    void playBackgroundMusic(const std::string& file, bool loop) override {
        ls_audio_music(file.c_str(), loop ? 1 : 0);
    }
    void stopBackgroundMusic() override { ls_audio_music_stop(); }
    void setBackgroundMusicVolume(float volume) override {
        volume_ = volume;
        ls_audio_music_volume(volume);
    }
    float backgroundMusicVolume() const override { return volume_; }

    SoundId playEffect(const std::string& file, bool loop, float pitch, float pan,
                       float gain) override {
        const auto path = Assets::instance().find(file);
        if (!path) {
            warnOnce("web:sound:" + file, "sound " + file + " is in no pack that has arrived");
            return nextSilent_++;
        }
        return ls_audio_play(path->c_str(), loop ? 1 : 0, pitch, pan, gain);
    }
    void stopEffect(SoundId id) override { ls_audio_stop(id); }
    void stopAllEffects() override { ls_audio_stop_all(); }
    void pauseAllEffects() override { ls_audio_pause_all(); }
    void resumeAllEffects() override { ls_audio_resume_all(); }

private:
    float volume_ = 1;
    // Ids for effects that cannot sound; the library's ids count up from 1,
    // these from far above, and stopping one is harmless.
    SoundId nextSilent_ = 0x80000000u;
};

}  // namespace

std::unique_ptr<AudioEngine> makeWebAudio() {
    return std::make_unique<WebAudio>();
}

}  // namespace engine

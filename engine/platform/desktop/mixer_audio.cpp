#include "mixer_audio.hpp"

#include <engine/assets.hpp>
#include <engine/log.hpp>

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace engine {

namespace {

constexpr int kChannels = 32;

bool openDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
        Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) {
        return true;
    }
    warnOnce("audio:device", std::string("no audio device (") + SDL_GetError() +
                                 "); playing on SDL's dummy driver, silently");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
           Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
}

int mixVolume(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

class MixerAudio : public AudioEngine {
public:
    MixerAudio() {
        Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
        Mix_AllocateChannels(kChannels);
        playing_.assign(kChannels, 0);
    }
    ~MixerAudio() override {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        if (music_) {
            Mix_FreeMusic(music_);
        }
        for (auto& [name, chunk] : chunks_) {
            if (chunk) {
                Mix_FreeChunk(chunk);
            }
        }
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void playBackgroundMusic(const std::string& file, bool loop) override {
        stopBackgroundMusic();
        const auto path = findSound(file);
        music_ = path ? Mix_LoadMUS(path->string().c_str()) : nullptr;
        if (!music_) {
            warnOnce("music:" + file, "music '" + file + "' " +
                                          (path ? "cannot be read: " + std::string(Mix_GetError())
                                                : std::string("not found")));
            return;
        }
        Mix_VolumeMusic(mixVolume(volume_));
        Mix_PlayMusic(music_, loop ? -1 : 1);
    }
    void stopBackgroundMusic() override {
        Mix_HaltMusic();
        if (music_) {
            Mix_FreeMusic(music_);
            music_ = nullptr;
        }
    }
    void setBackgroundMusicVolume(float volume) override {
        volume_ = std::clamp(volume, 0.0f, 1.0f);
        Mix_VolumeMusic(mixVolume(volume_));
    }
    float backgroundMusicVolume() const override { return volume_; }

    SoundId playEffect(const std::string& file, bool loop, float /*pitch*/, float pan,
                       float gain) override {
        const SoundId id = nextId_++;
        Mix_Chunk* chunk = load(file);
        if (!chunk) {
            return id;  // the game still gets its id: a missing sound is not its concern
        }
        const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (channel < 0 || channel >= kChannels) {
            return id;  // every channel busy: this effect is dropped
        }
        Mix_Volume(channel, mixVolume(gain));
        const float right = std::clamp((pan + 1) / 2, 0.0f, 1.0f);
        Mix_SetPanning(channel, static_cast<Uint8>(255 * (1 - right)),
                       static_cast<Uint8>(255 * right));
        playing_[channel] = id;
        return id;
    }
    void stopEffect(SoundId id) override {
        for (int channel = 0; channel < kChannels; ++channel) {
            // A channel that moved on to another effect is not stopped for an old id.
            if (playing_[channel] == id && id != 0) {
                Mix_HaltChannel(channel);
                playing_[channel] = 0;
            }
        }
    }
    void stopAllEffects() override {
        Mix_HaltChannel(-1);
        playing_.assign(kChannels, 0);
    }
    void pauseAllEffects() override { Mix_Pause(-1); }
    void resumeAllEffects() override { Mix_Resume(-1); }
    void update(double) override {
        for (int channel = 0; channel < kChannels; ++channel) {
            if (playing_[channel] && !Mix_Playing(channel)) {
                playing_[channel] = 0;
            }
        }
    }

private:
    Mix_Chunk* load(const std::string& file) {
        if (auto it = chunks_.find(file); it != chunks_.end()) {
            return it->second;
        }
        const auto path = findSound(file);
        Mix_Chunk* chunk = path ? Mix_LoadWAV(path->string().c_str()) : nullptr;
        if (!chunk) {
            warnOnce("sound:" + file, "sound '" + file + "' " +
                                          (path ? "cannot be read: " + std::string(Mix_GetError())
                                                : std::string("not found")));
        }
        chunks_.emplace(file, chunk);  // a failure is remembered too: one warning, one lookup
        return chunk;
    }

    Mix_Music* music_ = nullptr;
    float volume_ = 1;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::vector<SoundId> playing_;  // by channel; 0 for none
    SoundId nextId_ = 1;
};

}  // namespace

std::optional<std::filesystem::path> findSound(const std::string& name) {
    if (auto path = Assets::instance().find(name)) {
        return path;
    }
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || name.substr(dot) != ".mp3") {
        return std::nullopt;
    }
    for (const char* ext : {".ogg", ".wav"}) {
        if (auto path = Assets::instance().find(name.substr(0, dot) + ext)) {
            return path;
        }
    }
    return std::nullopt;
}

std::unique_ptr<AudioEngine> makeMixerAudio() {
    if (!openDevice()) {
        warnOnce("audio:dummy",
                 std::string("not even the dummy audio driver opens: ") + SDL_GetError());
        return nullptr;
    }
    return std::make_unique<MixerAudio>();
}

}  // namespace engine

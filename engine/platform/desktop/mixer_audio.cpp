#include "mixer_audio.hpp"

#include "sound_loader.hpp"

#include <engine/assets.hpp>
#include <engine/log.hpp>

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace engine {

namespace {

constexpr int kChannels = 32;
constexpr std::size_t kNamedSounds = 4;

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

// SDL converts a sound to the device's format in a buffer sized for its
// widest step (float samples, room to resample), several times what the
// converted samples take, and the mixer keeps that buffer for the sound's
// life. The samples move to a buffer of their own size.
void fitToSamples(Mix_Chunk* chunk) {
    if (chunk->allocated == 0 || chunk->alen == 0) {
        return;
    }
    auto* samples = static_cast<Uint8*>(SDL_malloc(chunk->alen));
    if (samples == nullptr) {
        return;
    }
    SDL_memcpy(samples, chunk->abuf, chunk->alen);
    SDL_free(chunk->abuf);
    chunk->abuf = samples;
}

int mixVolume(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

class MixerAudio : public AudioEngine {
public:
    explicit MixerAudio(std::size_t keptBytes) : keptBytes_(keptBytes) {
        Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
        Mix_AllocateChannels(kChannels);
        playing_.assign(kChannels, 0);
        loader_ = std::make_unique<SoundLoader>();
    }
    ~MixerAudio() override {
        loader_.reset();
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        if (music_) {
            Mix_FreeMusic(music_);
        }
        for (auto& [name, kept] : chunks_) {
            if (kept.chunk) {
                Mix_FreeChunk(kept.chunk);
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

    // An effect not yet in memory is read on the loader's thread and starts
    // once it is in, at the next update (a tick later, as a rule); the game
    // gets its id at once either way.
    SoundId playEffect(const std::string& file, bool loop, float /*pitch*/, float pan,
                       float gain) override {
        const Play play{nextId_++, file, loop, pan, gain};
        if (Kept* kept = find(file)) {
            if (kept->loading) {
                waiting_.push_back(play);
            } else {
                start(play, kept->chunk);
            }
        } else if (const auto path = findSound(file)) {
            chunks_.emplace(file, Kept{nullptr, uses_, true});
            loader_->request(file, *path);
            ++work_.asked;
            waiting_.push_back(play);
        } else {
            // A failure is remembered too: one warning, one lookup.
            warnOnce("sound:" + file, "sound '" + file + "' not found");
            chunks_.emplace(file, Kept{nullptr, uses_, false});
        }
        return play.id;  // the game gets its id: a missing sound is not its concern
    }
    void stopEffect(SoundId id) override {
        std::erase_if(waiting_, [id](const Play& p) { return p.id == id; });
        for (int channel = 0; channel < kChannels; ++channel) {
            // A channel that moved on to another effect is not stopped for an old id.
            if (playing_[channel] == id && id != 0) {
                Mix_HaltChannel(channel);
                playing_[channel] = 0;
            }
        }
    }
    void stopAllEffects() override {
        waiting_.clear();
        Mix_HaltChannel(-1);
        playing_.assign(kChannels, 0);
    }
    void pauseAllEffects() override {
        paused_ = true;
        Mix_Pause(-1);
    }
    void resumeAllEffects() override {
        paused_ = false;
        Mix_Resume(-1);
    }
    void update(double) override {
        takeLoaded();
        for (int channel = 0; channel < kChannels; ++channel) {
            if (playing_[channel] && !Mix_Playing(channel)) {
                playing_[channel] = 0;
            }
        }
    }

    std::size_t keptSoundBytes() const { return bytes_; }
    bool loading() const { return !waiting_.empty() || !loader_->idle(); }
    SoundWork takeWork() { return std::exchange(work_, {}); }

private:
    struct Play {
        SoundId id = 0;
        std::string file;
        bool loop = false;
        float pan = 0, gain = 1;
    };
    struct Kept {
        Mix_Chunk* chunk = nullptr;
        std::uint64_t lastUse = 0;
        bool loading = false;  // asked of the loader, not yet in
    };

    Kept* find(const std::string& file) {
        const auto it = chunks_.find(file);
        if (it == chunks_.end()) {
            return nullptr;
        }
        it->second.lastUse = ++uses_;
        return &it->second;
    }

    void start(const Play& play, Mix_Chunk* chunk) {
        if (!chunk) {
            return;
        }
        const int channel = Mix_PlayChannel(-1, chunk, play.loop ? -1 : 0);
        if (channel < 0 || channel >= kChannels) {
            return;  // every channel busy: this effect is dropped
        }
        Mix_Volume(channel, mixVolume(play.gain));
        const float right = std::clamp((play.pan + 1) / 2, 0.0f, 1.0f);
        Mix_SetPanning(channel, static_cast<Uint8>(255 * (1 - right)),
                       static_cast<Uint8>(255 * right));
        if (paused_) {
            Mix_Pause(channel);
        }
        playing_[channel] = play.id;
    }

    // Keeps what the loader finished and starts the effects that waited
    // for it, in the order they were asked.
    void takeLoaded() {
        std::vector<SoundLoader::Loaded> loaded = loader_->finished();
        if (loaded.empty()) {
            return;
        }
        for (SoundLoader::Loaded& l : loaded) {
            ++work_.loaded;
            if (work_.names.size() < kNamedSounds) {
                work_.names.push_back(l.file);
            }
            if (!l.chunk) {
                warnOnce("sound:" + l.file, "sound '" + l.file + "' cannot be read: " + l.problem);
            }
            Kept& kept = chunks_[l.file];
            kept.chunk = l.chunk;
            kept.loading = false;
            if (l.chunk) {
                fitToSamples(l.chunk);
                bytes_ += l.chunk->alen;
            }
        }
        std::vector<Play> ready;
        std::erase_if(waiting_, [&](const Play& p) {
            const Kept* kept = &chunks_[p.file];
            if (kept->loading) {
                return false;
            }
            ready.push_back(p);
            return true;
        });
        for (const Play& p : ready) {
            start(p, chunks_[p.file].chunk);
        }
        letGoOfOldSounds();
    }

    // Sounds are kept in the device's format, four times their file's size
    // for the game's mono 22 kHz effects: over a whole game they would add up
    // to more than all its pictures. The ones played longest ago go first, never
    // one a channel still plays; a sound let go is read again when next played.
    void letGoOfOldSounds() {
        while (bytes_ > keptBytes_) {
            auto oldest = chunks_.end();
            for (auto it = chunks_.begin(); it != chunks_.end(); ++it) {
                const Mix_Chunk* c = it->second.chunk;
                if (c && !playing(c) &&
                    (oldest == chunks_.end() || it->second.lastUse < oldest->second.lastUse)) {
                    oldest = it;
                }
            }
            if (oldest == chunks_.end()) {
                return;  // everything kept is playing right now
            }
            bytes_ -= std::min<std::size_t>(bytes_, oldest->second.chunk->alen);
            Mix_FreeChunk(oldest->second.chunk);
            chunks_.erase(oldest);
        }
    }

    static bool playing(const Mix_Chunk* chunk) {
        for (int channel = 0; channel < kChannels; ++channel) {
            if (Mix_Playing(channel) && Mix_GetChunk(channel) == chunk) {
                return true;
            }
        }
        return false;
    }

    Mix_Music* music_ = nullptr;
    float volume_ = 1;
    std::map<std::string, Kept> chunks_;
    std::size_t keptBytes_;
    std::size_t bytes_ = 0;
    std::uint64_t uses_ = 0;
    std::vector<SoundId> playing_;  // by channel; 0 for none
    SoundId nextId_ = 1;
    bool paused_ = false;
    std::unique_ptr<SoundLoader> loader_;
    std::vector<Play> waiting_;  // effects asked for whose sound is still loading
    SoundWork work_;
};

}  // namespace

std::size_t keptSoundBytes(const AudioEngine& audio) {
    const auto* mixer = dynamic_cast<const MixerAudio*>(&audio);
    return mixer ? mixer->keptSoundBytes() : 0;
}

bool soundsLoading(const AudioEngine& audio) {
    const auto* mixer = dynamic_cast<const MixerAudio*>(&audio);
    return mixer && mixer->loading();
}

SoundWork takeSoundWork(AudioEngine& audio) {
    auto* mixer = dynamic_cast<MixerAudio*>(&audio);
    return mixer ? mixer->takeWork() : SoundWork{};
}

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

std::unique_ptr<AudioEngine> makeMixerAudio(std::size_t keptSoundBytes) {
    if (!openDevice()) {
        warnOnce("audio:dummy",
                 std::string("not even the dummy audio driver opens: ") + SDL_GetError());
        return nullptr;
    }
    return std::make_unique<MixerAudio>(keptSoundBytes);
}

}  // namespace engine

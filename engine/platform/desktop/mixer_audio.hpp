// Sound through SDL_mixer. When no audio device opens (a machine without a
// sound card), SDL's dummy driver takes its place: the game runs silent but
// whole, and every call still answers as it should.
#pragma once

#include <engine/audio.hpp>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// About 24 s of sound in the device's format; the game's effects are a few
// seconds each at most.
constexpr std::size_t kKeptSoundBytes = 4u << 20;

// Null only when not even the dummy driver opens. Effects played longest ago
// are let go once those kept pass keptSoundBytes.
std::unique_ptr<AudioEngine> makeMixerAudio(std::size_t keptSoundBytes = kKeptSoundBytes);

// What the effects kept take in memory (0 for another kind of audio).
std::size_t keptSoundBytes(const AudioEngine& audio);

// Effects are read and converted on a thread of their own the first time
// they play (and again after they were let go); each starts once it is in.
// Whether any is still on its way or waits to start.
bool soundsLoading(const AudioEngine& audio);

// For the frame figures, since the last call: the sounds sent to the
// loader, and those taken in from it (the first few named).
struct SoundWork {
    int asked = 0;
    int loaded = 0;
    std::vector<std::string> names;
};
SoundWork takeSoundWork(AudioEngine& audio);

// The file to open for a sound name: the name itself, or, when the game
// names an ".mp3" that is not there, a ".ogg" or ".wav" of the same stem.
std::optional<std::filesystem::path> findSound(const std::string& name);

}  // namespace engine

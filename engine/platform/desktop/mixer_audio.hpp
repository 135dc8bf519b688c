// Sound through SDL_mixer. When no audio device opens (a machine without a
// sound card), SDL's dummy driver takes its place: the game runs silent but
// whole, and every call still answers as it should.
#pragma once

#include <engine/audio.hpp>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace engine {

// Null only when not even the dummy driver opens.
std::unique_ptr<AudioEngine> makeMixerAudio();

// The file to open for a sound name: the name itself, or, when the game
// names an ".mp3" that is not there, a ".ogg" or ".wav" of the same stem.
std::optional<std::filesystem::path> findSound(const std::string& name);

}  // namespace engine

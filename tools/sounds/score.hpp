// The two sounds that are written out note by note rather than made by one
// sox effect chain: the background music and the finale fanfare. Both are
// rendered here as mono samples at kRate; sox adds the room afterwards.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace score {

constexpr int kRate = 22050;

// Four sections of sixteen bars at 120 beats a minute (128 s): a marimba
// tune, a flute tune over pads in F, a bell bridge in A minor, and the tune
// again with a flute beside it. Tails of the last bar ring on into the first,
// so the piece loops with no seam.
std::vector<float> backgroundMusic();

// A brass call up to a held C major chord, with bells and a shimmer: 2.6 s.
std::vector<float> fanfare();

// Mono 16-bit PCM; false when the file cannot be written.
bool writeWav(const std::filesystem::path& path, const std::vector<float>& samples);

// A short hash of the samples as they will be written, so a changed score
// is made again and an unchanged one kept.
std::string fingerprint(const std::vector<float>& samples);

}  // namespace score

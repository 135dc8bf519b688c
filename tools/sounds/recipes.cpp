#include "recipes.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

namespace recipes {
namespace {

// -R: sox seeds its noise the same way every run, so a build makes the
// same files as the last one.
const std::string kSox = "sox -R";
const std::string kFormat = "-r 22050 -c 1";

// A pentatonic scale that climbs on through the octaves, so a step further
// up is always a higher note (no wrapping back down).
std::string note(int step) {
    static const char* degree[] = {"C", "D", "E", "G", "A"};
    step = std::max(step, 0);
    return degree[step % 5] + std::to_string(5 + step / 5);
}

// One sox effect chain into `out`. Pieces joined by " : " are separate
// chains, played one after the other, each with its own gain.
std::string single(const std::string& chain, const std::filesystem::path& out) {
    return kSox + " -n " + kFormat + " -b 16 " + quoted(out.string()) + " " + chain;
}

// Layers made separately and mixed, each at its own volume, then `after`
// applied to the mix.
struct Layer {
    double volume;
    std::string chain;
};
std::string layered(const std::vector<Layer>& layers, const std::string& after,
                    const std::filesystem::path& out) {
    std::ostringstream s;
    s << kSox << " -m";
    for (const auto& layer : layers) {
        s << " -v " << layer.volume << " "
          << quoted("|" + kSox + " -n " + kFormat + " -p " + layer.chain);
    }
    s << " " << kFormat << " -b 16 " << quoted(out.string()) << " " << after;
    return s.str();
}

// A band of noise that glides from `from` to `to` Hz over `length` s: short
// grains of noise, each filtered a little higher (or lower) than the last,
// each swelling in and out and overlapping the next by half, so the band
// slides with no step. `after` shapes the whole.
std::string glide(const std::string& noise, double from, double to, double length, int grains,
                  const std::string& after, const std::filesystem::path& out) {
    const double grain = 2 * length / (grains + 1);
    std::vector<Layer> layers;
    for (int i = 0; i < grains; ++i) {
        const double hz = from * std::pow(to / from, static_cast<double>(i) / (grains - 1));
        std::ostringstream chain;
        chain << "synth " << grain << " " << noise << " bandpass " << std::lround(hz)
              << " 1.5q fade h " << grain / 2 << " " << grain << " " << grain / 2 << " pad "
              << i * grain / 2;
        layers.push_back({1, chain.str()});
    }
    return layered(layers, after, out);
}

// The heartbeat runs as long as the trace on the monitor (5 s): seven
// lub-dubs of 0.714 s. Each beat is a low thump for headphones under a
// knock between 250 and 500 Hz that a phone speaker plays; both swell in
// over 12 ms, so no beat starts with a click.
std::string heartbeat(const std::filesystem::path& out) {
    auto beats = [](const char* lub, const char* dub) {
        std::ostringstream s;
        for (int beat = 0; beat < 7; ++beat) {
            s << (beat ? " : " : "") << "synth 0.1 sine " << lub
              << " fade q 0.012 0.1 0.07 pad 0 0.08 : synth 0.09 sine " << dub
              << " fade q 0.012 0.09 0.06 pad 0 0.444";
        }
        return s.str();
    };
    return layered({{0.4, beats("100:60", "120:75")}, {0.7, beats("420:280", "500:340")}},
                   "norm -3", out);
}

// The rub serves the cotton, the towel, the ice bag and the lasers' sweeps:
// two soft strokes of brushed noise a second over a quiet hum. It loops:
// each stroke swells from silence and back, and the hum and its tremolo are
// whole periods of the second, so the loop has no seam to click on.
std::string rub(const std::filesystem::path& out) {
    return layered({{1, "synth 1 sine 220 sine mix 330 tremolo 2 40 gain -22"},
                    {1,
                     "synth 0.5 pinknoise bandpass 1300 0.8q fade h 0.22 0.5 0.26 : "
                     "synth 0.5 pinknoise bandpass 1100 0.8q fade h 0.22 0.5 0.26"}},
                   "gain 1", out);
}

// Every success chime rises: two notes up the scale, a third one higher
// still for the later numbers. Soft, so the cheering voice on top of it is
// heard.
std::string chime(int v) {
    std::ostringstream s;
    s << "synth 0.12 pluck " << note(v % 6) << " gain -12 : synth " << (v < 6 ? 0.6 : 0.12)
      << " pluck " << note(v % 6 + 2) << " gain -12";
    if (v >= 6) {
        s << " : synth 0.6 pluck " << note(v % 6 + 4) << " gain -12";
    }
    s << " fade 0 0.6 0.45";
    return s.str();
}

// The sox effect chain of every other kind.
std::string chainFor(const std::string& kind, int v) {
    if (kind == "click") {
        return "synth 0.035 sine " + std::to_string(680 + v * 25) +
               ":380 fade 0 0.035 0.03 gain -8";
    } else if (kind == "whoosh-in") {
        return "synth 0.5 pinknoise bandpass 1200 0.8q fade h 0.4 0.5 0.08 gain -2";
    } else if (kind == "whoosh-out") {
        return "synth 0.5 pinknoise bandpass 900 0.8q fade h 0.03 0.5 0.45 gain -2";
    } else if (kind == "tick") {
        return "synth 0.04 sine 2600 fade 0 0.04 0.03 pad 0 0.46 gain -6 : "
               "synth 0.04 sine 1900 fade 0 0.04 0.03 pad 0 0.46 gain -6";
    } else if (kind == "flatline") {
        // A soft monitor blip, not the long tone of a heart that stopped.
        return "synth 0.16 sine 880 fade 0.01 0.16 0.13 gain -16";
    } else if (kind == "inject") {
        // The plunger goes in: a soft hiss, where the tube's squeeze squelches.
        return "synth 0.6 pinknoise bandpass 2500 0.7q fade h 0.1 0.6 0.3 norm -13";
    } else if (kind == "squeeze") {
        return "synth 0.6 pinknoise lowpass 1800 tremolo 14 50 fade 0.05 0.6 0.2 gain -6";
    } else if (kind == "write") {
        // The knife draws its cut for 2 s and more: the scratch lasts as long.
        return "synth 2.5 whitenoise bandpass 3200 2q tremolo 9 90 fade 0.05 2.5 0.3 gain -6";
    } else if (kind == "stitch") {
        return "synth 0.12 pluck 1100 fade 0 0.12 0.1 pad 0 0.06 gain -4 : "
               "synth 0.12 pluck 1400 fade 0 0.12 0.1 gain -4";
    } else if (kind == "laser") {
        // A germ zapped: a short buzz that falls, softened at both ends.
        return "synth 0.2 square 1500:600 gain -10 lowpass 3000 tremolo 30 50 "
               "fade q 0.004 0.2 0.14 norm -18";
    } else if (kind == "pop") {
        // The tweezers let go: a bubble's pop, a blip gliding up.
        return "synth 0.07 sine 320:1100 fade q 0.004 0.07 0.05 norm -12";
    } else if (kind == "chime") {
        return chime(v);
    }
    return "";
}

}  // namespace

std::string quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

std::vector<std::vector<std::string>> voiceSteps(const VoiceSettings& settings,
                                                 const std::filesystem::path& wordsFile,
                                                 const std::filesystem::path& spoken,
                                                 const std::filesystem::path& out) {
    std::ostringstream peak;
    peak << settings.peakDb;
    return {{"espeak-ng", "-v", settings.voice, "-s", std::to_string(settings.wordsPerMinute), "-p",
             std::to_string(settings.pitch), "-w", spoken.string(), "-f", wordsFile.string()},
            {"sox", "-R", spoken.string(), "-r", "22050", "-c", "1", "-b", "16", out.string(),
             "norm", peak.str()}};
}

std::string effectCommand(const std::string& kind, int variant, const std::filesystem::path& out) {
    if (kind == "heartbeat") {
        return heartbeat(out);
    } else if (kind == "zoom-in") {
        // The zooms are airy swooshes, up two octaves as a pop-up opens, down
        // as it closes, kept well under the voices.
        return glide("pinknoise", 450, 1800, 0.5, 9, "fade h 0.3 0.5 0.12 norm -14", out);
    } else if (kind == "zoom-out") {
        return glide("pinknoise", 1800, 450, 0.5, 9, "fade h 0.1 0.5 0.3 norm -14", out);
    } else if (kind == "pop-in") {
        // A picture that springs in over 0.2 s: the same swoosh, shorter.
        return glide("pinknoise", 600, 2000, 0.22, 5, "fade h 0.1 0.22 0.06 norm -14", out);
    } else if (kind == "slurp") {
        // The suction takes a speck: a gurgling band of noise sliding up.
        return glide("brownnoise", 300, 1000, 0.45, 8,
                     "tremolo 22 70 fade q 0.04 0.45 0.12 norm -10", out);
    } else if (kind == "rub") {
        return rub(out);
    }
    const std::string chain = chainFor(kind, variant);
    return chain.empty() ? "" : single(chain, out);
}

std::string finishCommand(const std::filesystem::path& sketch, long samples, bool loops,
                          double peakDb, const std::filesystem::path& out) {
    std::ostringstream s;
    s << kSox << " " << quoted(sketch.string());
    if (loops) {
        // Played twice through the room and the second time kept: its start
        // carries the echo of the end, as it does each time the music loops.
        s << " " << quoted(sketch.string());
    }
    s << " " << kFormat << " -b 16 " << quoted(out.string()) << " reverb 35 50 70";
    if (loops) {
        s << " trim " << samples << "s " << samples << "s";
    }
    s << " norm " << peakDb;
    return s.str();
}

}  // namespace recipes

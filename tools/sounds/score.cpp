#include "score.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

namespace score {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kBeat = 0.5;  // seconds: 120 beats a minute
constexpr double kEighth = kBeat / 2;
constexpr int kBarEighths = 8;
constexpr double kBar = kEighth * kBarEighths;

// Every note is added into one buffer. For the music the buffer is a ring:
// what rings on past the end sounds at the start, as it will when the
// music loops.
class Mix {
public:
    Mix(double seconds, bool ring)
        : samples_(static_cast<std::size_t>(std::lround(seconds * kRate)), 0.0f), ring_(ring) {}

    void add(long index, double value) {
        const long n = static_cast<long>(samples_.size());
        if (ring_) {
            if (index >= n || index < 0) {
                index = ((index % n) + n) % n;
            }
        } else if (index < 0 || index >= n) {
            return;
        }
        samples_[static_cast<std::size_t>(index)] += static_cast<float>(value);
    }
    // The mix at a peak of half the full scale: room for the echo sox adds,
    // which then sets the level the game plays.
    std::vector<float> take() {
        float peak = 0;
        for (float s : samples_) {
            peak = std::max(peak, std::abs(s));
        }
        if (peak > 0) {
            for (float& s : samples_) {
                s *= 0.5f / peak;
            }
        }
        return std::move(samples_);
    }

private:
    std::vector<float> samples_;
    bool ring_;
};

// "C5", "F#4", "Bb3" as a MIDI key (A4 = 69).
int keyOf(const std::string& name) {
    static const int letter[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') {
        throw std::runtime_error("not a note: " + name);
    }
    int key = letter[name[0] - 'A'];
    std::size_t i = 1;
    if (name[i] == '#' || name[i] == 'b') {
        key += name[i] == '#' ? 1 : -1;
        ++i;
    }
    return key + 12 * (std::stoi(name.substr(i)) + 1);
}

double hertz(int key) {
    return 440.0 * std::pow(2.0, (key - 69) / 12.0);
}

// A note swells in over `attack`, dies away exponentially (tau), and after
// its length is let go over `release`: never a jump, so no note clicks at
// its start or end.
struct Envelope {
    double attack = 0.005;
    double tau = 1e9;
    double release = 0.05;
};

// One partial of an instrument: a multiple of the note's frequency, its
// loudness and how much faster than the note it dies away.
struct Partial {
    double ratio;
    double gain;
    double decayFactor = 1.0;
};

struct Instrument {
    std::vector<Partial> partials;
    Envelope envelope;
    double vibratoDepth = 0.0;  // share of the frequency, after vibratoDelay
    double vibratoDelay = 0.15;
};

const Instrument kMarimba{{{1, 1.0}, {4, 0.25, 4.0}, {10, 0.04, 8.0}}, {0.003, 0.35, 0.06}};
const Instrument kFlute{{{1, 1.0}, {2, 0.18}, {3, 0.06}}, {0.04, 4.0, 0.1}, 0.004};
const Instrument kBell{{{1, 1.0}, {2.76, 0.4, 2.0}, {5.4, 0.15, 4.0}}, {0.002, 0.7, 0.2}};
const Instrument kBass{{{1, 1.0}, {2, 0.6, 1.5}, {3, 0.3, 2.0}, {4, 0.12, 3.0}},
                       {0.008, 0.4, 0.06}};

void play(Mix& mix, const Instrument& in, double start, double length, int key, double gain) {
    const double f = hertz(key);
    const long first = std::lround(start * kRate);
    const long held = std::lround(length * kRate);
    const long count = std::lround((length + in.envelope.release) * kRate);
    const double attack = std::max(1.0, in.envelope.attack * kRate);
    const double release = static_cast<double>(std::max(1L, count - held));
    const long vibratoFrom = std::lround(in.vibratoDelay * kRate);
    for (const Partial& p : in.partials) {
        const double hz = f * p.ratio;
        if (hz > 0.45 * kRate) {
            continue;  // above what the sample rate can carry
        }
        // The decay as a factor a sample, and the tone as a turning pointer
        // (cos, sin): a multiplication a sample instead of exp and sin.
        const double fall = std::exp(-p.decayFactor / (in.envelope.tau * kRate));
        const double step = 2 * kPi * hz / kRate;
        const double turnCos = std::cos(step), turnSin = std::sin(step);
        double level = gain * p.gain, c = 1, s = 0, phase = 0;
        for (long i = 0; i < count; ++i, level *= fall) {
            double shape = level * std::min(1.0, static_cast<double>(i) / attack);
            if (i > held) {
                shape *= 1.0 - static_cast<double>(i - held) / release;
            }
            double tone;
            if (in.vibratoDepth > 0) {
                const double t = static_cast<double>(i) / kRate;
                phase +=
                    step *
                    (1 + (i > vibratoFrom ? in.vibratoDepth * std::sin(2 * kPi * 5.0 * t) : 0.0));
                tone = std::sin(phase);
            } else {
                tone = s;
                const double nextCos = c * turnCos - s * turnSin;
                s = s * turnCos + c * turnSin;
                c = nextCos;
            }
            mix.add(first + i, shape * tone);
        }
    }
}

// A soft pad: two slightly detuned triangle waves, a slow swell.
void pad(Mix& mix, double start, double length, int key, double gain) {
    const double f = hertz(key);
    constexpr double kSwell = 0.35 * kRate, kLetGo = 0.6 * kRate;
    const long first = std::lround(start * kRate);
    const long held = std::lround(length * kRate);
    const long count = held + static_cast<long>(kLetGo);
    for (double detune : {0.997, 1.003}) {
        double phase = 0;  // in turns
        for (long i = 0; i < count; ++i) {
            phase += f * detune / kRate;
            const double frac = phase - std::floor(phase);
            const double triangle = 4 * std::abs(frac - 0.5) - 1;
            double shape = std::min(1.0, static_cast<double>(i) / kSwell);
            if (i > held) {
                shape *= 1.0 - static_cast<double>(i - held) / kLetGo;
            }
            mix.add(first + i, gain * shape * triangle);
        }
    }
}

// Noise from a fixed seed, so every build makes the same file.
class Noise {
public:
    double next() {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(state_ >> 11) / static_cast<double>(1ull << 53) * 2 - 1;
    }

private:
    std::uint64_t state_ = 0x5eed;
};

// A shaker or a cymbal: noise with its lows taken away, dying away with tau.
void hiss(Mix& mix, Noise& noise, double start, double tau, double gain) {
    const long first = std::lround(start * kRate);
    const long count = std::lround(tau * 6 * kRate);
    double previous = 0;
    for (long i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double n = noise.next();
        const double high = n - previous;  // a first difference keeps the highs
        previous = n;
        mix.add(first + i, gain * std::min(1.0, t / 0.002) * std::exp(-t / tau) * high);
    }
}

// A soft drum: a sine that falls in pitch (120 Hz to 50 Hz) with a short tap
// on top, so a phone speaker plays the tap.
void drum(Mix& mix, double start, double gain) {
    const long first = std::lround(start * kRate);
    const long count = std::lround(0.35 * kRate);
    double phase = 0, tap = 0;
    for (long i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        phase += 2 * kPi * (50 + 70 * std::exp(-t / 0.04)) / kRate;
        tap += 2 * kPi * 900 / kRate;
        const double attack = std::min(1.0, t / 0.003);
        mix.add(first + i, gain * attack *
                               (std::exp(-t / 0.12) * std::sin(phase) +
                                0.25 * std::exp(-t / 0.012) * std::sin(tap)));
    }
}

// A wood block: two short, high partials.
void block(Mix& mix, double start, double gain) {
    play(mix, {{{1, 1.0}, {2.1, 0.5}}, {0.001, 0.03, 0.01}}, start, 0.1, keyOf("E6"), gain);
}

// A bar of a tune: notes with lengths in eighths ("E5.2 G5.2 C6.3 B5",
// "r.2" a rest), eight eighths to the bar.
struct Note {
    int key;  // -1 for a rest
    int eighths;
};

std::vector<Note> parseBar(const std::string& bar) {
    std::vector<Note> notes;
    std::istringstream in(bar);
    int total = 0;
    for (std::string token; in >> token;) {
        const auto dot = token.find('.');
        const std::string pitch = token.substr(0, dot);
        const int eighths = dot == std::string::npos ? 1 : std::stoi(token.substr(dot + 1));
        notes.push_back({pitch == "r" ? -1 : keyOf(pitch), eighths});
        total += eighths;
    }
    if (total != kBarEighths) {
        throw std::runtime_error("bar of " + std::to_string(total) + " eighths: " + bar);
    }
    return notes;
}

void tune(Mix& mix, const Instrument& in, double barStart, const std::string& bar, double gain,
          int transpose = 0) {
    double t = barStart;
    for (const Note& n : parseBar(bar)) {
        const double length = n.eighths * kEighth;
        if (n.key >= 0) {
            play(mix, in, t, length * 0.9, n.key + transpose, gain);
        }
        t += length;
    }
}

// A chord by name: "C", "Am", "Bb", "E" (major, or minor with "m"), as its
// root, third and fifth in the octave starting at `octave`'s C.
std::vector<int> chordKeys(const std::string& name, int octave) {
    const bool minor = name.size() > 1 && name.back() == 'm';
    const int root =
        keyOf(name.substr(0, minor ? name.size() - 1 : name.size()) + std::to_string(octave));
    return {root, root + (minor ? 3 : 4), root + 7};
}

struct Section {
    std::vector<std::string> chords;  // one a bar
    std::vector<std::string> melody;  // one bar each
    enum Style { Marimba, Flute, Bells, Reprise } style;
};

// The tune of the first and last sections, over C Am F G | C Am F G | F G Em
// Am | Dm G C C (the reprise ends its last bar on G, which leads back to C).
const std::vector<std::string> kTuneA = {
    "E5.2 G5.2 C6.3 B5",    "A5.2 G5.2 E5.4",       "F5 G5 A5 C6 A5.2 F5.2", "G5.3 F5 E5.2 D5.2",
    "E5.2 G5.2 C6.3 D6",    "E6.2 D6.2 C6.2 A5.2",  "A5 C6 A5 F5 G5.2 A5.2", "G5.6 r.2",
    "A5.2 A5 B5 C6.2 A5.2", "B5.2 B5 C6 D6.2 B5.2", "G5.2 E5 G5 B5.2 G5.2",  "A5.3 G5 E5.4",
    "F5.2 A5.2 D6.2 C6 A5", "B5.2 D6.2 G5.2 A5 B5", "C6.4 G5.2 E5.2",        "C5.4 r.4",
};

std::vector<Section> sections() {
    Section a{{"C", "Am", "F", "G", "C", "Am", "F", "G", "F", "G", "Em", "Am", "Dm", "G", "C", "C"},
              kTuneA,
              Section::Marimba};
    Section b{
        {"F", "C", "Dm", "Bb", "F", "C", "Bb", "C", "Dm", "Bb", "F", "C", "Dm", "Bb", "C", "C"},
        {"C6.4 A5.4", "G5.4 E5.4", "F5.2 A5.2 D6.4", "D6.2 C6.2 Bb5.4", "A5.4 C6.4", "G5.6 E5.2",
         "F5.2 G5.2 Bb5.4", "G5.8", "A5.4 F5.4", "D5.2 F5.2 Bb5.4", "A5.2 C6.2 F6.4", "E6.4 C6.4",
         "D6.2 C6.2 A5.4", "Bb5.2 A5.2 F5.4", "G5.4 E5.2 G5.2", "C6.6 r.2"},
        Section::Flute};
    Section c{
        {"Am", "Em", "F", "G", "Am", "Em", "F", "E", "Dm", "Am", "Dm", "E", "F", "G", "Am", "G"},
        {"E6.4 C6.4", "B5.4 G5.4", "A5.4 C6.4", "B5.4 D6.4", "C6.2 B5.2 A5.4", "G5.2 A5.2 B5.4",
         "C6.2 D6.2 E6.4", "G#5.4 B5.4", "A5.4 F5.4", "E5.4 A5.4", "D6.4 F6.4", "E6.4 B5.4",
         "C6.4 A5.4", "B5.4 D6.4", "C6.4 E6.4", "D6.4 B5.4"},
        Section::Bells};
    Section d = a;
    d.style = Section::Reprise;
    d.chords.back() = "G";
    d.melody.back() = "G5.2 F5 E5 D5.4";
    return {a, b, c, d};
}

void bass(Mix& mix, const Section& s, double t, const std::vector<int>& chord) {
    const int root = chord[0], fifth = chord[2] - 12;
    switch (s.style) {
        case Section::Flute:  // walking quarters
            for (int beat = 0; beat < 4; ++beat) {
                const int key = beat == 0 ? root : beat == 2 ? fifth + 12 : chord[1];
                play(mix, kBass, t + beat * kBeat, kBeat * 0.8, key, 0.30);
            }
            break;
        case Section::Bells:  // octave jumps
            for (int half = 0; half < 4; ++half) {
                play(mix, kBass, t + half * kBeat, kBeat * 0.7, root + (half % 2) * 12, 0.26);
            }
            break;
        default:  // root, root, fifth
            play(mix, kBass, t, 3 * kEighth * 0.9, root, 0.32);
            play(mix, kBass, t + 3 * kEighth, kEighth * 0.8, root, 0.24);
            play(mix, kBass, t + 4 * kEighth, 4 * kEighth * 0.9, fifth, 0.30);
    }
}

void drums(Mix& mix, Noise& noise, const Section& s, double t) {
    for (int e = 0; e < kBarEighths; ++e) {
        const double at = t + e * kEighth;
        switch (s.style) {
            case Section::Flute:  // a calm section: a wood block on two and four
                if (e == 2 || e == 6) {
                    block(mix, at, 0.10);
                }
                break;
            case Section::Bells:  // busy: shaker on every eighth, drum on one and three
                hiss(mix, noise, at, 0.02, e % 2 ? 0.05 : 0.08);
                if (e % 4 == 0) {
                    drum(mix, at, 0.30);
                }
                break;
            default:  // shaker on the off-beats, block on two and four
                if (e % 2) {
                    hiss(mix, noise, at, 0.025, 0.07);
                }
                if (e == 2 || e == 6) {
                    block(mix, at, 0.08);
                }
                if (s.style == Section::Reprise && e == 0) {
                    drum(mix, at, 0.28);
                }
        }
    }
}

// Up and down the chord in eighths, softly, under the bells.
void arpeggio(Mix& mix, double t, const std::vector<int>& chord) {
    const int order[kBarEighths] = {0, 1, 2, 3, 4, 3, 2, 1};
    for (int e = 0; e < kBarEighths; ++e) {
        const int step = order[e];
        const int key = chord[step % 3] + 12 * (step / 3);
        play(mix, kMarimba, t + e * kEighth, kEighth * 0.8, key, 0.10);
    }
}

}  // namespace

std::vector<float> backgroundMusic() {
    const auto all = sections();
    std::size_t bars = 0;
    for (const auto& s : all) {
        bars += s.chords.size();
    }
    Mix mix(static_cast<double>(bars) * kBar, true);
    Noise noise;
    double t = 0;
    for (const Section& s : all) {
        for (std::size_t bar = 0; bar < s.chords.size(); ++bar, t += kBar) {
            const auto chord = chordKeys(s.chords[bar], 2);
            bass(mix, s, t, chord);
            drums(mix, noise, s, t);
            const auto middle = chordKeys(s.chords[bar], 4);
            switch (s.style) {
                case Section::Marimba:
                    tune(mix, kMarimba, t, s.melody[bar], 0.34);
                    break;
                case Section::Flute:
                    tune(mix, kFlute, t, s.melody[bar], 0.24);
                    for (int key : middle) {
                        pad(mix, t, kBar * 0.9, key, 0.035);
                    }
                    break;
                case Section::Bells:
                    tune(mix, kBell, t, s.melody[bar], 0.22);
                    arpeggio(mix, t, middle);
                    break;
                case Section::Reprise:
                    tune(mix, kMarimba, t, s.melody[bar], 0.34);
                    // The flute holds the chord's third under the tune.
                    play(mix, kFlute, t, kBar * 0.85, middle[1], 0.07);
                    for (int key : middle) {
                        pad(mix, t, kBar * 0.9, key, 0.02);
                    }
                    break;
            }
        }
    }
    return mix.take();
}

std::vector<float> fanfare() {
    constexpr double kLength = 2.6;
    Mix mix(kLength, false);
    const Instrument brass{{{1, 1.0}, {2, 0.7}, {3, 0.5}, {4, 0.35}, {5, 0.25}, {6, 0.15}},
                           {0.02, 3.0, 0.08},
                           0.006,
                           0.25};
    // Ta-ta-ta-taa, ta-taaa: G4 C5 E5 G5, E5 and then the held chord.
    const struct {
        double at, length;
        const char* note;
    } call[] = {{0.00, 0.10, "G4"},
                {0.13, 0.10, "C5"},
                {0.26, 0.10, "E5"},
                {0.39, 0.28, "G5"},
                {0.70, 0.14, "E5"}};
    for (const auto& n : call) {
        play(mix, brass, n.at, n.length, keyOf(n.note), 0.30);
    }
    constexpr double kChordAt = 0.88, kHeld = 1.35;
    for (const char* n : {"C5", "E5", "G5", "C6"}) {
        Instrument held = brass;
        held.envelope = {0.03, 2.5, 0.35};
        play(mix, held, kChordAt, kHeld, keyOf(n), 0.17);
    }
    // Bells climb over the chord; a drum and a shimmer mark its start.
    const char* bells[] = {"C6", "E6", "G6", "C7"};
    for (int i = 0; i < 4; ++i) {
        play(mix, kBell, kChordAt + 0.1 * i, 0.4, keyOf(bells[i]), 0.10);
    }
    drum(mix, kChordAt, 0.35);
    Noise noise;
    hiss(mix, noise, kChordAt, 0.25, 0.05);
    return mix.take();
}

bool writeWav(const std::filesystem::path& path, const std::vector<float>& samples) {
    std::ofstream out(path, std::ios::binary);
    auto put = [&](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            out.put(static_cast<char>((value >> (8 * i)) & 0xff));
        }
    };
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    put(36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    put(16, 4);
    put(1, 2);  // PCM
    put(1, 2);  // mono
    put(kRate, 4);
    put(kRate * 2, 4);
    put(2, 2);
    put(16, 2);
    out.write("data", 4);
    put(dataBytes, 4);
    for (float s : samples) {
        const double clipped = std::clamp(static_cast<double>(s), -1.0, 1.0);
        put(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(clipped * 32767))), 2);
    }
    return static_cast<bool>(out);
}

std::string fingerprint(const std::vector<float>& samples) {
    std::uint64_t hash = 1469598103934665603ull;
    for (float s : samples) {
        const auto q = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767));
        hash = (hash ^ static_cast<std::uint16_t>(q)) * 1099511628211ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

}  // namespace score

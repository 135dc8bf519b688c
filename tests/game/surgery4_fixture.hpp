// Surgery 4 as a player meets it (see surgery_fixture.hpp), with what its
// tests look at: bursts, looping sounds, and rubbing a held tool over the
// face a counted number of moves.
#pragma once

#include "surgery/Surgery4.hpp"
#include "tests/game/surgery_fixture.hpp"

#include <engine/particle_system.hpp>

#include <algorithm>

namespace surgerytest {

class Surgery4Test : public SurgeryFixture<Surgery4, 4> {
public:
    // Opens the face treatment and plays it from its hints until step
    // `number` is the next one.
    Surgery4* face(int variant, int number) {
        open(2, variant);
        playUntil(number);
        return s();
    }

    // Presses at `from` (a tool's icon) and makes `moves` moves with the
    // probe, at finger + probeAt, a few pixels either side of `on`.
    void rub(Vec2 from, Vec2 probeAt, Vec2 on, int moves, bool pickUp = true) {
        if (pickUp) {
            down(from);
        }
        for (int i = 0; i < moves; ++i) {
            h->step();
            move(on - probeAt + Vec2{(i % 2) ? 3.0f : -3.0f, 0});
        }
    }

    bool burstAt(Vec2 p) {
        const auto& kids = s()->children();
        return std::any_of(kids.begin(), kids.end(), [p](engine::Node* n) {
            return dynamic_cast<engine::ParticleSystem*>(n) != nullptr && n->position() == p &&
                   n->localZOrder() == 50;
        });
    }
    unsigned playingId(const std::string& file) {
        for (const auto& p : h->audio().playing()) {
            if (p.file == file) {
                return p.id;
            }
        }
        return 0;
    }
    // The id of the last effect stopped, or 0.
    unsigned lastStopped() {
        const auto& log = h->audio().log();
        for (auto it = log.rbegin(); it != log.rend(); ++it) {
            if (it->op == "stop") {
                return it->id;
            }
        }
        return 0;
    }
};

// Where the first patient's mask, the brush and the towel stand.
inline constexpr Vec2 kMaskAt{373, 739};
inline constexpr Vec2 kBrushAt{415, 185};
inline constexpr Vec2 kBrushProbe{0, 175};
// The towel at the centre of the bowl, which stands at (250, 150).
inline constexpr Vec2 kTowelInBowl{250, 150};

}  // namespace surgerytest

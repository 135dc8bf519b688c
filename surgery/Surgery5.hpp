// Surgery 5: a cheek injury repaired with a skin flap, for three patients.
// Stage 1 is the examination on the chair (the third patient has the cuff,
// the other two the hand-held meter); stage 2 the repair in close-up: an
// injection, cream, the flap marked, cut and lifted, the injured piece cut
// out, two lines of stitches and two laser rubs, then the healing clock.
#pragma once

#include "surgery/SharedNodes.hpp"
#include "surgery/SurgeryLayer.hpp"

#include <functional>
#include <optional>

namespace kit {
struct Path;
}

class Surgery5 : public SurgeryLayer, public SharedNodes {
public:
    Surgery5();
    static std::unique_ptr<engine::Scene> createScene();

    using Sprite = engine::Sprite;

    // Where a patient's injury and closed lids stand; the third patient's
    // injury is drawn on a full-screen image at the centre.
    struct Spots {
        std::optional<engine::Vec2> injury;
        engine::Vec2 blink;
    };

    // Each line has room for 15 stitches; only the first 11 of the wound and
    // the first 8 of the flap are placed and sewn, the others wait off-screen.
    static constexpr int kStitchSlots = 15;
    static constexpr int kWoundStitches = 11;
    static constexpr int kFlapStitches = 8;

    // --- the patient (stage 1 on the chair, stage 2 the face close up) ---------------
    Sprite* chair = nullptr;
    Sprite* faceBackdrop = nullptr;
    Sprite* body = nullptr;
    Sprite* eyeLash = nullptr;
    Sprite* eye = nullptr;
    Sprite* eyeBlink = nullptr;
    Sprite* hair = nullptr;  // the third patient only
    Sprite* injury = nullptr;
    Sprite* lip = nullptr;
    Sprite* eyeBrow = nullptr;

    // --- the flap and the wound under it (stage 2) ---------------------------------------
    Sprite* cream = nullptr;
    Sprite* flapBed = nullptr;
    Sprite* skinFlap = nullptr;
    Sprite* woundCut = nullptr;
    Sprite* woundMark = nullptr;
    Sprite* flapMark = nullptr;
    Sprite* woundStitches[kStitchSlots] = {};
    Sprite* flapStitches[kStitchSlots] = {};

    // --- tray icons and tools (stage 2) ------------------------------------------------------
    Sprite* pluckerIcon = nullptr;
    Sprite* tweezersIcon = nullptr;
    Sprite* needleIcon = nullptr;
    Sprite* laserIcon = nullptr;
    Sprite* pluckerTool = nullptr;
    Sprite* tweezersTool = nullptr;
    Sprite* woundPiece = nullptr;
    Sprite* tweezersFront = nullptr;
    Sprite* needleTool = nullptr;
    Sprite* laserTool = nullptr;

protected:
    void buildStage(int stage) override;
    std::string backgroundImage() const override { return "ZEL_110620_S1BG.png"; }

private:
    std::string patient(const char* pattern) const;
    // This patient's row of a table of the three.
    static const Spots& ofPatient(const Spots (&byPatient)[3]);

    // --- stage 1 ---------------------------------------------------------------------------
    void buildExamination();

    // --- stage 2 ---------------------------------------------------------------------------
    void buildRepair();
    void buildFace();
    void buildFlap();
    void buildRepairTools();
    void setRepairSteps();
    // A tool that, dropped on its target, runs along its path by itself.
    step::Step traced(Sprite* icon, Sprite* tool, engine::Vec2 probe, engine::Node* target,
                      step::Spot hintTo, const kit::Path& path, std::function<void()> onArrive,
                      std::function<void()> onHome);
    std::vector<step::Step> flapSteps();
    std::vector<step::Step> woundSteps();
    void tweezersIn();
    void healUnderTheClock();
};

// Surgery 6: a broken nose. Stage 1 is the check-up on the chair ending with
// an X-ray of the nose, stage 2 the wound care and cut in close-up, stage 3
// the bone set and glued while a clock turns and a nose plate fitted, stage 4
// six stitches and a bandage, stage 5 the healed patient.
//
// Two patients: CHAR_NO 1 is Surgery 5's first patient, every other value
// (3 too, when level 5's third patient goes on through Next) Surgery 1's
// first patient with hair. The chair stages name their images outright; the
// close-ups format theirs with CHAR_NO.
#pragma once

#include "surgery/SharedNodes.hpp"
#include "surgery/SurgeryLayer.hpp"

class Surgery6 : public SurgeryLayer, public SharedNodes {
public:
    Surgery6();
    static std::unique_ptr<engine::Scene> createScene();

    using Sprite = engine::Sprite;
    using Bar = engine::ProgressTimer;

    static constexpr int kStitches = 6;

    // --- the patient on the chair (stages 1 and 5) -----------------------------------
    Sprite* chair = nullptr;
    Sprite* body = nullptr;
    Sprite* eyeLash = nullptr;
    Sprite* eye = nullptr;       // the first patient's eyes
    Sprite* eyeWhite = nullptr;  // the second patient's eyes: whites and eyeball
    Sprite* eyeBall = nullptr;
    Sprite* eyeBlink = nullptr;
    Sprite* injury = nullptr;
    Sprite* hair = nullptr;
    Sprite* lip = nullptr;
    Sprite* eyeBrow = nullptr;

    // --- the nose in close-up (stages 2 and 4) ------------------------------------------
    Sprite* noseView = nullptr;
    Sprite* noseInjury = nullptr;
    Sprite* cream = nullptr;
    Bar* markLine = nullptr;
    Bar* noseCut = nullptr;
    Sprite* noseCutEdge = nullptr;
    Sprite* iceBagIcon = nullptr;
    Sprite* iceBagTool = nullptr;

    // --- the nose bone (stage 3) -----------------------------------------------------------
    Sprite* boneCrack = nullptr;
    Sprite* noseBone = nullptr;
    Sprite* glueCoat = nullptr;
    Sprite* tubeIcon = nullptr;
    Sprite* plateIcon = nullptr;
    Sprite* tubeTool = nullptr;
    Sprite* tubeSqueeze = nullptr;
    Sprite* plateTool = nullptr;

    // --- stitches and bandage (stage 4) ------------------------------------------------------
    Sprite* noseStitches[kStitches] = {};
    Sprite* needleIcon = nullptr;
    Sprite* needleTool = nullptr;
    Sprite* bandageIcon = nullptr;
    Sprite* bandageTool = nullptr;

    // CHAR_NO 1; any other value is the second patient.
    static bool firstPatient();

protected:
    void buildStage(int stage) override;
    std::string backgroundImage() const override;

private:
    // The patient on the chair, in its drawing order; hurt: with the injury
    // and the sad mouth, else healed and smiling.
    void buildPatient(bool hurt);

    // --- stage 1 ---------------------------------------------------------------------------
    void buildCheckUp();

    // --- stage 2 ---------------------------------------------------------------------------
    void buildNoseCare();
    void buildNoseCareTools();
    void setNoseCareSteps();

    // --- stage 3 ---------------------------------------------------------------------------
    void buildBone();
    void boneTapped();
    void tubeIn();
    void glueSets();
    void plateIn();

    // --- stage 4 ---------------------------------------------------------------------------
    void buildStitches();
    void bandageIn();

    // --- stage 5 ---------------------------------------------------------------------------
    void buildResult();
};

// Surgery 4: a patient with a dirty face. Stage 1 is the examination on the
// chair; stage 2 the face in close-up: a mask brushed on that dries under the
// healing clock, a wet towel that wipes it off, an injection filled in its
// pop-up, and a second turn of the clock while the spots fade, after which
// the level is complete.
#pragma once

#include "surgery/SharedNodes.hpp"
#include "surgery/SurgeryLayer.hpp"

class Surgery4 : public SurgeryLayer, public SharedNodes {
public:
    Surgery4();
    static std::unique_ptr<engine::Scene> createScene();

    using Sprite = engine::Sprite;
    static constexpr int kSpots = 25;

    // --- the patient (both stages) ----------------------------------------------------
    Sprite* chair = nullptr;
    Sprite* body = nullptr;
    Sprite* eyeLash = nullptr;
    Sprite* eyeWhite = nullptr;
    Sprite* eye = nullptr;
    Sprite* eyeBlink = nullptr;
    Sprite* injury = nullptr;
    Sprite* lip = nullptr;
    Sprite* eyeBrow = nullptr;
    Sprite* hair = nullptr;

    // --- the face treatment (stage 2) -----------------------------------------------------
    Sprite* dustLayer2 = nullptr;  // fades as the mask is brushed on
    Sprite* dustLayer1 = nullptr;  // fades with the spots at the end
    Sprite* faceMask = nullptr;
    Sprite* spots[kSpots] = {};
    Sprite* creamBowlIcon = nullptr;
    Sprite* brushIcon = nullptr;
    Sprite* brushShadow = nullptr;
    Sprite* bowl = nullptr;
    Sprite* bowlInnerBack = nullptr;
    Sprite* bowlInnerFront = nullptr;
    Sprite* bowlFront = nullptr;
    Sprite* towel = nullptr;  // inside the bowl: positions in the bowl's space
    Sprite* brushTool = nullptr;
    Sprite* towelTool = nullptr;

protected:
    void buildStage(int stage) override;
    std::string backgroundImage() const override;

private:
    // CHAR_NO 1 is the patient drawn for this surgery, 2 Surgery 1's second one.
    bool ownPatient() const;
    std::string patient(const char* pattern) const;

    // --- stage 1 -----------------------------------------------------------------------------
    void buildExamination();

    // --- stage 2 -----------------------------------------------------------------------------
    void buildFace();
    void buildFaceTools();
    void setFaceSteps();
    void maskOn();
    void towelWet();
    void maskOff();
    void spotsHeal();
};

// Surgery 1: a patient with an injured eye. Stage 1 is the check-up on the
// chair, stages 2 and 3 the same eye operation in close-up (stage 3 on the
// other eye, drawn mirrored), stage 4 the healed patient.
#pragma once

#include "surgery/SharedNodes.hpp"
#include "surgery/SurgeryLayer.hpp"

struct EyeLayout;

class Surgery1 : public SurgeryLayer, public SharedNodes {
public:
    Surgery1();
    static std::unique_ptr<engine::Scene> createScene();

    using Sprite = engine::Sprite;
    using Bar = engine::ProgressTimer;

    // --- the patient (stages 1 and 4) ---------------------------------------------
    Sprite* chair = nullptr;
    Sprite* body = nullptr;
    Sprite* eyeLash = nullptr;
    Sprite* eyeWhite = nullptr;
    Sprite* injury = nullptr;
    Sprite* eyeBall = nullptr;  // also the close-up eyeball of stages 2 and 3
    Sprite* eyeBlink = nullptr;
    Sprite* eyeBrow = nullptr;
    Sprite* hair = nullptr;
    Sprite* lip = nullptr;

    // --- eye operation (stages 2 and 3) --------------------------------------------------
    Sprite* zoomGlass = nullptr;
    Sprite* swelling = nullptr;
    Bar* cutTop = nullptr;
    Bar* cutBottom = nullptr;
    Sprite* upperStitches[9] = {};
    Sprite* lowerStitches[9] = {};
    Sprite* needleIcon = nullptr;
    Sprite* laserIcon = nullptr;
    Sprite* pluckerIcon = nullptr;
    Sprite* plate = nullptr;
    Sprite* plateEyeBall = nullptr;
    Sprite* plateShadow = nullptr;
    Sprite* needleTool = nullptr;
    Sprite* laserTool = nullptr;
    Sprite* pluckerTool = nullptr;
    Sprite* pluckedEye = nullptr;  // the damaged eyeball in the tweezers' tips
    Sprite* eyeBallMove = nullptr;

protected:
    void buildStage(int stage) override;
    std::string backgroundImage() const override { return "ZEL_110620_S1BG.png"; }

private:
    std::string patient(const char* pattern) const;

    // --- stage 1 ---------------------------------------------------------------------------
    void buildCheckUp();
    void setCheckUpSteps();

    // --- stages 2 and 3 ---------------------------------------------------------------------
    void buildCloseUp();
    void buildCloseUpTools();
    void setCloseUpSteps();
    void knifeIn();
    void injectIn();
    void tweezersIn();
    void eyeBallIn();
    void tweezersOut();

    // --- stage 4 ------------------------------------------------------------------------------
    void buildResult();

    const EyeLayout* eye_ = nullptr;  // the close-up's coordinates
};

// Surgery 1: a patient with an injured eye. Stage 1 is the check-up on the
// chair, stages 2 and 3 the same eye operation in close-up (stage 3 on the
// other eye, drawn mirrored), stage 4 the healed patient.
#pragma once

#include "surgery/SurgeryLayer.hpp"

struct EyeLayout;

class Surgery1 : public SurgeryLayer {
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

    // --- check-up tools and read-outs (stage 1) ---------------------------------------
    Sprite* thermoIcon = nullptr;
    Sprite* stethoIcon = nullptr;
    Sprite* bpIcon = nullptr;
    Sprite* syringeIcon = nullptr;        // stages 1 to 3
    Sprite* filledSyringeIcon = nullptr;  // stages 1 to 3
    Sprite* glassIcon = nullptr;
    Sprite* thermoTool = nullptr;
    Sprite* stethoTool = nullptr;
    Sprite* syringeTool = nullptr;  // stages 1 to 3
    Sprite* glassTool = nullptr;
    Bar* thermoMeter = nullptr;
    Sprite* heartBoard = nullptr;
    Sprite* heartIcon = nullptr;
    Sprite* heartFrame = nullptr;
    Bar* heartTrace = nullptr;
    Sprite* dimmer = nullptr;
    Sprite* bpPopup = nullptr;
    Sprite* bpPanel = nullptr;
    Sprite* bpPopupBtnOn = nullptr;
    Sprite* bpPopupBtnOff = nullptr;
    Sprite* bpPulseLine = nullptr;
    engine::Label* bpPopupHigh = nullptr;
    engine::Label* bpPopupLow = nullptr;
    Sprite* bpPump = nullptr;
    Sprite* injPopup = nullptr;
    Sprite* injBottleShadow = nullptr;
    Sprite* injSyringeShadow = nullptr;
    Sprite* injBottleBack = nullptr;
    Sprite* injSyringe = nullptr;
    Sprite* injBottleLiquid = nullptr;
    Sprite* injBottleFront = nullptr;
    Sprite* dragBottle = nullptr;
    Sprite* dragBottleLiquid = nullptr;
    Sprite* dragSyringe = nullptr;

    // --- eye operation (stages 2 and 3) --------------------------------------------------
    Sprite* zoomGlass = nullptr;
    Sprite* swelling = nullptr;
    Bar* cutTop = nullptr;
    Bar* cutBottom = nullptr;
    Sprite* upperStitches[9] = {};
    Sprite* lowerStitches[9] = {};
    Sprite* knifeIcon = nullptr;
    Sprite* needleIcon = nullptr;
    Sprite* laserIcon = nullptr;
    Sprite* pluckerIcon = nullptr;
    Sprite* plate = nullptr;
    Sprite* plateEyeBall = nullptr;
    Sprite* plateShadow = nullptr;
    Sprite* knifeTool = nullptr;
    Sprite* needleTool = nullptr;
    Sprite* laserTool = nullptr;
    Sprite* pluckerTool = nullptr;
    Sprite* eyeBallMove = nullptr;

protected:
    void buildStage(int stage) override;
    std::string backgroundImage() const override { return "ZEL_110620_S1BG.png"; }

private:
    std::string patient(const char* pattern) const;
    void blink();

    // --- stage 1 ---------------------------------------------------------------------------
    void buildCheckUp();
    void buildCheckUpTools();
    void buildBloodPressurePopup();
    void buildInjectionPopup();
    void setCheckUpSteps();
    void thermometerIn();
    void stethoscopeIn();
    void openBloodPressure();
    void pumpIn();
    void startBloodPressure();
    void closeBloodPressure();
    void openInjection();
    void bottleIn();
    void syringeIn();
    void fillSyringe();
    void injectionIn();
    void magnifierIn();

    // --- stages 2 and 3 ---------------------------------------------------------------------
    void buildCloseUp();
    void buildCloseUpTools();
    void setCloseUpSteps();
    void knifeIn();
    void injectIn();
    void needleIn();
    void stitchTap();
    void stitchRowDone(bool upper);
    void laserRub(engine::Node* cut);
    void laserDone();
    void laserHint();
    void lowerStitchHint();
    void tweezersIn();
    void eyeBallIn();
    void tweezersOut();

    // --- stage 4 ------------------------------------------------------------------------------
    void buildResult();

    const EyeLayout* eye_ = nullptr;  // the close-up's coordinates
};

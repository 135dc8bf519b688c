// Surgery 2: a wound on the skin. Stage 1 is the check-up seen from the
// front, stage 2 the wound in close-up (ointment, cotton, marker, knife,
// magnifier), stage 3 the magnified wound cleared of dirt and germs, stage 4
// the cut stitched and covered, stage 5 the healed patient. There is one
// patient look: no image name depends on CHAR_NO.
#pragma once

#include "surgery/SharedNodes.hpp"
#include "surgery/SurgeryLayer.hpp"

#include <functional>

class Surgery2 : public SurgeryLayer, public SharedNodes {
public:
    Surgery2();
    static std::unique_ptr<engine::Scene> createScene();

    using Sprite = engine::Sprite;
    using Bar = engine::ProgressTimer;

    static constexpr int kDirt = 8;
    static constexpr int kGerms = 6;
    static constexpr int kStitches = 5;

    // --- the patient (stages 1 and 5) ---------------------------------------------
    Sprite* bodyShadow = nullptr;
    Sprite* body = nullptr;
    Sprite* eyeLash = nullptr;
    Sprite* eye = nullptr;
    Sprite* eyeBlink = nullptr;
    Sprite* lip = nullptr;
    Sprite* eyeBrow = nullptr;

    // --- the wound in close-up (stages 2 and 4) -------------------------------------
    Sprite* backgroundFront = nullptr;
    Sprite* redness = nullptr;
    Sprite* cream = nullptr;
    Bar* markLine = nullptr;
    Bar* bodyCut = nullptr;
    Sprite* cutStitches[kStitches] = {};
    Sprite* needleIcon = nullptr;
    Sprite* needleTool = nullptr;
    Sprite* bandageIcon = nullptr;
    Sprite* bandageTool = nullptr;

    // --- the magnified wound (stage 3) -----------------------------------------------
    Sprite* zoomGlass = nullptr;
    Sprite* dirt[kDirt] = {};
    Sprite* germs[kGerms] = {};
    Sprite* laserIcon = nullptr;
    Sprite* laserTool = nullptr;
    Sprite* dirtMachine = nullptr;

protected:
    void buildStage(int stage) override;
    std::string backgroundImage() const override;
    // The room and the close-ups are drawn for this fixed point, not for
    // whatever the device's visible size makes the centre.
    engine::Vec2 backgroundAt() const override { return kBackgroundAt; }

private:
    static constexpr engine::Vec2 kBackgroundAt{384, 512};

    // --- stages 1 and 5 ----------------------------------------------------------------------
    struct Patient {
        const char* shadow;
        const char* body;
        const char* lip;
        engine::Vec2 lidAt;
    };
    void buildPatient(const Patient& look);

    // --- stage 1 ---------------------------------------------------------------------------
    void buildCheckUp();
    void setCheckUpSteps();

    // --- stages 2 and 4 ----------------------------------------------------------------------
    void buildWoundCare();
    void setWoundCareSteps();
    void buildStitching();
    void setStitchingSteps();
    void bandageOn();

    // --- stage 3 ---------------------------------------------------------------------------------
    void buildMagnified();
    void setMagnifiedSteps();
    void dirtTaken(engine::Node* object);
    void germTaken(engine::Node* object);
    void sweptUp(engine::Node* tool, std::function<void()> home);

    // --- stage 5 ---------------------------------------------------------------------------------
    void buildResult();
};

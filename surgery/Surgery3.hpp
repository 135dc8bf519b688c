// Surgery 3: a wound at the eye. Stage 1 is the examination on the chair,
// stage 2 the close-up where two wound sites, an upper and a lower one, are
// numbed, cleaned, cut, drained, cut out, closed, stitched and lasered, and
// stage 3 the healed patient. Patient 1 is Surgery 1's first patient with
// this wound, patient 2 the patient drawn for this surgery.
#pragma once

#include "surgery/SharedNodes.hpp"
#include "surgery/SurgeryLayer.hpp"

namespace kit {
struct Part;
}

class Surgery3 : public SurgeryLayer, public SharedNodes {
public:
    Surgery3();
    static std::unique_ptr<engine::Scene> createScene();

    using Sprite = engine::Sprite;

    // --- the patient on the chair (stages 1 and 3) -------------------------------------
    Sprite* chair = nullptr;
    Sprite* body = nullptr;
    Sprite* eye = nullptr;
    Sprite* eyeLash = nullptr;
    Sprite* eyeWhite = nullptr;
    Sprite* eyeBlink = nullptr;
    Sprite* eyeBrow = nullptr;
    Sprite* hair = nullptr;
    Sprite* lip = nullptr;
    Sprite* injury = nullptr;  // also the bruise of the close-up

    // --- the close-up (stage 2) ----------------------------------------------------------
    Sprite* magnifiedEye = nullptr;
    Sprite* iodineStain = nullptr;
    Sprite* eyeCut1 = nullptr;
    Sprite* eyeCut2 = nullptr;
    Sprite* markLine1 = nullptr;
    Sprite* markLine2 = nullptr;
    Sprite* scarClosed1 = nullptr;
    Sprite* scarClosed2 = nullptr;
    Sprite* scarBack1 = nullptr;
    Sprite* scarBack2 = nullptr;
    Sprite* scarFront1 = nullptr;
    Sprite* scarFront2 = nullptr;
    Sprite* stitches1[5] = {};
    Sprite* stitches2[5] = {};
    Sprite* bloodDish = nullptr;
    Sprite* bloodDishFill = nullptr;
    Sprite* skinDish = nullptr;
    Sprite* dishSkin = nullptr;
    Sprite* iodineIcon = nullptr;
    Sprite* tweezersIcon = nullptr;
    Sprite* needleIcon = nullptr;
    Sprite* laserIcon = nullptr;
    Sprite* iodineTool = nullptr;
    Sprite* iodineToolFront = nullptr;
    Sprite* tweezersTool = nullptr;
    Sprite* needleTool = nullptr;
    Sprite* laserTool = nullptr;
    Sprite* woundPiece = nullptr;  // the cut-out skin held in the tweezers

protected:
    void buildStage(int stage) override;
    std::string backgroundImage() const override;

private:
    bool secondPatient() const;
    std::string lipImage(int shape) const;
    // The patient on the chair with `mark` over the eye: the wound, or the
    // closed lid once healed.
    void buildPatient(const kit::Part& mark, int lipShape);

    // --- stage 1 -----------------------------------------------------------------------
    void buildExamination();

    // --- stage 2 -----------------------------------------------------------------------
    // The node of the wound site being worked on (stitchIndex is the site
    // while steps 7 to 14 are played).
    Sprite* atSite(Sprite* first, Sprite* second) const {
        return stitchIndex == 2 ? second : first;
    }
    void buildCloseUp();
    void buildWoundSites();
    void buildCloseUpTools();
    void setCloseUpSteps();
    std::vector<step::Step> preparationSteps();
    std::vector<step::Step> siteSteps();
    std::vector<step::Step> closingSteps();
    void iodineIn();
    void knifeIn();
    void drainIn();
    void drainOut();
    void outlineIn();
    void cutIn();
    void skinLifted();
    void skinDropped();
    void woundClosed();

    // --- stage 3 -----------------------------------------------------------------------
    void buildResult();
};

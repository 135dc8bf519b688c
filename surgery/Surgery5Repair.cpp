// Surgery 5, stage 2: the nodes of the repair in close-up. The face, the
// flap and the wound with their marks and stitches, the tray icons and the
// tools, then the shared dimmer, injection pop-up and healing clock.
#include "app/Globals.hpp"
#include "surgery/Surgery5.hpp"
#include "surgery/kit/HealingClock.hpp"
#include "surgery/kit/Injection.hpp"
#include "surgery/kit/Stitches.hpp"
#include "surgery/kit/Treatment.hpp"
#include "toolkit/GeneratorClass2.hpp"

using namespace engine;

namespace {

// On the face close up.
constexpr Surgery5::Spots kFaceSpots[] = {
    {Vec2{455, 622}, {375, 736}},
    {Vec2{458, 617}, {372, 740}},
    {std::nullopt, {381, 734}},
};

// The flap, its bed and the wound share one spot on the cheek.
constexpr Vec2 kFlapSpot{464, 630};

constexpr Vec2 kWoundStitchSpots[Surgery5::kWoundStitches] = {
    {470, 655}, {476, 642}, {481, 631}, {486, 619}, {487, 605}, {477, 600},
    {466, 595}, {439, 625}, {446, 634}, {455, 642}, {463, 652},
};
constexpr Vec2 kFlapStitchSpots[Surgery5::kFlapStitches] = {
    {505, 682}, {505, 664}, {504, 646}, {502, 631}, {500, 615}, {494, 598}, {485, 582}, {473, 570},
};

Sprite* faded(Sprite* s) {
    s->setOpacity(0);
    return s;
}

}  // namespace

void Surgery5::buildRepair() {
    buildFace();
    buildFlap();
    buildRepairTools();
    const kit::Kit k = kit::of(*this);
    kit::buildDimmer(k);
    kit::buildInjectionPopup(k);
    kit::buildClock(k);
    setRepairSteps();
    openWithIcon(syringeIcon);
}

void Surgery5::buildFace() {
    const Spots& at = ofPatient(kFaceSpots);
    kit::buildParts(*this,
                    {
                        {&faceBackdrop, "faceBackdrop", patient("ZEL_110620_S5C%iBG.png")},
                        {&body, "body", patient("ZEL_110620_S5ZC%iBody.png")},
                        {&eyeLash, "eyeLash", patient("ZEL_110620_S5ZC%iEyeLash.png")},
                        {&eye, "eye", patient("ZEL_110620_S5ZC%iEye.png")},
                        {&eyeBlink, "eyeBlink", patient("ZEL_110620_S5ZC%iEyeBlink.png"), at.blink},
                    });
    if (CHAR_NO == 3) {
        hair = sprite("hair", patient("ZEL_110620_S5ZC%iHair.png"), centre());
    }
    kit::buildParts(*this,
                    {
                        {&injury, "injury", patient("ZEL_110620_S5ZC%iInjury.png"), at.injury},
                        {&lip, "lip", patient("ZEL_110620_S5ZC%iLip4.png")},
                        {&eyeBrow, "eyeBrow", patient("ZEL_110620_S5ZC%iEyeBrow1.png")},
                    });
    // Close up only the lid blinks; the lashes stay.
    kit::blink(eyeBlink);
}

void Surgery5::buildFlap() {
    cream = sprite("cream", "ZEL_110620_S5OintCream.png", {463, 642});
    cream->setScale(0.1f);
    cream->setVisible(false);
    // The bed, the wound and its second look are drawn for one patient and
    // serve all three.
    flapBed = faded(sprite("flapBed", "ZEL_110620_S5ZC1SkinBack.png", kFlapSpot));
    skinFlap = faded(sprite("skinFlap", patient("ZEL_110620_S5ZC%iSkinCutAn1.png"), {465, 635}));
    woundCut = faded(sprite("woundCut", "ZEL_110620_S5ZC1SkinCut2.png", kFlapSpot));
    woundMark = faded(sprite("woundMark", "ZEL_110620_S5SkinCutMark.png", kFlapSpot));
    flapMark = faded(sprite("flapMark", "ZEL_110620_S5SkinBackMark.png", kFlapSpot));
    // All the wound's stitches first, then all the flap's.
    for (int i = 0; i < kStitchSlots; ++i) {
        const Vec2 at = i < kWoundStitches ? kWoundStitchSpots[i] : kOffScreen;
        woundStitches[i] =
            kit::buildStitch(*this, format("woundStitches[%d]", i), "ZEL_110620_S5Stich1.png", at,
                             {0, 0}, kit::Grow::Up, i < 4 ? 0.0f : -95.0f);
    }
    for (int i = 0; i < kStitchSlots; ++i) {
        const Vec2 at = i < kFlapStitches ? kFlapStitchSpots[i] : kOffScreen;
        flapStitches[i] =
            kit::buildStitch(*this, format("flapStitches[%d]", i), "ZEL_110620_S5Stich1.png", at,
                             {0, 0}, kit::Grow::Up, 30);
    }
}

void Surgery5::buildRepairTools() {
    const kit::Kit k = kit::of(*this);
    kit::buildSyringeIcons(k);
    kit::buildWoundCareIcons(k);
    pluckerIcon = sprite("pluckerIcon", "ZEL_110620_S1ZPluckerP.png", kOffScreen, 1);
    tweezersIcon = sprite("tweezersIcon", "ZEL_110620_S3TwizzerP.png", kOffScreen, 1);
    needleIcon = sprite("needleIcon", "ZEL_110620_S1ZNiddleP.png", kOffScreen, 1);
    laserIcon = sprite("laserIcon", "ZEL_110620_S1ZLazzerP.png", kOffScreen, 1);

    kit::buildSyringeTool(k, "ZEL_110620_S5InjUAn1.png", 35);
    kit::buildWoundCareTools(k, {.ointment = "ZEL_110620_S5OintmentU.png",
                                 .squeeze = "ZEL_110620_S5OintmentInU.png",
                                 .cotton = "ZEL_110620_S5CottonU.png",
                                 .marker = "ZEL_110620_S5MarkerU.png",
                                 .knife = "ZEL_110620_S5KnifeU.png"});
    pluckerTool = sprite("pluckerTool", "ZEL_110620_S1ZPluckerU.png", kOffScreen, 1);
    pluckerTool->setScale(0.5f);
    tweezersTool = sprite("tweezersTool", "ZEL_110620_S5TwizzerUB.png", kOffScreen, 5);
    tweezersTool->setRotation(-45);
    // The piece cut out hangs between the two arms once it is taken.
    woundPiece = sprite(tweezersTool, "woundPiece", "ZEL_110620_S5ZC1SkinCut2.png", {40, 10}, 4);
    woundPiece->setVisible(false);
    tweezersFront = sprite(tweezersTool, "tweezersFront", "ZEL_110620_S5TwizzerUF.png",
                           Gen.GetCenter(tweezersTool), 5);
    needleTool = sprite("needleTool", "ZEL_110620_S5NiddleU.png", kOffScreen, 1);
    // The needle hangs from its point, which rests on the stitch it sews.
    needleTool->setAnchorPoint({0.5f, 1.0f});
    laserTool = sprite("laserTool", "ZEL_110620_S5LazzerU.png", kOffScreen, 1);
}

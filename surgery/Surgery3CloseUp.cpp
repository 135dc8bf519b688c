// Surgery 3, stage 2: the nodes of the close-up. The eye region in a big
// magnifier with its bruise, the iodine stain, the two wound sites (the
// incision, the marked outline, the skin cut out over its wound bed, the
// closed wound and its five stitches each), the dishes and the tools.
#include "app/Globals.hpp"
#include "surgery/Surgery3.hpp"
#include "surgery/kit/Injection.hpp"
#include "surgery/kit/Stitches.hpp"
#include "toolkit/GeneratorClass2.hpp"

using namespace engine;

namespace {

// The outline, the closed wound, the wound bed and the skin of one site share this point, so they
// lie exactly over each other and can replace one another without a jump. Moving a site means
// moving its stitches too, since those have their own table.
constexpr Vec2 kSite1{355, 775};
constexpr Vec2 kSite2{343, 480};
// Each stitch grows upwards from its lower-left corner across the closed wound.
constexpr Vec2 kStitches1[5] = {{439, 725}, {408, 740}, {370, 752}, {329, 760}, {287, 757}};
// The upper row runs from right to left (x 439 down to 287), this one from left to right (249 up
// to 380). The index sets which stitch is which, so reordering a table changes that order.
constexpr Vec2 kStitches2[5] = {{249, 465}, {275, 452}, {311, 445}, {345, 443}, {380, 447}};

}  // namespace

// CHAR_NO goes straight into the image names: patient 2 gets ZEL_110620_S3C2MGlassEye.png. Each
// patient number in use therefore needs its own eye and bruise image.
void Surgery3::buildCloseUp() {
    magnifiedEye =
        sprite("magnifiedEye", format("ZEL_110620_S3C%iMGlassEye.png", CHAR_NO), {495, 370});
    injury = sprite("injury", format("ZEL_110620_S3C%iEyeInjury.png", CHAR_NO), {350, 628});
    if (secondPatient()) {
        // Only x changes, from 350 to 367; the height of 628 holds for both patients.
        injury->setPositionX(367);
    }
    iodineStain = sprite("iodineStain", "ZEL_110620_S3IodinOn.png", {365, 715}, 1);
    iodineStain->setScale(0.1f);
    iodineStain->setVisible(false);
    // The node members are null until these two builders fill them, so both run before the steps
    // and the opening icon that use them.
    buildWoundSites();
    buildCloseUpTools();
    setCloseUpSteps();
    openWithIcon(syringeIcon);
}

void Surgery3::buildWoundSites() {
    // These nodes stay visible but fully transparent: they appear by raising the opacity, and
    // setVisible(true) alone would show nothing.
    auto faded = [this](const char* name, const char* file, Vec2 at) {
        Sprite* s = sprite(name, file, at);
        s->setOpacity(0);
        return s;
    };
    eyeCut1 = faded("eyeCut1", "ZEL_110620_S3EyeCut1.png", {207, 712});
    eyeCut2 = faded("eyeCut2", "ZEL_110620_S3EyeCut2.png", {178, 578});
    markLine1 = faded("markLine1", "ZEL_110620_S3MarkLine1.png", kSite1);
    markLine2 = faded("markLine2", "ZEL_110620_S3MarkLine2.png", kSite2);
    scarClosed1 = sprite("scarClosed1", "ZEL_110620_S3Eye1ScarF1.png", kSite1);
    // The closed wound is hidden the other way, by visibility with its opacity left full, so
    // switching it visible shows it at once.
    scarClosed1->setVisible(false);
    scarClosed2 = sprite("scarClosed2", "ZEL_110620_S3Eye2ScarF1.png", kSite2);
    scarClosed2->setVisible(false);
    scarBack1 = faded("scarBack1", "ZEL_110620_S3Eye1ScarB.png", kSite1);
    scarBack2 = faded("scarBack2", "ZEL_110620_S3Eye2ScarB.png", kSite2);
    scarFront1 = faded("scarFront1", "ZEL_110620_S3Eye1ScarF.png", kSite1);
    scarFront2 = faded("scarFront2", "ZEL_110620_S3Eye2ScarF.png", kSite2);
    // The 5 must match the stitch arrays in the class and both position tables; a larger count
    // would run past their ends.
    for (int i = 0; i < 5; ++i) {
        stitches1[i] = kit::buildStitch(*this, format("stitches1[%d]", i), "ZEL_110620_S3Stich.png",
                                        kStitches1[i], {0, 0}, kit::Grow::Up);
        stitches2[i] = kit::buildStitch(*this, format("stitches2[%d]", i), "ZEL_110620_S3Stich.png",
                                        kStitches2[i], {0, 0}, kit::Grow::Up);
    }
}

// Icons and tools wait at kOffScreen. Parts that belong to one are its children, placed in the
// parent's own coordinates, so they travel with it and need no moves of their own.
void Surgery3::buildCloseUpTools() {
    const kit::Kit k = kit::of(*this);
    bloodDish = sprite("bloodDish", "ZEL_110620_S3BloodPlate.png", kOffScreen, 1);
    bloodDishFill = sprite(bloodDish, "bloodDishFill", "ZEL_110620_S3BloodPlateIn.png",
                           Gen.GetCenter(bloodDish));
    // Scale 0 makes the dish look empty although its filling is already in place and visible.
    bloodDishFill->setScale(0);
    skinDish = sprite("skinDish", "ZEL_110620_S3EyeSkinPlate.png", kOffScreen, 1);
    dishSkin = sprite(skinDish, "dishSkin", "ZEL_110620_S3EyeSkin.png", {176, 115});
    dishSkin->setVisible(false);

    kit::buildSyringeIcons(k);
    iodineIcon = sprite("iodineIcon", "ZEL_110620_S3IodinBtl.png", kOffScreen, 1);
    cottonIcon = sprite("cottonIcon", "ZEL_110620_S2CottonBckP.png", kOffScreen, 1);
    cottonBall =
        sprite(cottonIcon, "cottonBall", "ZEL_110620_S2CottonP.png", Gen.GetCenter(cottonIcon));
    markerIcon = sprite("markerIcon", "ZEL_110620_S2MarkerP.png", kOffScreen, 1);
    knifeIcon = sprite("knifeIcon", "ZEL_110620_S1ZKnifeP.png", kOffScreen, 1);
    tweezersIcon = sprite("tweezersIcon", "ZEL_110620_S3TwizzerP.png", kOffScreen, 1);
    needleIcon = sprite("needleIcon", "ZEL_110620_S1ZNiddleP.png", kOffScreen, 1);
    laserIcon = sprite("laserIcon", "ZEL_110620_S1ZLazzerP.png", kOffScreen, 1);

    kit::buildSyringeTool(k, "ZEL_110620_S1InjUAn1.png", -135);
    iodineTool = sprite("iodineTool", "ZEL_110620_S3IodinBtlBU.png", kOffScreen, 5);
    iodineToolFront = sprite(iodineTool, "iodineToolFront", "ZEL_110620_S3IodinBtlFU.png",
                             Gen.GetCenter(iodineTool), 5);
    cottonTool = sprite("cottonTool", "ZEL_110620_S2CottonU.png", kOffScreen, 5);
    markerTool = sprite("markerTool", "ZEL_110620_S2MarkerU.png", kOffScreen, 5);
    markerTool->setRotation(-45);
    knifeTool = sprite("knifeTool", "ZEL_110620_S1ZKnifeU.png", kOffScreen, 5);
    knifeTool->setRotation(-45);
    tweezersTool = sprite("tweezersTool", "ZEL_110620_S3TwizzerU1.png", kOffScreen, 5);
    needleTool = sprite("needleTool", "ZEL_110620_S1ZNiddleU.png", kOffScreen, 1);
    // With the anchor at the middle of the top edge, the needle's position means that point, and
    // it would also turn about it.
    needleTool->setAnchorPoint({0.5f, 1.0f});
    laserTool = sprite("laserTool", "ZEL_110620_S1ZLezzerU.png", kOffScreen, 1);
    // The cut-out skin hangs from the tweezers' tips, behind them.
    woundPiece = sprite(tweezersTool, "woundPiece", "ZEL_110620_S3Eye1ScarF.png", {40, 10}, -5);
    woundPiece->setVisible(false);

    kit::buildDimmer(k);
    kit::buildInjectionPopup(k);
}

// Surgery 4, stage 2: the face in close-up. The brush lays the mask on while
// the thick dirt goes; the mask dries under the healing clock; the towel is
// dipped in its bowl and wipes the mask off; the injection is filled in its
// pop-up and given, the spots flare up and fade with the last dirt during a
// second turn of the clock, and the patient smiles as the level ends.
//
// There is no step 3 in this stage: the pop-up's steps are 4 to 7 and the
// injection 8, so nothing here counts steps by their place in the table.
#include "app/Globals.hpp"
#include "surgery/Surgery4.hpp"
#include "surgery/kit/HealingClock.hpp"
#include "surgery/kit/Injection.hpp"
#include "toolkit/GeneratorClass2.hpp"

using namespace engine;
using step::Kind;

namespace {

constexpr Vec2 kCreamBowlAt{250, 150};
constexpr Vec2 kBrushAt{415, 185};
constexpr Vec2 kBowlAt{250, 150};
constexpr Vec2 kTowelBesideBowl{430, 70};  // in the bowl's space
constexpr Vec2 kTowelInBowl{164, 185};     // the bowl's centre, in its space
constexpr Vec2 kTowelDown{0, -75};
constexpr Vec2 kTowelUp{0, 75};
// The empty syringe stands left of the tray point, where its tap hint still
// falls on it.
constexpr Vec2 kSyringeAt{300, 100};

// Where the spots come up on the second patient; the first one's face sits
// 25 higher.
constexpr Vec2 kSpotsAt[Surgery4::kSpots] = {
    {377, 770}, {390, 816}, {370, 842}, {402, 865}, {434, 813}, {310, 815}, {355, 791},
    {263, 684}, {318, 678}, {285, 653}, {314, 638}, {271, 607}, {315, 551}, {373, 529},
    {419, 552}, {430, 685}, {506, 687}, {457, 646}, {487, 648}, {485, 604}, {461, 565},
    {377, 555}, {293, 588}, {435, 850}, {474, 810}};
constexpr Vec2 kFirstPatientSpotsBy{0, 25};

}  // namespace

void Surgery4::buildFace() {
    const bool own = ownPatient();
    const Vec2 faceAt = own ? Vec2{373, 739} : Vec2{378, 707};
    kit::buildParts(*this,
                    {
                        {&body, "body", patient("ZEL_110620_S4ZChar%iBody.png")},
                        {&eye, "eye", patient("ZEL_110620_S4ZChar%iEye.png")},
                        {&eyeLash, "eyeLash", patient("ZEL_110620_S4ZChar%iEyeLash.png")},
                        {&eyeBlink, "eyeBlink", patient("ZEL_110620_S4ZChar%iEyeBlink.png"),
                         own ? Vec2{374, 734} : Vec2{379, 729}},
                        {&lip, "lip", patient("ZEL_110620_S4ZChar%iLip4.png")},
                        {&eyeBrow, "eyeBrow", patient("ZEL_110620_S4ZChar%iEyeBrow1.png")},
                        {&dustLayer2, "dustLayer2", patient("ZEL_110620_S4ZChar%iDust2.png"),
                         own ? Vec2{384, 535} : Vec2{378, 707}},
                        {&dustLayer1, "dustLayer1", patient("ZEL_110620_S4ZChar%iDust1.png"),
                         own ? Vec2{384, 512} : Vec2{378, 707}},
                        {&faceMask, "faceMask", patient("ZEL_110620_S4ZChar%iMask.png"), faceAt},
                        {&hair, "hair", patient("ZEL_110620_S4ZChar%iHair.png")},
                    });
    faceMask->setOpacity(0);
    kit::blink(eyeBlink, eyeLash);
    for (int i = 0; i < kSpots; ++i) {
        const Vec2 at = kSpotsAt[i] + (own ? kFirstPatientSpotsBy : Vec2{});
        spots[i] = sprite(format("spots[%d]", i).c_str(), "ZEL_110620_S4Dot.png", at);
        spots[i]->setOpacity(0);
    }
    buildFaceTools();
    setFaceSteps();
    openWith([this] {
        progressIn(0);
        // The cream bowl only stands beside the brush: it is never picked up.
        enterTray(creamBowlIcon, 0, kCreamBowlAt);
        enterTray(brushIcon, 0, kBrushAt);
        scheduleSetAllTouch(0.5f);
    });
}

void Surgery4::buildFaceTools() {
    const kit::Kit k = kit::of(*this);
    creamBowlIcon = sprite("creamBowlIcon", "ZEL_110620_S4CreamBowlP.png", kOffScreen, 1);
    brushIcon = sprite("brushIcon", "ZEL_110620_S4BrushP.png", kOffScreen, 1);
    brushShadow = sprite(brushIcon, "brushShadow", "ZEL_110620_S4BrushShdP.png",
                         Gen.GetCenter(brushIcon), -1);
    // The bowl's back, the water behind and in front of the towel, and the
    // bowl's front rim, all drawn over one another at its centre.
    bowl = sprite("bowl", "ZEL_110620_S4BowlB.png", kOffScreen, 1);
    const Vec2 inBowl = Gen.GetCenter(bowl);
    bowlInnerBack = sprite(bowl, "bowlInnerBack", "ZEL_110620_S4BowlInB.png", inBowl, 1);
    bowlInnerFront = sprite(bowl, "bowlInnerFront", "ZEL_110620_S4BowlInF.png", inBowl, 1);
    bowlFront = sprite(bowl, "bowlFront", "ZEL_110620_S4BowlF.png", inBowl, 1);
    towel = sprite(bowl, "towel", "ZEL_110620_S4TowelP.png", kTowelBesideBowl, 1);
    kit::buildSyringeIcons(k);
    kit::buildSyringeTool(k, "ZEL_110620_S4InjUAn1.png");
    brushTool = sprite("brushTool", "ZEL_110620_S4BrushU.png", kOffScreen, 5);
    towelTool = sprite("towelTool", "ZEL_110620_S4TowelU.png", kOffScreen, 5);
    kit::buildDimmer(k);
    kit::buildClock(k);
    kit::buildInjectionPopup(k);
}

void Surgery4::setFaceSteps() {
    using step::Move;
    using S = Surgery4;
    const kit::Kit k = kit::of(*this);
    std::vector<step::Step> popup = kit::injectionPopupSteps(k);
    popup.front().number = 4;
    const kit::Wince wince{.lip = lip,
                           .lipHurt = patient("ZEL_110620_S4ZChar%iLip1.png"),
                           .lipCalm = patient("ZEL_110620_S4ZChar%iLip4.png"),
                           .brow = eyeBrow,
                           .browHurt = patient("ZEL_110620_S4ZChar%iEyeBrow2.png"),
                           .browCalm = patient("ZEL_110620_S4ZChar%iEyeBrow1.png")};
    setSteps(kit::table(
        // The mask comes as the thick dirt goes: 125 moves bring it to 250.
        step::Step{.kind = Kind::Rub,
                   .tool = brushIcon,
                   .held = brushTool,
                   .heldAt = {0, 75},
                   .probeAt = {0, 175},
                   .target = faceMask,
                   .rub = {.opacityStep = 2,
                           .progressStep = 0.8f,
                           .alsoFade = {{dustLayer2, -2}},
                           .until = step::opacityAbove(249)},
                   .hint = Move{brushIcon, faceMask},
                   .onHit = &S::maskOn},
        // The towel beside the bowl is tapped where the bowl draws it.
        step::Step{.kind = Kind::Tap,
                   .target = towel,
                   .hint = step::Tap{towel},
                   .hintOn = bowl,
                   .onHit = &S::towelWet},
        // From 250 down below 6: 123 moves, the bar ending near 98 %.
        step::Step{.kind = Kind::Rub,
                   .tool = towel,
                   .held = towelTool,
                   .target = faceMask,
                   .rub = {.opacityStep = -2, .progressStep = 0.8f, .until = step::opacityBelow(6)},
                   .hint = Move{bowl, faceMask},
                   .onHit = &S::maskOff},
        std::move(popup),
        kit::injectionStep(k, {.probe = {0, 200},
                               .target = Rect{415, 600, 100, 100},
                               .hintTo = {465, 650},
                               // It stops with its needle a little above the cheek.
                               .rest = {480, 575},
                               .frames = "ZEL_110620_S4InjUAn%i.png",
                               .lastFrame = 3,
                               .burst = {465, 650},
                               .wince = wince,
                               .alsoWhenIn =
                                   [this] {
                                       for (Sprite* spot : spots) {
                                           spot->run(fadeIn(2));
                                       }
                                   },
                               .thenBack = [this] { spotsHeal(); }})));
}

void Surgery4::maskOn() {
    stopRubSound();
    dustLayer2->setOpacity(0);
    brushTool->run(seq(moveTo(0.5, toolHome), place(kOffScreen), call([this] {
                           brushIcon->setVisible(true);
                           Gen.ObjExitEffect(brushIcon, 4, 0.5f, 0.5f, true);
                           progressOut(0);
                           success(faceMask->position());
                           Gen.ObjExitEffect(creamBowlIcon, 4, 0.5f, 0.5f, true);
                       }),
                       // The mask dries while the clock turns.
                       delay(1), call([this] { kit::runHealingClock(kit::of(*this)); }),
                       delay(kit::kHealingSeconds), call([this] {
                           progressIn(0, true);
                           enterTray(bowl, 0, kBowlAt);
                           scheduleSetAllTouch(0.5f);
                       })));
}

void Surgery4::towelWet() {
    towel->setTexture("ZEL_110620_S4BowlTowel1.png");
    towel->run(seq(moveTo(1, kTowelInBowl), call([this] {
                       // The water and the bowl's rim now draw over the towel.
                       bowlInnerFront->setLocalZOrder(4);
                       bowlFront->setLocalZOrder(5);
                       success(bowl->position());
                       towel->setTexture("ZEL_110620_S4BowlTowel2.png");
                       scheduleSetAllTouch(2);
                   }),
                   // It dips under the water and comes up again as input opens.
                   moveBy(1, kTowelDown), moveBy(1, kTowelUp)));
}

void Surgery4::maskOff() {
    stopRubSound();
    towelTool->run(seq(moveTo(0.5, toolHome), place(kOffScreen), call([this] {
                           towel->setVisible(true);
                           progressOut(0);
                           success(faceMask->position());
                           handOver(bowl, 0.5f, syringeIcon, 1, 1.5f, kSyringeAt);
                       })));
}

// The syringe is back: the empty one's icon leaves, and after a second the
// spots and the last dirt fade while the clock turns again. The level ends
// by itself; input stays closed.
void Surgery4::spotsHeal() {
    syringeIcon->setVisible(true);
    Gen.ObjExitEffect(syringeIcon, 4, 0.5f, 0.5f, true);
    run(seq(delay(1), call([this] {
                for (Sprite* spot : spots) {
                    spot->run(fadeOut(kit::kHealingSeconds));
                }
                dustLayer1->run(fadeOut(kit::kHealingSeconds));
                kit::runHealingClock(kit::of(*this));
            }),
            delay(kit::kHealingSeconds), call([this] {
                lip->setTexture(patient("ZEL_110620_S4ZChar%iLip3.png"));
                startLevelComplete();
            })));
}

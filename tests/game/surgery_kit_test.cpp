// The surgery kit on a small surgery built from its pieces: a check-up with
// the thermometer, the stethoscope, the hand-held meter and the injection
// pop-up; a close-up with a hint drawn on a bowl, the healing clock, a cotton
// rub, a line traced by a marker and a line of stitches. Driven as a player
// would, through touches and time.
#include "automation/Dump.hpp"
#include "surgery/SharedNodes.hpp"
#include "surgery/kit/BloodPressure.hpp"
#include "surgery/kit/CheckUp.hpp"
#include "surgery/kit/Examination.hpp"
#include "surgery/kit/HealingClock.hpp"
#include "surgery/kit/Injection.hpp"
#include "surgery/kit/Stitches.hpp"
#include "surgery/kit/Treatment.hpp"
#include "tests/game/surgery_fixture.hpp"

#include <algorithm>

namespace surgerytest {
namespace {

using engine::Node;
using engine::Rect;
using engine::Sprite;

// A surgery of three stages, where buildStage picks the builder by number and a number outside 1
// to 3 builds nothing. The nodes stay public so that a test can compare them with what the player
// would see.
class KitSurgery : public SurgeryLayer, public SharedNodes {
public:
    KitSurgery() : SurgeryLayer("KitSurgery", &KitSurgery::createScene) {}
    static std::unique_ptr<engine::Scene> createScene() { return createSurgeryScene<KitSurgery>(); }

    // These pointers are null until the stage that uses them is built: lip by stages 1 and 3,
    // eyeBrow by stage 1, the rest by stage 2. Open the right stage before reading one.
    Sprite* lip = nullptr;
    Sprite* eyeBrow = nullptr;
    Sprite* bowl = nullptr;
    Sprite* towel = nullptr;
    Sprite* cream = nullptr;
    Sprite* cottonIcon = nullptr;
    Sprite* cottonBall = nullptr;
    Sprite* cottonTool = nullptr;
    engine::ProgressTimer* markLine = nullptr;
    Sprite* markerIcon = nullptr;
    Sprite* markerTool = nullptr;
    Sprite* needleIcon = nullptr;
    Sprite* needleTool = nullptr;
    // Filled by push_back without a clear, so closeUp must run once per object or the indexes the
    // tests use would shift.
    std::vector<Sprite*> stitches;

    // The two ends of the marker's path, level with markLine and 100 to either side of its centre
    // at x 400.
    static constexpr Vec2 kMarkerVia{300, 450};
    static constexpr Vec2 kMarkerTo{500, 450};

protected:
    std::string backgroundImage() const override { return "ZEL_110620_S1BG.png"; }
    void buildStage(int stage) override {
        if (stage == 1) {
            checkUp();
        } else if (stage == 2) {
            closeUp();
        } else if (stage == 3) {
            examination();
        }
    }

private:
    void checkUp() {
        const kit::Kit k = kit::of(*this);
        kit::buildParts(*this, {{&lip, "lip", "ZEL_110620_S1Char1Lip4.png"},
                                {&eyeBrow, "eyeBrow", "ZEL_110620_S1Char1EyeBrow1.png"}});
        // The options chosen here have to agree with the step list below: with no cuff the blood
        // pressure comes from the meter steps, and the injection parts must exist for the two
        // injection entries.
        kit::buildCheckUp(k, {.bpIcon = "ZEL_110620_S2BPChkP.png",
                              .injection = true,
                              .last = kit::CheckUpTools::Last::None,
                              .cuff = false});
        // Tests address steps by index, so the order matters: 0 is the thermometer, 1 the
        // stethoscope, 2 to 4 the meter (placing it, its button, its return), and the injection
        // follows. The injection target starts at (260, 680) and is 100 by 50, so its centre is
        // (310, 705), the point also used for the hint and the burst. Only thenBack on the last
        // entry leaves the stage.
        setSteps(kit::table(kit::thermometerStep(k, {.lip = lip,
                                                     .lipWhile = "ZEL_110620_S1Char1Lip3.png",
                                                     .lipAfter = "ZEL_110620_S1Char1Lip4.png"}),
                            kit::stethoscopeStep(k, {}),
                            kit::meterSteps(k, kit::kExamMeter, syringeIcon),
                            kit::injectionPopupSteps(k),
                            kit::injectionStep(k, {.probe = {0, 200},
                                                   .target = {260, 680, 100, 50},
                                                   .hintTo = {310, 705},
                                                   .rest = {305, 500},
                                                   .burst = {310, 705},
                                                   .thenBack = [this] { nextStage(); }})));
        openWithIcon(thermoIcon);
    }

    // Patient 1 has the cuff and the magnifier, patient 2 the meter and the X-ray.
    void examination() {
        const kit::Kit k = kit::of(*this);
        kit::buildParts(*this, {{&lip, "lip", "ZEL_110620_S1Char1Lip4.png"}});
        // This one flag picks both the blood pressure set and the closing tool, so the two cannot
        // get out of step for a patient.
        const bool first = CHAR_NO == 1;
        kit::Examination exam{.bpIcon = "ZEL_110620_S2BPChkP.png",
                              .cuff = first,
                              .thermometer = {.lip = lip,
                                              .lipWhile = "ZEL_110620_S1Char1Lip3.png",
                                              .lipAfter = "ZEL_110620_S1Char1Lip4.png"}};
        // exam.last holds either tool, and the type assigned here decides which one is used. Both
        // targets are 100 by 100 boxes given by corner and size: the X-ray's corner (320, 675)
        // gives the centre (370, 725), where its hint and burst go.
        if (first) {
            exam.last = kit::Magnifier{.target = Rect{260, 720, 100, 100},
                                       .hintTo = Vec2{310, 775},
                                       .burst = Vec2{310, 770},
                                       .rest = {310, 680}};
        } else {
            exam.last = kit::XRay{.target = {320, 675, 100, 100},
                                  .hintTo = {370, 725},
                                  .rest = {375, 705},
                                  .burst = {370, 725},
                                  .picture = "ZEL_110620_S6XRayU2.png"};
        }
        // The same exam goes to the builder and to the step list, so the nodes built are the ones
        // the steps ask for. Fill it in completely before this call.
        kit::buildExamination(k, exam);
        setSteps(kit::examinationSteps(k, exam));
        openWithIcon(thermoIcon);
    }

    void closeUp() {
        const kit::Kit k = kit::of(*this);
        bowl = sprite("bowl", "ZEL_110620_S1ZPlateP.png", {200, 300}, 1);  // 190 x 140
        // A child of the bowl, so its place counts from the bowl's lower left corner, which is
        // (200 - 190/2, 300 - 140/2) = (105, 230). Moving the bowl moves the towel and the point a
        // test must tap.
        towel = sprite(bowl, "towel", "UI_Next.png", {150, 70});           // 130 x 110
        cream = sprite("cream", "UI_Level.png", {400, 650});
        // Tools and tray icons start off screen and wait there until their step brings them in.
        cottonIcon = sprite("cottonIcon", "ZEL_110620_S1TharmP.png", kOffScreen, 1);
        cottonBall = sprite(cottonIcon, "cottonBall", "UI_Home.png", {70, 70});
        cottonTool = sprite("cottonTool", "UI_Home.png", kOffScreen, 5);
        markLine =
            Gen.GetHorizontalProgress(this, 1, "ZEL_110620_S1ZChar2EyeKnifeT.png", {400, 450});
        // The progress factory takes no name, unlike sprite(), so the name is set by hand.
        markLine->setName("markLine");
        markerIcon = sprite("markerIcon", "ZEL_110620_S1ZKnifeP.png", kOffScreen, 1);
        markerTool = sprite("markerTool", "ZEL_110620_S1ZKnifeU.png", kOffScreen, 5);
        needleIcon = sprite("needleIcon", "ZEL_110620_S1ZNiddleP.png", kOffScreen, 1);
        needleTool = sprite("needleTool", "ZEL_110620_S1ZNiddleU.png", kOffScreen, 1);
        // Anchored at the top middle, the needle hangs below its position. That is why the hint
        // sits at (0, -100) from the tool and the tests tap 100 below its position.
        needleTool->setAnchorPoint({0.5f, 1.0f});
        // The stitches stand at x 300, 330 and 360. They grow upwards from a vertical scale of 0,
        // so a scaleY above 0 tells a test that a stitch has been sewn.
        for (int i = 0; i < 3; ++i) {
            stitches.push_back(kit::buildStitch(
                *this, format("stitches[%d]", i), "ZEL_110620_S1ZChar2EyeStich.png",
                {300 + 30.0f * static_cast<float>(i), 800}, {0, 0}, kit::Grow::Up));
        }
        kit::buildDimmer(k);
        kit::buildClock(k);
        // Step indexes used by the tests: 0 the towel, 1 the cotton, 2 the marker, 3 bringing the
        // needle to the first stitch, 4 the stitches. Each tool names the icon that comes after it
        // in next, so adding or moving a step means relinking its neighbours too.
        setSteps({
            {.kind = step::Kind::Tap,
             .target = towel,
             .hint = step::Tap{towel},
             .hintOn = bowl,
             .onHit =
                 [this, k] {
                     // The lambda holds its own copy of k because it runs on a later tap, when
                     // closeUp has long returned. The cotton comes in only after the full healing
                     // time, and touch opens half a second after that, so nothing can be picked up
                     // while the clock runs.
                     kit::runHealingClock(k);
                     run(seq(engine::delay(kit::kHealingSeconds), engine::call([this] {
                                 enterTray(cottonIcon, 0);
                                 scheduleSetAllTouch(0.5f);
                             })));
                 }},
            kit::rubAwayStep(k, {.icon = cottonIcon,
                                 .shownIcon = cottonBall,
                                 .tool = cottonTool,
                                 .target = cream,
                                 .rub = kit::kCottonRub,
                                 .next = markerIcon}),
            kit::lineCutStep(k, {.icon = markerIcon,
                                 .tool = markerTool,
                                 .probe = {0, 0},
                                 .target = markLine,
                                 .hintTo = markLine,
                                 .line = markLine,
                                 .via = kMarkerVia,
                                 .to = kMarkerTo,
                                 .next = needleIcon}),
            kit::needleStep(k, {needleIcon, needleTool, {0, 100}, stitches[0]}),
            kit::stitchStep(k, {.stitches = stitches,
                                .needle = needleTool,
                                .icon = needleIcon,
                                .moveBy =
                                    [](int) {
                                        // The same shift for each stitch, whatever its index.
                                        return Vec2{10, 5};
                                    },
                                .hintAt = {needleTool, {0, -100}},
                                .burst = stitches[0],
                                .finished = [this] { nextStage(); }}),
        });
        // The first step is a tap on something already in place, so no icon has to enter and touch
        // is simply scheduled to open.
        scheduleSetAllTouch(1);
    }
};

class Kit : public SurgeryFixture<KitSurgery, 1> {
public:
    // Looks at what is sounding now, not at the log of what was played, so a loop that has been
    // stopped no longer counts.
    bool playing(const std::string& file) {
        const auto& now = h->audio().playing();
        return std::any_of(now.begin(), now.end(), [&](const auto& p) { return p.file == file; });
    }
    unsigned playingId(const std::string& file) {
        for (const auto& p : h->audio().playing()) {
            if (p.file == file) {
                return p.id;
            }
        }
        // Zero stands for "not playing"; the tests check for it before they compare ids. If a file
        // sounds twice, the first entry wins.
        return 0;
    }
};

TEST_F(Kit, TheCheckUpPlaysThroughFromItsHints) {
    open(1, 1);
    // The stage number moves on through nextStage, called when the injection has gone back, so
    // reaching 2 shows that the whole chain of steps ran.
    playStage(1);
    EXPECT_EQ(RSCENENO, 2);
}

class Examinations : public Kit, public ::testing::WithParamInterface<int> {};

TEST_P(Examinations, PlayFromTheirHintsShowingOnlyThePatientsOwnBloodPressureSet) {
    // The parameter is the patient number, which selects the tools in examination().
    KitSurgery* k = open(3, GetParam());
    const bool cuff = GetParam() == 1;
    bool meterSeen = false;
    bool popupSeen = false;
    // The guard stops the loop after 40 steps, so a step that never completes fails the test
    // instead of hanging it.
    for (int guard = 0; guard < 40 && RSCENENO == 3; ++guard) {
        ASSERT_TRUE(waitOpen(30, 3));
        // The stage may change during the wait itself, and then there is no step left to play.
        if (RSCENENO != 3) {
            break;
        }
        playStep();
        // A fatal assertion inside playStep only returns from playStep, so the failure has to be
        // passed on here.
        ASSERT_FALSE(HasFatalFailure());
        // The meter and the pop-up show only in the middle of a step, so they are sampled frame by
        // frame while a tool is held. Checking s() == k before reading k->toolHeld matters: once
        // the scene has changed, k must not be used.
        for (int f = 0; f < 300 && s() == k && k->toolHeld; ++f) {
            meterSeen = meterSeen || k->bpDevice->position() != kOffScreen;
            popupSeen = popupSeen || k->bpPopup->scaleX() > 0;
            h->step();
        }
    }
    EXPECT_EQ(RSCENENO, 4);
    // Patient 1 must see the pop-up and never the meter, patient 2 the reverse.
    EXPECT_EQ(popupSeen, cuff);
    EXPECT_EQ(meterSeen, !cuff);
}

INSTANTIATE_TEST_SUITE_P(BothPatients, Examinations, ::testing::Values(1, 2));

TEST_F(Kit, TheMeterTakesTwoPartsAndItsButtonStepReturnsNothing) {
    KitSurgery* k = open(1, 1);
    playUntil(3);  // the meter rests on the arm; its button is next
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(k->done[2]);
    // The meter was let go on the arm, so no step counts as held even though its button is still
    // to come.
    EXPECT_EQ(k->heldStep(), nullptr);
    EXPECT_EQ(k->bpDevice->position(), kit::kExamMeter.rest);
    // A press and release beside the button: nothing is in hand to go back.
    down({600, 200});
    up({600, 200});
    // Long enough for a wrongly started return to move the meter away from its rest.
    tick(0.6);
    EXPECT_EQ(k->bpDevice->position(), kit::kExamMeter.rest);
    EXPECT_FALSE(k->toolHeld);
    ASSERT_NE(hint(), nullptr);
    EXPECT_EQ(hint()->at, kit::kExamMeter.tapAt);

    // The button runs the reading; the release after it returns nothing either.
    down(kit::kExamMeter.tapAt);
    up(kit::kExamMeter.tapAt);
    EXPECT_TRUE(k->done[3]);
    tick(1);
    EXPECT_EQ(k->bpDevice->position(), kit::kExamMeter.rest);
    EXPECT_EQ(hint(), nullptr);
    // The last step is set by the meter's return, with no input.
    tick(6.45);
    // With the tick(1) above, 7.45 seconds have passed since the button; the next tenth takes it
    // to 7.55. The step must complete inside that window, which pins the length of the reading and
    // the return.
    EXPECT_FALSE(k->done[4]);
    tick(0.1);
    EXPECT_TRUE(k->done[4]);
    EXPECT_EQ(k->bpDeviceHigh->string(), "119");
    EXPECT_EQ(k->bpDeviceLow->string(), "79");
    EXPECT_EQ(k->bpDevice->position(), kOffScreen);
    tick(2);
    ASSERT_NE(hint(), nullptr);
    EXPECT_EQ(hint()->at, kTrayPoint);  // the injection pop-up's icon
}

TEST_F(Kit, AHintOnTheBowlIsFoundAndClearedWhenTheTapIsAccepted) {
    KitSurgery* k = open(2, 1);
    ASSERT_TRUE(waitOpen());
    // The dump names the node that carries the hint by its node name, so the names given in
    // closeUp are part of what is tested.
    const nlohmann::json dumped = automation::dumpHint(k);
    ASSERT_FALSE(dumped.is_null());
    EXPECT_EQ(dumped["on"], "bowl");
    // The towel as drawn: the bowl's corner (105, 230) plus its place (150, 70).
    EXPECT_EQ(dumped["at"], nlohmann::json::array({255, 300}));
    // The hint belongs to the bowl, so searching the layer's own children finds nothing.
    EXPECT_EQ(k->childByTag(kHintTag), nullptr);
    tap({255, 300});
    EXPECT_TRUE(k->done[0]);
    EXPECT_EQ(k->bowl->childByTag(kHintTag), nullptr);
    EXPECT_EQ(hint(), nullptr);
}

TEST_F(Kit, TheClocksTickStopsByItsIdAndTheNextRubStartsItsOwnSound) {
    KitSurgery* k = open(2, 1);
    ASSERT_TRUE(waitOpen());
    tap({255, 300});
    tick(0.55);
    const unsigned tickId = playingId("ClockTickTock.mp3");
    ASSERT_NE(tickId, 0u);
    // The clock keeps its sound's id in the field the rub also uses, but leaves rubSoundOn at 0.
    // The flag therefore speaks for the rub alone, and the cotton can start its own loop later.
    EXPECT_EQ(k->rubSoundId, tickId);
    EXPECT_EQ(k->rubSoundOn, 0);
    tick(5);
    EXPECT_FALSE(playing("ClockTickTock.mp3"));
    // One full turn of the hand by the end of healing, with the dimmer and the clock put away
    // before touch opens again.
    EXPECT_EQ(k->clockHand->rotation(), 360.0f);
    ASSERT_TRUE(waitOpen());
    EXPECT_EQ(k->dimmer->opacity(), 0);
    EXPECT_EQ(k->clock->scaleX(), 0.0f);

    // The cotton: the first move over the cream starts the rub's own loop.
    down(kTrayPoint);
    ASSERT_TRUE(k->picked[1]);
    move({400, 650});
    EXPECT_EQ(k->rubSoundOn, 1);
    const unsigned rubId = playingId("Common_CreamRubSnd.mp3");
    ASSERT_NE(rubId, 0u);
    EXPECT_NE(rubId, tickId);
    EXPECT_EQ(k->rubSoundId, rubId);
    up({400, 650});
    EXPECT_FALSE(playing("Common_CreamRubSnd.mp3"));
    // One move takes 2 from the full 255, and lifting the finger does not give it back.
    EXPECT_EQ(k->cream->opacity(), 253);  // what was rubbed stays
}

TEST_F(Kit, TheMarkerFollowsItsPathThenGoesHome) {
    KitSurgery* k = open(2, 1);
    playUntil(2);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitOpen());
    down(kTrayPoint);
    move({400, 450});
    // The step is done as soon as the marker touches the line, before the finger is lifted; the
    // rest is motion.
    ASSERT_TRUE(k->done[2]);
    tick(0.5);
    // Counted from the touch: at the start of the line at 0.5 seconds, at its end at 1.5, still
    // there at 2, gone by 2.5. The line fills while the marker travels.
    EXPECT_EQ(k->markerTool->position(), KitSurgery::kMarkerVia);
    tick(1);
    EXPECT_EQ(k->markerTool->position(), KitSurgery::kMarkerTo);
    EXPECT_FLOAT_EQ(k->markLine->percentage(), 100);
    tick(0.5);  // it waits at the end of the line
    EXPECT_EQ(k->markerTool->position(), KitSurgery::kMarkerTo);
    tick(0.5);
    EXPECT_EQ(k->markerTool->position(), kOffScreen);
    tick(1.5);
    ASSERT_NE(hint(), nullptr);
    // The needle's hint points at the first stitch, which shows that the marker's step handed over
    // to the needle's.
    EXPECT_EQ(hint()->to, k->stitches[0]->position());
}

TEST_F(Kit, AStitchTapWhileTheNeedleMovesIsIgnored) {
    KitSurgery* k = open(2, 1);
    playUntil(4);
    ASSERT_FALSE(HasFatalFailure());
    const Vec2 needle = k->needleTool->position() - Vec2{0, 100};
    tap(needle);
    // The index moves on with the tap itself, before the stitch has grown.
    EXPECT_EQ(k->stitchIndex, 1);
    tick(0.1);
    EXPECT_GT(k->stitches[0]->scaleY(), 0.0f);
    tap(k->needleTool->position() - Vec2{0, 100});  // the needle is still on its way
    // Input opens as the needle lands on the next stitch, not a frame before.
    for (int frame = 0; frame < 120 && k->toolHeld; ++frame) {
        h->step();
    }
    ASSERT_FALSE(k->toolHeld);
    EXPECT_EQ(k->needleTool->position(), k->stitches[1]->position());
    // The index reads 2 on landing while stitches[1] is still flat, so it runs ahead of what is
    // sewn. Had the early tap counted, stitches[1] would have started to grow.
    EXPECT_EQ(k->stitchIndex, 2);
    EXPECT_EQ(k->stitches[1]->scaleY(), 0.0f);
    tap(k->needleTool->position() - Vec2{0, 100});
    tick(0.1);
    EXPECT_GT(k->stitches[1]->scaleY(), 0.0f);
    // One tap sews one stitch; the third waits for its own.
    EXPECT_EQ(k->stitches[2]->scaleY(), 0.0f);
}

}  // namespace
}  // namespace surgerytest

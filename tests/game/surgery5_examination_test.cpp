// Surgery 5's examination on the chair: where each patient's parts stand,
// the thermometer's place in each mouth, the patient's own blood-pressure
// check, and the third patient coming only from the level screen.
#include "screens/LevelScreen.hpp"
#include "screens/LoadingScreen.hpp"
#include "tests/game/surgery5_fixture.hpp"

#include <memory>
#include <ostream>
#include <set>
#include <string>

namespace surgerytest {
namespace {

struct Patient {
    int variant;
    Vec2 injury, blink;  // on the chair
    Vec2 thermometer;    // where the thermometer stands in the mouth
    const char* bpIcon;
    Vec2 faceInjury, faceBlink;  // close up
};

void PrintTo(const Patient& p, std::ostream* os) {
    *os << "patient " << p.variant;
}

constexpr Vec2 kCentre{384, 512};

class Surgery5Patients : public Surgery5Test, public ::testing::WithParamInterface<Patient> {};

TEST_P(Surgery5Patients, StandWhereTheirOwnNumbersSay) {
    const Patient& p = GetParam();
    Surgery5* layer = open(1, p.variant);
    EXPECT_EQ(layer->injury->position(), p.injury);
    EXPECT_EQ(layer->eyeBlink->position(), p.blink);
    EXPECT_EQ(layer->bpIcon->imageFile(), p.bpIcon);
    if (p.variant == 3) {
        ASSERT_NE(layer->hair, nullptr);
        EXPECT_EQ(layer->hair->imageFile(), "ZEL_110620_S5C3Hair.png");
    } else {
        EXPECT_EQ(layer->hair, nullptr);
        EXPECT_EQ(layer->findByName("hair"), nullptr);
    }

    // The thermometer settles in the mouth while the lip holds it.
    ASSERT_TRUE(waitOpen());
    dropAt(kTrayPoint, Vec2{375, 660} - Vec2{140, 200});
    ASSERT_TRUE(layer->done[0]);
    tick(0.6);
    EXPECT_EQ(layer->thermoTool->position(), p.thermometer);
    EXPECT_EQ(layer->lip->imageFile(), "ZEL_110620_S5C" + std::to_string(p.variant) + "Lip3.png");
    tick(3.5);
    EXPECT_EQ(layer->lip->imageFile(), "ZEL_110620_S5C" + std::to_string(p.variant) + "Lip4.png");

    Surgery5* face = open(2, p.variant);
    EXPECT_EQ(face->injury->position(), p.faceInjury);
    EXPECT_EQ(face->eyeBlink->position(), p.faceBlink);
    EXPECT_EQ(face->hair != nullptr, p.variant == 3);
}

INSTANTIATE_TEST_SUITE_P(
    AllThree, Surgery5Patients,
    ::testing::Values(
        Patient{1,
                {426, 669},
                {373, 753},
                {255, 505},
                "ZEL_110620_S2BPChkP.png",
                {455, 622},
                {375, 736}},
        Patient{2,
                {423, 689},
                {360, 779},
                {255, 535},
                "ZEL_110620_S2BPChkP.png",
                {458, 617},
                {372, 740}},
        Patient{
            3, kCentre, {370, 762}, {255, 535}, "ZEL_110620_S1BPChkP.png", kCentre, {381, 734}}));

TEST_F(Surgery5Test, TheMeterPatientsBloodPressureEndsWithTheMagnifiersHint) {
    Surgery5* layer = open(1, 2);
    playUntil(3);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(layer->bpPopup->scaleX(), 0.0f);
    ASSERT_NE(hint(), nullptr);
    EXPECT_EQ(hint()->at, (Vec2{195, 275}));
    tap({195, 275});
    EXPECT_TRUE(layer->done[3]);
    tick(7.55);  // the reading, then the meter back to the tray
    EXPECT_TRUE(layer->done[4]);
    EXPECT_EQ(layer->bpDeviceHigh->string(), "119");
    EXPECT_EQ(layer->bpDeviceLow->string(), "79");
    tick(2);
    ASSERT_NE(hint(), nullptr);
    EXPECT_EQ(hint()->to, (Vec2{440, 665}));
    EXPECT_EQ(layer->glassIcon->position(), kTrayPoint);
    playStep();  // the magnifier leads into the close-up
    tick(0.55);
    EXPECT_EQ(RSCENENO, 2);
}

// The cuff's patient comes only from the level screen, which draws 1 to 3 for
// this level; Next from level 4 keeps the patient it had, 1 or 2.
TEST_F(Surgery5Test, TheThirdPatientComesOnlyFromTheLevelScreen) {
    // A level screen of its own, off stage, so each replace leaves it standing.
    auto chooser = std::make_unique<LevelScreen>();
    ASSERT_TRUE(chooser->init());
    LEVELNO = 5;
    std::set<int> drawn;
    for (int i = 0; i < 40 && drawn.size() < 3; ++i) {
        chooser->replace();
        tick(0.6);
        Surgery5* layer = s();
        ASSERT_NE(layer, nullptr);
        drawn.insert(CHAR_NO);
        EXPECT_EQ(layer->bpIcon->imageFile(),
                  CHAR_NO == 3 ? "ZEL_110620_S1BPChkP.png" : "ZEL_110620_S2BPChkP.png");
    }
    EXPECT_EQ(drawn, (std::set<int>{1, 2, 3}));

    for (int kept : {1, 2}) {
        LEVELNO = 5;
        CHAR_NO = kept;
        h->showScene(LoadingScreen::createScene());
        tick(6.5);
        ASSERT_NE(s(), nullptr);
        EXPECT_EQ(CHAR_NO, kept);
        EXPECT_EQ(s()->body->imageFile(), "ZEL_110620_S5C" + std::to_string(kept) + "Body.png");
    }
}

}  // namespace
}  // namespace surgerytest

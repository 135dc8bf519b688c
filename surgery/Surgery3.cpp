// Surgery 3's scene, the stage switch, the examination on the chair (stage 1)
// and the healed patient (stage 3). The close-up of stage 2 is built in
// Surgery3CloseUp.cpp, its steps in Surgery3Steps.cpp.
#include "surgery/Surgery3.hpp"

#include "app/Globals.hpp"
#include "surgery/kit/Examination.hpp"
#include "surgery/kit/Kit.hpp"

#include <string>

using namespace engine;

namespace {
// The lips the chair stages show.
constexpr int kOpen = 3;  // round the thermometer, and the healed patient's "oh!"
constexpr int kSad = 4;
}  // namespace

Surgery3::Surgery3() : SurgeryLayer("Surgery3", &Surgery3::createScene) {}

std::unique_ptr<Scene> Surgery3::createScene() {
    return createSurgeryScene<Surgery3>();
}

bool Surgery3::secondPatient() const {
    return CHAR_NO == 2;
}

std::string Surgery3::backgroundImage() const {
    return RSCENENO == 2 ? "ZEL_110620_S1ZBG.png" : "ZEL_110620_S1BG.png";
}

void Surgery3::buildStage(int stage) {
    switch (stage) {
        case 1:
            buildExamination();
            break;
        case 2:
            buildCloseUp();
            break;
        case 3:
            buildResult();
            break;
        default:
            break;
    }
}

std::string Surgery3::lipImage(int shape) const {
    return format(secondPatient() ? "ZEL_110620_S3Char1Lip%i.png" : "ZEL_110620_S1Char1Lip%i.png",
                  shape);
}

void Surgery3::buildPatient(const kit::Part& mark, int lipShape) {
    // The patients have fixed images: the first is Surgery 1's first patient,
    // the second is drawn for this surgery. Both stages on the chair list
    // them in one order; only the mark over the eye and the mouth differ.
    chair = sprite("chair", "ZEL_110620_S1Chair.png", centre());
    if (secondPatient()) {
        kit::buildParts(*this, {
                                   {&body, "body", "ZEL_110620_S3Char1Body.png"},
                                   {&eye, "eye", "ZEL_110620_S3Char1Eye.png"},
                                   {&eyeLash, "eyeLash", "ZEL_110620_S3Char1EyeLash.png"},
                                   mark,
                                   {&lip, "lip", lipImage(lipShape)},
                                   {&eyeBrow, "eyeBrow", "ZEL_110620_S3Char1EyeBrow1.png"},
                               });
    } else {
        kit::buildParts(*this, {
                                   {&body, "body", "ZEL_110620_S1Char1Body.png"},
                                   {&eyeLash, "eyeLash", "ZEL_110620_S1Char1EyeLash.png"},
                                   {&eyeWhite, "eyeWhite", "ZEL_110620_S1Char1EyeWhite.png"},
                                   {&eye, "eye", "ZEL_110620_S1Char1EyeBall1.png"},
                                   mark,
                                   {&eyeBrow, "eyeBrow", "ZEL_110620_S1Char1EyeBrow1.png"},
                                   {&hair, "hair", "ZEL_110620_S1Char1Hair.png"},
                                   {&lip, "lip", lipImage(lipShape)},
                               });
    }
}

void Surgery3::buildExamination() {
    buildPatient({&injury, "injury", "ZEL_110620_S3Char1Injury.png",
                  secondPatient() ? Vec2{310, 752} : Vec2{305, 771}},
                 kSad);
    const kit::Examination exam{
        .bpIcon = secondPatient() ? "ZEL_110620_S2BPChkP.png" : "ZEL_110620_S1BPChkP.png",
        .cuff = !secondPatient(),
        .thermometer = {.rest = secondPatient() ? Vec2{255, 520} : Vec2{255, 535},
                        .lip = lip,
                        .lipWhile = lipImage(kOpen),
                        .lipAfter = lipImage(kSad)},
        .last = kit::Magnifier{.target = Rect{260, 720, 100, 100},
                               .hintTo = Vec2{310, 775},
                               .burst = Vec2{310, 770},
                               .rest = {310, 680}}};
    const kit::Kit k = kit::of(*this);
    kit::buildExamination(k, exam);
    setSteps(kit::examinationSteps(k, exam));
    openWithIcon(thermoIcon);
}

void Surgery3::buildResult() {
    // Healed, the eye blinks under Surgery 1's closed lids, a little higher
    // over the second patient's eyes.
    buildPatient({&eyeBlink, "eyeBlink", "ZEL_110620_S1Char1EyeEB.png",
                  secondPatient() ? Vec2{375, 750} : Vec2{370, 765}},
                 kOpen);
    kit::blink(eyeBlink, eyeLash);
    // No steps: SetAllTouch never runs, so only the heads-up buttons answer.
    startLevelComplete();
}

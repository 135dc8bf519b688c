// Surgery 5's scene, the stage switch and stage 1, the examination on the
// chair. Stage 2, the repair in close-up, is built in Surgery5Repair.cpp and
// its steps are in Surgery5RepairSteps.cpp.
#include "surgery/Surgery5.hpp"

#include "app/Globals.hpp"
#include "surgery/kit/Examination.hpp"

#include <algorithm>

using namespace engine;

namespace {

// On the chair.
constexpr Surgery5::Spots kChairSpots[] = {
    {Vec2{426, 669}, {373, 753}},
    {Vec2{423, 689}, {360, 779}},
    {std::nullopt, {370, 762}},
};

}  // namespace

Surgery5::Surgery5() : SurgeryLayer("Surgery5", &Surgery5::createScene) {}

std::unique_ptr<Scene> Surgery5::createScene() {
    return createSurgeryScene<Surgery5>();
}

// The pattern must hold exactly one integer conversion, which CHAR_NO fills: for patient 2,
// "ZEL_110620_S5C%iEye.png" becomes "ZEL_110620_S5C2Eye.png".
std::string Surgery5::patient(const char* pattern) const {
    return format(pattern, CHAR_NO);
}

// Row 0 belongs to patient 1. The clamp keeps the index inside the table, so a CHAR_NO of 0 reads
// row 0 and one of 7 reads row 2. patient() formats the number unclamped.
const Surgery5::Spots& Surgery5::ofPatient(const Spots (&byPatient)[3]) {
    return byPatient[std::clamp(CHAR_NO, 1, 3) - 1];
}

// A stage other than 1 or 2 builds no nodes and sets no steps.
void Surgery5::buildStage(int stage) {
    switch (stage) {
        case 1:
            buildExamination();
            break;
        case 2:
            buildRepair();
            break;
        default:
            break;
    }
}

void Surgery5::buildExamination() {
    const Spots& at = ofPatient(kChairSpots);
    const bool cuff = CHAR_NO == 3;
    kit::buildParts(*this,
                    {
                        {&chair, "chair", "ZEL_110620_S1Chair.png"},
                        {&body, "body", patient("ZEL_110620_S5C%iBody.png")},
                        {&eyeLash, "eyeLash", patient("ZEL_110620_S5C%iEyeLash.png")},
                        {&eye, "eye", patient("ZEL_110620_S5C%iEye.png")},
                        {&eyeBlink, "eyeBlink", patient("ZEL_110620_S5C%iEyeBlink.png"), at.blink},
                    });
    // The hair is made between the two part lists to keep its place after the closed lids and
    // before the injury. For the other patients the pointer stays null.
    if (CHAR_NO == 3) {
        hair = sprite("hair", patient("ZEL_110620_S5C%iHair.png"), centre());
    }
    kit::buildParts(*this,
                    {
                        {&injury, "injury", patient("ZEL_110620_S5C%iInjury.png"), at.injury},
                        {&lip, "lip", patient("ZEL_110620_S5C%iLip4.png")},
                        {&eyeBrow, "eyeBrow", patient("ZEL_110620_S5C%iEyeBrow1.png")},
                    });
    // The lip must already be built, since its pointer is copied here. It starts as Lip4, so
    // lipAfter restores the opening look once Lip3 has been shown. One magnifier target serves all
    // three patients: the 100 by 100 box from (390, 615) has its middle at (440, 665), where the
    // hint and the burst go.
    const kit::Examination exam{
        // The cuff's patient has the cuff's icon, the others the meter's.
        .bpIcon = cuff ? "ZEL_110620_S1BPChkP.png" : "ZEL_110620_S2BPChkP.png",
        .cuff = cuff,
        .thermometer = {.rest = CHAR_NO == 1 ? Vec2{255, 505} : Vec2{255, 535},
                        .lip = lip,
                        .lipWhile = patient("ZEL_110620_S5C%iLip3.png"),
                        .lipAfter = patient("ZEL_110620_S5C%iLip4.png")},
        .last = kit::Magnifier{.target = Rect{390, 615, 100, 100},
                               .hintTo = Vec2{440, 665},
                               .burst = Vec2{440, 665},
                               .rest = {440, 600}}};
    const kit::Kit k = kit::of(*this);
    kit::buildExamination(k, exam);
    kit::blink(eyeBlink, eyeLash);
    // The steps take the same exam as the build above, so both agree on the cuff and the
    // positions.
    setSteps(kit::examinationSteps(k, exam));
    openWithIcon(thermoIcon);
}

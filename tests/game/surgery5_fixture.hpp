// Surgery 5 as a player meets it (see surgery_fixture.hpp), with a helper
// that plays the repair to its last step.
#pragma once

#include "surgery/Surgery5.hpp"
#include "tests/game/surgery_fixture.hpp"

namespace surgerytest {

class Surgery5Test : public SurgeryFixture<Surgery5, 5> {
public:
    // Plays the open steps from their hints until none is left (the repair
    // stage ends without a stage change).
    void playToTheLastStep() {
        for (int guard = 0; guard < 80 && s()->nextStep() != nullptr; ++guard) {
            ASSERT_TRUE(waitOpen()) << "stuck before step " << s()->nextStep()->number;
            playStep();
            if (HasFatalFailure()) {
                return;
            }
        }
        EXPECT_EQ(s()->nextStep(), nullptr);
    }
    // Whether the node is drawn anywhere on the layer's 768 x 1024.
    static bool inView(const engine::Node* node) {
        const Vec2 p = node->position();
        return node->isVisible() && p.x > -200 && p.x < 968 && p.y > -200 && p.y < 1224;
    }
};

}  // namespace surgerytest

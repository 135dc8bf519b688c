// The level table the e2e tests list their runs from: every level that
// exists with as many stages as it plays and no more.
#include "automation/Dump.hpp"
#include "automation/LevelTable.hpp"
#include "screens/LevelRoutes.hpp"
#include "tests/game/surgery1_fixture.hpp"

#include <algorithm>

namespace surgerytest {
namespace {

// Something to play at this stage: steps, or the celebration of a result.
bool playable(int level, int stage) {
    RSCENENO = stage;
    const auto scene = createLevelScene(level);
    const auto* surgery = dynamic_cast<SurgeryLayer*>(automation::screenLayer(scene.get()));
    return surgery != nullptr &&
           (!surgery->steps().empty() || surgery->nextButton->numberOfRunningActions() > 0);
}

TEST_F(SurgeryTest, TheLevelTableHoldsEveryLevelWithTheStagesItPlays) {
    LEVELNO = 3;
    RSCENENO = 2;
    CHAR_NO = 2;
    const std::vector<automation::LevelInfo> table = automation::levelTable();
    EXPECT_EQ(LEVELNO, 3);
    EXPECT_EQ(RSCENENO, 2);
    EXPECT_EQ(CHAR_NO, 2);

    for (int level = 1; level <= 6; ++level) {
        const auto row = std::find_if(table.begin(), table.end(),
                                      [level](const auto& r) { return r.level == level; });
        ASSERT_EQ(row != table.end(), levelExists(level)) << "level " << level;
        if (row == table.end()) {
            continue;
        }
        LEVELNO = level;
        CHAR_NO = 1;
        ASSERT_GE(row->stages, 1) << "level " << level;
        for (int stage = 1; stage <= row->stages; ++stage) {
            EXPECT_TRUE(playable(level, stage)) << "level " << level << " stage " << stage;
        }
        EXPECT_FALSE(playable(level, row->stages + 1)) << "level " << level;
        EXPECT_EQ(row->patients, level == 5 ? 3 : 2);
    }
    // Levels 1 and 6 are known by heart.
    ASSERT_GE(table.size(), 2u);
    EXPECT_EQ(table.front().stages, 4);
    EXPECT_EQ(table.back().level, 6);
    EXPECT_EQ(table.back().stages, 5);
    EXPECT_EQ(automation::levelTableText({{6, 5, 2}}), "level 6 stages 5 patients 2\n");
}

}  // namespace
}  // namespace surgerytest

// The bot plays from what a player sees: a drag whose hint matches the art is
// found and done; one whose hint points away from where the tool's tip must
// go is not cheated through, and the bot says where it is stuck.
#include "automation/Bot.hpp"

#include "surgery/SurgeryLayer.hpp"
#include "tests/game/surgery1_fixture.hpp"

#include <engine/platform.hpp>

namespace surgerytest {
namespace {

// One drag: the tray icon to a small target whose place the test chooses.
class OneDrag : public SurgeryLayer {
public:
    static inline engine::Rect target;
    static inline Vec2 hintTo;

    OneDrag() : SurgeryLayer("OneDrag", &OneDrag::createScene) {}
    static std::unique_ptr<engine::Scene> createScene() { return createSurgeryScene<OneDrag>(); }

    engine::Sprite* icon = nullptr;
    engine::Sprite* tool = nullptr;

protected:
    std::string backgroundImage() const override { return "ZEL_110620_S1BG.png"; }
    void buildStage(int) override {
        icon = sprite("icon", "ZEL_110620_S1TharmP.png", kTrayPoint, 1);
        tool = sprite("tool", "ZEL_110620_S1ThurmoU.png", kOffScreen, 5);
        setSteps({{.tool = icon,
                   .held = tool,
                   .probeAt = {0, 150},
                   .target = target,
                   .hint = step::Move{kTrayPoint, hintTo},
                   .onHit = &OneDrag::finished}});
        scheduleSetAllTouch(1);
    }

private:
    void finished() {}
};

// A level that is over as it opens: the celebration, then its Next button.
class AllDone : public SurgeryLayer {
public:
    AllDone() : SurgeryLayer("AllDone", &AllDone::createScene) {}
    static std::unique_ptr<engine::Scene> createScene() { return createSurgeryScene<AllDone>(); }

protected:
    std::string backgroundImage() const override { return "ZEL_110620_S1BG.png"; }
    void buildStage(int) override { startLevelComplete(); }
};

class BotTest : public SurgeryTest {
protected:
    // Frames until the bot stops or the time runs out; the bot's verdict.
    bool play(automation::Bot& bot, double seconds) {
        for (double t = 0; t < seconds; t += engine::kFixedStep) {
            if (!bot.beforeTick()) {
                return bot.succeeded();
            }
            h->step();
        }
        return false;
    }
};

TEST_F(BotTest, FindsTheDropWhereTheHintSaysTheTipMustGo) {
    OneDrag::target = {500, 600, 20, 20};
    OneDrag::hintTo = {510, 610};
    h->showScene(OneDrag::createScene());
    auto* layer = dynamic_cast<OneDrag*>(h->runningLayer());
    automation::Bot bot({1});
    play(bot, 20);
    EXPECT_TRUE(layer->done[0]);
    EXPECT_TRUE(bot.failure().empty()) << bot.failure();
}

TEST_F(BotTest, AHintThatMissesTheArtLeavesTheBotStuckNotCheating) {
    // The tip must reach a corner of the screen the hint never points at, and
    // no finger on the screen can bring it there.
    OneDrag::target = {-400, 1400, 10, 10};
    OneDrag::hintTo = {510, 610};
    h->showScene(OneDrag::createScene());
    auto* layer = dynamic_cast<OneDrag*>(h->runningLayer());
    automation::Bot bot({1});
    EXPECT_FALSE(play(bot, 90));
    EXPECT_FALSE(layer->done[0]);
    EXPECT_NE(bot.failure().find("stuck"), std::string::npos);
    EXPECT_NE(bot.failure().find("first open step 0"), std::string::npos) << bot.failure();
    EXPECT_NE(bot.failure().find("510"), std::string::npos)
        << "the hint is named: " << bot.failure();
}

// Past its list the bot stops where Next has led, touching nothing there; with
// the next level on its list it plays on.
TEST_F(BotTest, StopsInTheNextLevelOnceItsListIsPlayed) {
    for (const bool listed : {false, true}) {
        SCOPED_TRACE(listed ? "levels 1 and 2" : "level 1");
        LEVELNO = 1;
        RSCENENO = 1;
        h->showScene(AllDone::createScene());
        automation::Bot bot(listed ? std::vector<int>{1, 2} : std::vector<int>{1});
        const bool stopped = play(bot, 30);
        auto* next = dynamic_cast<SurgeryLayer*>(h->runningLayer());
        ASSERT_NE(next, nullptr);
        EXPECT_STREQ(next->surgeryName(), "Surgery2");
        ASSERT_EQ(bot.reports().size(), 1u);
        EXPECT_EQ(bot.reports()[0].level, 1);
        EXPECT_EQ(stopped, !listed) << bot.failure();
        EXPECT_EQ(next->picked[0] || next->done[0], listed);
    }
}

}  // namespace
}  // namespace surgerytest

/*
 * Turns a level number into the scene to show next and, in openDestination, hands that scene to
 * the director with its fade. The table drives it: routeOf finds the row, createLevelScene calls
 * that row's factory, and null from either means the level has no surgery. destinationFor replaces
 * that null with the level screen.
 */
#include "screens/LevelRoutes.hpp"

#include "screens/LevelScreen.hpp"
#include "screens/MainScreen.hpp"
#include "surgery/Surgery1.hpp"
#include "surgery/Surgery2.hpp"
#include "surgery/Surgery3.hpp"
#include "surgery/Surgery4.hpp"
#include "surgery/Surgery5.hpp"
#include "surgery/Surgery6.hpp"

#include <algorithm>
#include <initializer_list>

namespace {

struct LevelRoute {
    int level;
    std::unique_ptr<engine::Scene> (*create)();
};

// One line per surgery that exists; a level missing here opens the level
// screen instead. (The formatter would pack five or more into columns.)
// clang-format off
const std::initializer_list<LevelRoute> kLevelRoutes = {
    {1, &Surgery1::createScene},
    {2, &Surgery2::createScene},
    {3, &Surgery3::createScene},
    {4, &Surgery4::createScene},
    {5, &Surgery5::createScene},
    {6, &Surgery6::createScene},
};
// clang-format on

const LevelRoute* routeOf(int level) {
    const auto it = std::ranges::find_if(kLevelRoutes,
                                         [level](const LevelRoute& r) { return r.level == level; });
    return it == kLevelRoutes.end() ? nullptr : &*it;
}

}  // namespace

std::unique_ptr<engine::Scene> createLevelScene(int level) {
    const LevelRoute* route = routeOf(level);
    return route ? route->create() : nullptr;
}

bool levelExists(int level) {
    return routeOf(level) != nullptr;
}

// The upper bound of the level screen's random draw: level 5 draws from 1 to 3, another level from
// 1 to 2.
int patientsOf(int level) {
    // Level 5 has a third patient.
    return level == 5 ? 3 : 2;
}

LevelDestination destinationFor(int level) {
    if (level == 0) {
        return {MainScreen::createScene(), engine::Fade{0.5}};
    }
    // Level 7, say, has no row, so surgery is null and control falls through to the level screen.
    // The factory runs once: the scene tested here is the one moved out.
    if (auto surgery = createLevelScene(level)) {
        return {std::move(surgery), engine::Fade{0.5}};
    }
    return {LevelScreen::createScene(), engine::Fade{1.0}};
}

void openDestination(int level) {
    LevelDestination next = destinationFor(level);
    engine::Director::instance().replaceScene(std::move(next.scene), next.fade);
}

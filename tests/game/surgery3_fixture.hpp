// Surgery 3 as a player meets it (see surgery_fixture.hpp).
#pragma once

#include "surgery/Surgery3.hpp"
#include "tests/game/surgery_fixture.hpp"

namespace surgerytest {

using Surgery3Test = SurgeryFixture<Surgery3, 3>;
using engine::Rect;
using engine::Sprite;

}  // namespace surgerytest

// Surgery 2 as a player meets it (see surgery_fixture.hpp).
#pragma once

#include "surgery/Surgery2.hpp"
#include "tests/game/surgery_fixture.hpp"

namespace surgerytest {

using Surgery2Test = SurgeryFixture<Surgery2, 2>;

}  // namespace surgerytest

// Surgery 1 as a player meets it (see surgery_fixture.hpp).
#pragma once

#include "surgery/Surgery1.hpp"
#include "tests/game/surgery_fixture.hpp"

namespace surgerytest {

using SurgeryTest = SurgeryFixture<Surgery1, 1>;

}  // namespace surgerytest

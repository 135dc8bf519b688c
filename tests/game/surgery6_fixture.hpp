// Surgery 6 as a player meets it (see surgery_fixture.hpp).
#pragma once

#include "surgery/Surgery6.hpp"
#include "tests/game/surgery_fixture.hpp"

namespace surgerytest {

using Surgery6Test = SurgeryFixture<Surgery6, 6>;

}  // namespace surgerytest

// Where the small test files live: LS_TEST_FIXTURES under ctest, otherwise
// next to this source tree.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace engine::test {

inline std::string fixture(const std::string& name) {
    const char* dir = std::getenv("LS_TEST_FIXTURES");
    const std::filesystem::path root =
        dir != nullptr ? std::filesystem::path(dir)
                       : std::filesystem::path(__FILE__).parent_path().parent_path() / "fixtures";
    return (root / name).string();
}

}  // namespace engine::test

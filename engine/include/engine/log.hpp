// Warnings for the developer (missing or broken files, bad values). Each
// distinct key is reported once per run, on standard error.
#pragma once

#include <string_view>

namespace engine {

void warnOnce(std::string_view key, std::string_view message);
// Tests silence warnings and count them.
void setWarningsQuiet(bool quiet);
int warningCount();

}  // namespace engine

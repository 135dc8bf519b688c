// Warnings for the developer (missing or broken files, bad values). Each
// distinct key is reported once per run, on standard error.
#pragma once

#include <string_view>

namespace engine {

void warnOnce(std::string_view key, std::string_view message);
// Tests silence warnings, count them and read the last one said (quiet or
// not: in the browser build standard error is not a file a test can catch).
void setWarningsQuiet(bool quiet);
int warningCount();
std::string_view lastWarning();

}  // namespace engine

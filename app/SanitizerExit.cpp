// In the sanitizer build a report ends the run with exit status 66, so that
// scripts and tests tell a memory or undefined-behaviour fault from a failed
// expectation (1) or a malformed script (2). The sanitizer runtimes read
// these hooks at start-up; the plain build compiles nothing here.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define LS_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define LS_SANITIZED 1
#endif

#ifdef LS_SANITIZED
extern "C" {
const char* __asan_default_options() {
    return "exitcode=66";
}
const char* __ubsan_default_options() {
    return "exitcode=66:print_stacktrace=1";
}
const char* __lsan_default_options() {
    return "exitcode=66";
}
}
#endif

// Emscripten 3.1.6 ships libc++ 13, whose <charconv> reads integers but not
// floating-point numbers. The web toolchain includes this header in every C++
// file, so the engine and the game read "0.5" the same way in the browser as
// natively, through fast_float.
#pragma once

#if defined(__cplusplus) && __cplusplus >= 201703L && defined(__EMSCRIPTEN__)
#include <charconv>
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
#include <fast_float/fast_float.h>

namespace std {

namespace ls_float_detail {
// The two libraries number their formats differently.
inline fast_float::chars_format format(chars_format fmt) {
    int out = 0;
    if ((fmt & chars_format::scientific) == chars_format::scientific) {
        out |= fast_float::scientific;
    }
    if ((fmt & chars_format::fixed) == chars_format::fixed) {
        out |= fast_float::fixed;
    }
    return static_cast<fast_float::chars_format>(out);
}

template <class T>
from_chars_result read(const char* first, const char* last, T& value, chars_format fmt) {
    // std::from_chars takes no leading blanks; fast_float would skip them.
    if (first == last || *first == ' ' || (*first >= '\t' && *first <= '\r')) {
        return {first, errc::invalid_argument};
    }
    const auto r = fast_float::from_chars(first, last, value, format(fmt));
    return {r.ptr, r.ec};
}
}  // namespace ls_float_detail

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format fmt = chars_format::general) {
    return ls_float_detail::read(first, last, value, fmt);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format fmt = chars_format::general) {
    return ls_float_detail::read(first, last, value, fmt);
}

}  // namespace std

#endif
#endif

// Emscripten 3.1.6 ships libc++ 13, which lacks two things the game's C++20
// uses: floating-point std::from_chars (filled here through fast_float, so
// "0.5" reads the same in the browser as natively) and the std::ranges
// algorithms (the common ones are given here over the iterator algorithms,
// with comparators and projections). The web toolchain includes this header
// in every C++ file; natively it is empty.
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
    // Each flag is tested and carried over by itself. The default, general, is both bits together,
    // so it passes both tests and comes out as scientific and fixed combined.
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
        // An empty range or a leading blank fails with the pointer still at first and value
        // untouched, so a caller can keep a default in value.
        return {first, errc::invalid_argument};
    }
    const auto r = fast_float::from_chars(first, last, value, format(fmt));
    // The pointer is where reading stopped: "0.5x" gives 0.5 with the pointer at "x". A caller
    // that wants the whole text to be a number must also compare it with last.
    return {r.ptr, r.ec};
}
}  // namespace ls_float_detail

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format fmt = chars_format::general) {
    return ls_float_detail::read(first, last, value, fmt);
}
// T is deduced as float here, so the text is rounded once, straight to float, rather than first to
// double.
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format fmt = chars_format::general) {
    return ls_float_detail::read(first, last, value, fmt);
}

}  // namespace std

#endif

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000 && __cplusplus > 201703L
#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>

namespace std::ranges {

namespace ls_ranges_detail {

// The default projection. It hands back the very reference it was given, so elements are not
// copied and a callable can still change them in place.
struct Identity {
    template <class T>
    constexpr T&& operator()(T&& t) const noexcept {
        return std::forward<T>(t);
    }
};

// Joins projection and predicate into the one-argument test the iterator algorithms expect. Both
// are held by reference, so the result must not outlive the caller's parameters; the callers here
// use it within a single return statement. std::invoke also lets a member pointer serve as the
// projection.
template <class Pred, class Proj>
constexpr auto projected(Pred& pred, Proj& proj) {
    return [&](auto&& x) -> bool { return std::invoke(pred, std::invoke(proj, x)); };
}

// Applies the projection to both sides before comparing, and holds its arguments by reference as
// projected() does. With std::less and a projection that negates, 3, 1, 2 is compared as -3, -1,
// -2 and so sorts to 3, 2, 1.
template <class Comp, class Proj>
constexpr auto projectedOrder(Comp& comp, Proj& proj) {
    return [&](auto&& a, auto&& b) -> bool {
        return std::invoke(comp, std::invoke(proj, a), std::invoke(proj, b));
    };
}

// One algorithm that takes a predicate: over a range or an iterator pair.
#define LS_RANGES_WITH_PREDICATE(name)                                                \
    struct name##_fn {                                                                \
        template <class R, class Pred, class Proj = Identity>                         \
        constexpr auto operator()(R&& r, Pred pred, Proj proj = {}) const {           \
            return std::name(std::begin(r), std::end(r), projected(pred, proj));      \
        }                                                                             \
        template <class I, class Pred, class Proj = Identity>                         \
        requires std::input_or_output_iterator<I>                                     \
        constexpr auto operator()(I first, I last, Pred pred, Proj proj = {}) const { \
            return std::name(first, last, projected(pred, proj));                     \
        }                                                                             \
    };

// A call with (first, last, pred) fits both overloads; the iterator one wins as the more
// specialised, because it demands two arguments of one type.
LS_RANGES_WITH_PREDICATE(any_of)
LS_RANGES_WITH_PREDICATE(all_of)
LS_RANGES_WITH_PREDICATE(none_of)
LS_RANGES_WITH_PREDICATE(find_if)
LS_RANGES_WITH_PREDICATE(find_if_not)
LS_RANGES_WITH_PREDICATE(count_if)
LS_RANGES_WITH_PREDICATE(remove_if)
#undef LS_RANGES_WITH_PREDICATE

// One algorithm that takes an order (std::less by default).
#define LS_RANGES_WITH_ORDER(name)                                                    \
    struct name##_fn {                                                                \
        template <class R, class Comp = std::less<>, class Proj = Identity>           \
        constexpr auto operator()(R&& r, Comp comp = {}, Proj proj = {}) const {      \
            return std::name(std::begin(r), std::end(r), projectedOrder(comp, proj)); \
        }                                                                             \
    };

LS_RANGES_WITH_ORDER(sort)
LS_RANGES_WITH_ORDER(stable_sort)
LS_RANGES_WITH_ORDER(min_element)
LS_RANGES_WITH_ORDER(max_element)
LS_RANGES_WITH_ORDER(is_sorted)
#undef LS_RANGES_WITH_ORDER

struct find_fn {
    // The value keeps its own type and only has to compare equal to the projected element, so
    // strings can be searched for a literal without building a string.
    template <class R, class T, class Proj = Identity>
    constexpr auto operator()(R&& r, const T& value, Proj proj = {}) const {
        return std::find_if(std::begin(r), std::end(r),
                            [&](auto&& x) { return std::invoke(proj, x) == value; });
    }
};

struct count_fn {
    template <class R, class T, class Proj = Identity>
    constexpr auto operator()(R&& r, const T& value, Proj proj = {}) const {
        return std::count_if(std::begin(r), std::end(r),
                             [&](auto&& x) { return std::invoke(proj, x) == value; });
    }
};

// Elements are visited in order and by reference, so fn may change them. Nothing is returned, so
// state gathered inside fn must live outside it.
struct for_each_fn {
    template <class R, class Fn, class Proj = Identity>
    constexpr void operator()(R&& r, Fn fn, Proj proj = {}) const {
        for (auto&& x : r) {
            std::invoke(fn, std::invoke(proj, x));
        }
    }
};

// The output must already have room for the whole range, or be an inserter such as
// std::back_inserter; nothing here makes it grow.
struct copy_fn {
    template <class R, class Out>
    constexpr void operator()(R&& r, Out out) const {
        std::copy(std::begin(r), std::end(r), out);
    }
};

// Overwrites the elements that exist and adds none, so an empty container stays empty.
struct fill_fn {
    template <class R, class T>
    constexpr void operator()(R&& r, const T& value) const {
        std::fill(std::begin(r), std::end(r), value);
    }
};

struct reverse_fn {
    template <class R>
    constexpr void operator()(R&& r) const {
        std::reverse(std::begin(r), std::end(r));
    }
};

// Passes both ends of both ranges, so differing lengths give false instead of a read past the
// shorter one: 1, 2 against 1, 2, 3 is unequal.
struct equal_fn {
    template <class R1, class R2>
    constexpr bool operator()(R1&& a, R2&& b) const {
        return std::equal(std::begin(a), std::end(a), std::begin(b), std::end(b));
    }
};

}  // namespace ls_ranges_detail

// These names are objects, not functions, so an unqualified call that finds one does not go on to
// argument-dependent lookup. Being inline, they can be defined in a header that every source file
// includes.
inline constexpr ls_ranges_detail::any_of_fn any_of{};
inline constexpr ls_ranges_detail::all_of_fn all_of{};
inline constexpr ls_ranges_detail::none_of_fn none_of{};
// Gives the end iterator when nothing matches; the range must outlive the iterator returned.
inline constexpr ls_ranges_detail::find_if_fn find_if{};
inline constexpr ls_ranges_detail::find_if_not_fn find_if_not{};
inline constexpr ls_ranges_detail::count_if_fn count_if{};
// Moves the kept elements to the front and returns the iterator after the last of them. The
// container keeps its size until the caller erases from there to the end.
inline constexpr ls_ranges_detail::remove_if_fn remove_if{};
inline constexpr ls_ranges_detail::sort_fn sort{};
inline constexpr ls_ranges_detail::stable_sort_fn stable_sort{};
// Gives the end iterator for an empty range, so check before dereferencing; among equals the first
// is returned.
inline constexpr ls_ranges_detail::min_element_fn min_element{};
inline constexpr ls_ranges_detail::max_element_fn max_element{};
inline constexpr ls_ranges_detail::is_sorted_fn is_sorted{};
inline constexpr ls_ranges_detail::find_fn find{};
inline constexpr ls_ranges_detail::count_fn count{};
inline constexpr ls_ranges_detail::for_each_fn for_each{};
inline constexpr ls_ranges_detail::copy_fn copy{};
inline constexpr ls_ranges_detail::fill_fn fill{};
inline constexpr ls_ranges_detail::reverse_fn reverse{};
inline constexpr ls_ranges_detail::equal_fn equal{};

}  // namespace std::ranges

#endif
#endif

#pragma once

// The few C++20 library pieces the browser build's standard library (libc++ 13, with clang 14)
// lacks, given here under their standard names and with the standard's behaviour; with a newer
// library each part passes through to the real one. The browser build includes this header in
// every file (cmake/Web.cmake), so the game's code uses the standard names as they are; the
// routines include it for <coroutine>.
//
//   <coroutine>        libc++ 13 has it only as <experimental/coroutine>, deprecated and in
//                      another namespace: coroutine_handle, coroutine_traits, the suspend types
//                      and noop_coroutine on top of the compiler's own coroutine built-ins
//   std::bit_cast      (libc++ 14)
//   std::make_unique_for_overwrite  (libc++ 14)
//   std::to_chars / std::from_chars for float and double, shortest round-trip form (libc++ 14
//                      has to_chars, libc++ 17 from_chars)

#include <version>

#if __has_include(<coroutine>) && !defined(PK_COROUTINE_BRIDGE)
#include <coroutine>
#else
#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>

namespace std {

template <class R, class... Args>
struct coroutine_traits {
    using promise_type = typename R::promise_type;
};

template <class Promise = void>
struct coroutine_handle;

template <>
struct coroutine_handle<void> {
    constexpr coroutine_handle() noexcept = default;
    constexpr coroutine_handle(nullptr_t) noexcept {}
    coroutine_handle& operator=(nullptr_t) noexcept {
        ptr_ = nullptr;
        return *this;
    }
    constexpr void* address() const noexcept { return ptr_; }
    static constexpr coroutine_handle from_address(void* p) noexcept {
        coroutine_handle h;
        h.ptr_ = p;
        return h;
    }
    constexpr explicit operator bool() const noexcept { return ptr_ != nullptr; }
    bool done() const { return __builtin_coro_done(ptr_); }
    void operator()() const { resume(); }
    void resume() const { __builtin_coro_resume(ptr_); }
    void destroy() const { __builtin_coro_destroy(ptr_); }

  protected:
    void* ptr_ = nullptr;
};

template <class Promise>
struct coroutine_handle : coroutine_handle<> {
    using coroutine_handle<>::coroutine_handle;
    coroutine_handle& operator=(nullptr_t) noexcept {
        ptr_ = nullptr;
        return *this;
    }
    static coroutine_handle from_address(void* p) noexcept {
        coroutine_handle h;
        h.ptr_ = p;
        return h;
    }
    static coroutine_handle from_promise(Promise& promise) noexcept {
        coroutine_handle h;
        h.ptr_ = __builtin_coro_promise(std::addressof(promise), alignof(Promise), true);
        return h;
    }
    Promise& promise() const {
        return *static_cast<Promise*>(__builtin_coro_promise(ptr_, alignof(Promise), false));
    }
};

constexpr bool operator==(coroutine_handle<> a, coroutine_handle<> b) noexcept {
    return a.address() == b.address();
}

template <class P>
struct hash<coroutine_handle<P> > {
    size_t operator()(const coroutine_handle<P>& h) const noexcept {
        return hash<void*>()(h.address());
    }
};

struct noop_coroutine_promise {};

namespace pk_coroutine_detail {
inline void Nothing(void*) {}
// The frame layout the compiler's built-ins expect: the resume and destroy functions first.
struct NoopFrame {
    void (*resume)(void*) = Nothing;
    void (*destroy)(void*) = Nothing;
};
inline NoopFrame noopFrame{};
inline noop_coroutine_promise noopPromise{};
}  // namespace pk_coroutine_detail

// A coroutine that does nothing when resumed and never finishes.
template <>
struct coroutine_handle<noop_coroutine_promise> : coroutine_handle<> {
    constexpr explicit operator bool() const noexcept { return true; }
    constexpr bool done() const noexcept { return false; }
    void operator()() const noexcept {}
    void resume() const noexcept {}
    void destroy() const noexcept {}
    noop_coroutine_promise& promise() const noexcept { return pk_coroutine_detail::noopPromise; }

  private:
    friend coroutine_handle noop_coroutine() noexcept;
    coroutine_handle() noexcept { ptr_ = &pk_coroutine_detail::noopFrame; }
};

using noop_coroutine_handle = coroutine_handle<noop_coroutine_promise>;

inline noop_coroutine_handle noop_coroutine() noexcept {
    return noop_coroutine_handle();
}

struct suspend_never {
    constexpr bool await_ready() const noexcept { return true; }
    constexpr void await_suspend(coroutine_handle<>) const noexcept {}
    constexpr void await_resume() const noexcept {}
};

struct suspend_always {
    constexpr bool await_ready() const noexcept { return false; }
    constexpr void await_suspend(coroutine_handle<>) const noexcept {}
    constexpr void await_resume() const noexcept {}
};

}  // namespace std
#endif

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>
#include <type_traits>

namespace std {

template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) To bit_cast(const From& from)
noexcept {
    To to;
    memcpy(&to, &from, sizeof(To));
    return to;
}

template <class T>
requires is_unbounded_array_v<T> unique_ptr<T> make_unique_for_overwrite(size_t n) {
    return unique_ptr<T>(new remove_extent_t<T>[n]);
}

template <class T>
requires(!is_array_v<T>) unique_ptr<T> make_unique_for_overwrite() {
    return unique_ptr<T>(new T);
}

namespace pk_charconv_detail {

// The shortest digits that read back as `v`, written fixed or scientific, whichever is shorter
// (fixed on a tie), as the standard's plain to_chars does.
template <class F>
to_chars_result Shortest(char* first, char* last, F v) {
    char buf[64];
    int n = 0;
    if (isnan(v)) {
        n = snprintf(buf, sizeof buf, "%s", signbit(v) ? "-nan" : "nan");
    } else if (isinf(v)) {
        n = snprintf(buf, sizeof buf, "%s", v < 0 ? "-inf" : "inf");
    } else if (v == 0) {
        n = snprintf(buf, sizeof buf, "%s", signbit(v) ? "-0" : "0");
    } else {
        constexpr int maxDigits = is_same_v<F, float> ? 9 : 17;
        int digits = 1;
        char sci[64];
        for (; digits <= maxDigits; ++digits) {
            snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(v));
            F back = is_same_v<F, float> ? static_cast<F>(strtof(sci, nullptr))
                                         : static_cast<F>(strtod(sci, nullptr));
            if (back == v) break;
        }
        if (digits > maxDigits) digits = maxDigits;
        snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(v));
        // Scientific as the standard writes it: no "+" or zeros the exponent does not need
        // beyond two digits (printf's form already matches).
        const char* e = strchr(sci, 'e');
        int exponent = atoi(e + 1);
        int decimals = digits - 1 - exponent;
        if (decimals < 0) decimals = 0;
        char fixed[400];
        int nf = snprintf(fixed, sizeof fixed, "%.*f", decimals, static_cast<double>(v));
        int ns = static_cast<int>(strlen(sci));
        if (nf > 0 && nf < static_cast<int>(sizeof fixed) && nf <= ns) {
            if (last - first < nf) return {last, errc::value_too_large};
            memcpy(first, fixed, static_cast<size_t>(nf));
            return {first + nf, errc{}};
        }
        n = ns;
        memcpy(buf, sci, static_cast<size_t>(ns));
    }
    if (last - first < n) return {last, errc::value_too_large};
    memcpy(first, buf, static_cast<size_t>(n));
    return {first + n, errc{}};
}

template <class F>
from_chars_result Parse(const char* first, const char* last, F& value) {
    // No leading blanks or plus sign, as the standard form reads.
    if (first == last || *first == '+' || isspace(static_cast<unsigned char>(*first)))
        return {first, errc::invalid_argument};
    const char* p = first;
    if (*p == '-') ++p;
    if (last - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) last = p + 1;  // no hex
    string text(first, last);
    char* end = nullptr;
    errno = 0;
    F v = is_same_v<F, float> ? static_cast<F>(strtof(text.c_str(), &end))
                              : static_cast<F>(strtod(text.c_str(), &end));
    if (end == text.c_str()) return {first, errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE) return {stop, errc::result_out_of_range};
    value = v;
    return {stop, errc{}};
}

}  // namespace pk_charconv_detail

inline to_chars_result to_chars(char* first, char* last, double v) {
    return pk_charconv_detail::Shortest(first, last, v);
}
inline to_chars_result to_chars(char* first, char* last, float v) {
    return pk_charconv_detail::Shortest(first, last, v);
}
inline from_chars_result from_chars(const char* first, const char* last, double& v) {
    return pk_charconv_detail::Parse(first, last, v);
}
inline from_chars_result from_chars(const char* first, const char* last, float& v) {
    return pk_charconv_detail::Parse(first, last, v);
}

}  // namespace std
#endif

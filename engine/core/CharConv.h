#pragma once
// Numbers to and from text, exact and the same in every locale: std::from_chars and std::to_chars,
// with a stand-in for floating point where the standard library has none (emscripten's libc++).
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>
#include <type_traits>

namespace engine {

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 17000
inline constexpr bool kCharConvFloats = false;
#else
inline constexpr bool kCharConvFloats = true;
#endif

// As std::from_chars: no leading space or '+', the whole number or nothing.
template <class T>
std::from_chars_result fromChars(const char* first, const char* last, T& out) {
    if constexpr (std::is_floating_point_v<T> && !kCharConvFloats) {
        const std::string text(first, last);
        const char lead = text.empty() ? ' ' : text[0] == '-' && text.size() > 1 ? text[1] : text[0];
        const bool hex = text.find_first_of("xX") != std::string::npos;  // from_chars reads no 0x
        if (hex || !(lead == '.' || (lead >= '0' && lead <= '9') || lead == 'i' || lead == 'I' || lead == 'n' || lead == 'N'))
            return {first, std::errc::invalid_argument};
        char* end = nullptr;
        const T value = static_cast<T>(std::is_same_v<T, float> ? std::strtof(text.c_str(), &end) : std::strtod(text.c_str(), &end));
        if (end == text.c_str()) return {first, std::errc::invalid_argument};
        out = value;
        return {first + (end - text.c_str()), std::errc()};
    } else {
        return std::from_chars(first, last, out);
    }
}

// The shortest text that reads back as the same value.
template <class T>
std::string exactText(T value) {
    char buffer[64];
    if constexpr (std::is_floating_point_v<T> && !kCharConvFloats) {
        for (int digits = 1; digits <= 17; ++digits) {
            std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
            T back{};
            fromChars(buffer, buffer + std::char_traits<char>::length(buffer), back);
            if (back == value) break;
        }
        return buffer;
    } else {
        const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
        return std::string(buffer, end);
    }
}

// The value in to_chars' `format` with `precision`, as printf's `printfFormat` ("%.*f", "%.*g") prints it.
template <class T>
std::string formattedText(T value, std::chars_format format, int precision, const char* printfFormat) {
    char buffer[64];
    if constexpr (!kCharConvFloats) {
        std::snprintf(buffer, sizeof buffer, printfFormat, precision, static_cast<double>(value));
        return buffer;
    } else {
        // A float's exact value has the same digits as its double's, so T goes in as it is (which
        // also keeps the call out of libraries without floating-point to_chars).
        const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
        return std::string(buffer, end);
    }
}

// The value with `decimals` digits after the point, rounded ("%.Nf").
template <class T>
std::string fixedText(T value, int decimals) {
    return formattedText(value, std::chars_format::fixed, decimals, "%.*f");
}

// The value with `digits` significant digits, trailing zeros dropped, as "%.Ng" ("%g": 6).
template <class T>
std::string generalText(T value, int digits = 6) {
    return formattedText(value, std::chars_format::general, digits, "%.*g");
}

}  // namespace engine

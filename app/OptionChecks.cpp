/*
 * Builds the command line's number checks as CLI11 validators, which accept a text by returning an
 * empty string and refuse it by returning the message to show. Both parse the text in full first
 * and then compare it with the bounds, which themselves belong to the range.
 */
#include "app/OptionChecks.h"

#include <sstream>

#include "engine/core/CharConv.h"
#include "engine/core/Quote.h"

namespace app {

namespace {

// Default stream precision keeps six significant digits, so 1000000 comes out as 1e+06.
std::string shortNumber(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

template <class T>
bool parsesWhole(const std::string& text, T& out) {
    // Parsing must use up the text: "12x" stops at the x and fails, as does an empty text.
    const char* end = text.data() + text.size();
    const auto [p, ec] = engine::fromChars(text.data(), end, out);
    return ec == std::errc() && p == end;
}

}  // namespace

CLI::Validator numberFrom(double lowest, double highest) {
    const std::string range = "a number from " + shortNumber(lowest) + " to " + shortNumber(highest);
    // Captured by copy, because the check runs after this function has returned.
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            double v = 0;
            // "nan" and "inf" parse; neither lies in a range.
            if (parsesWhole(text, v) && v >= lowest && v <= highest) return "";
            return "expected " + range + ", found " + engine::quoted(text);
        },
        "NUMBER");
}

CLI::Validator wholeNumberFrom(long long lowest, long long highest) {
    const std::string range = "a whole number from " + std::to_string(lowest) + " to " + std::to_string(highest);
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            long long v = 0;
            if (parsesWhole(text, v) && v >= lowest && v <= highest) return "";
            return "expected " + range + ", found " + engine::quoted(text);
        },
        "INTEGER");
}

}  // namespace app

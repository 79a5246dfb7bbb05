// Numbers as text, the same on every platform and as the C library prints them.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/core/CharConv.h"

using namespace engine;

// Runs each value through generalText and fixedText twice: against text written out in the table,
// and against what snprintf gives for %g and %.2f.
TEST(CharConv, GeneralAndFixedTextAreWhatPrintfPrints) {
    struct Case { float value; const char* general; const char* fixed2; };
    // The float nearest to -0.005 is about -0.0049999999, so two decimals give -0.00 and the sign
    // stays. 0.125 is exact in binary, and its tie goes to the even digit, 0.12.
    for (const Case c : {Case{0, "0", "0.00"}, Case{-0.0f, "-0", "-0.00"}, Case{1.5f, "1.5", "1.50"},
                         Case{12.34567f, "12.3457", "12.35"}, Case{-0.005f, "-0.005", "-0.00"},
                         Case{1234567, "1.23457e+06", "1234567.00"}, Case{0.0001234567f, "0.000123457", "0.00"},
                         Case{0.125f, "0.125", "0.12"}, Case{100000, "100000", "100000.00"}}) {
        EXPECT_EQ(generalText(c.value), c.general) << c.value;
        EXPECT_EQ(fixedText(static_cast<double>(c.value), 2), c.fixed2) << c.value;
        char printed[64];
        std::snprintf(printed, sizeof printed, "%g", static_cast<double>(c.value));
        EXPECT_EQ(generalText(c.value), printed);
        std::snprintf(printed, sizeof printed, "%.2f", static_cast<double>(c.value));
        EXPECT_EQ(fixedText(static_cast<double>(c.value), 2), printed);
    }
    EXPECT_EQ(generalText(2.0 / 3, 3), "0.667");
}

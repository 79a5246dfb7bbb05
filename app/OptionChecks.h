#pragma once
// Checks for the command line's numbers: each must parse whole, be finite and lie in its range, and
// a bad one gets a short message that quotes it ("--seconds: expected a number from 0 to 1e+06,
// found "nan"").
#include <CLI/CLI.hpp>

namespace app {

CLI::Validator numberFrom(double lowest, double highest);
CLI::Validator wholeNumberFrom(long long lowest, long long highest);

}  // namespace app

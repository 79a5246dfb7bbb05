#pragma once
// The library and standard headers that nearly every test reads. The test command's build compiles
// them once for all the test programs (TILTLINE_TEST_PCH); every test still includes what it uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

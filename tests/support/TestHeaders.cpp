// Compiles tests/support/TestHeaders.h once, for every test program to reuse (tests/CMakeLists.txt).
#include "tests/support/TestHeaders.h"

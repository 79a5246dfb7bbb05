#pragma once
// The program's exit statuses, one meaning each, and the error that leads to the first.
#include <stdexcept>

namespace app {

inline constexpr int kBadInput = 2;      // a bad option, data file, input script or store; the message says which
inline constexpr int kProgramFault = 1;  // a fault of the program itself

// Something the player or a script handed the program cannot be used: an option, a file, a folder.
// The message says which and what was expected.
class BadInput : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace app

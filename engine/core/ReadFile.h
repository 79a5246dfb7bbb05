#pragma once
// Reading a whole file that came from outside, with a bound on its size, so that a device such as
// /dev/zero or a runaway file ends in a clear message instead of filling memory.
#include <cstddef>
#include <string>

namespace engine {

struct FileText {
    bool ok = false;
    std::string text;     // the file's bytes, when ok
    std::string problem;  // what went wrong, when not: "cannot open the file (...)", "larger than 16 MiB"
};

// The bytes of `path`, at most `maxBytes` of them.
FileText readFile(const std::string& path, std::size_t maxBytes);

}  // namespace engine

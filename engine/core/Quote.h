#pragma once
// Outside text (a file's bytes, a command-line word) quoted for a message: in double quotes, control
// bytes, quotes and backslashes escaped, and cut short, so that a message stays one readable line
// whatever the text held.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// "abc" for abc; "a\nb" for a, a line break, b; bytes past `most` become "...".
std::string quoted(std::string_view text, std::size_t most = 60);
// A message that may hold outside text (a library's words about a command line) as one line:
// control bytes escaped as in quoted(), nothing else changed.
std::string printable(std::string_view text);

}  // namespace engine

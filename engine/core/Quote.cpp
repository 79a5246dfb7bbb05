#include "engine/core/Quote.h"

namespace engine {

namespace {

// Appends `c` to `out`, a control byte as \xNN (and a line break, return and tab as \n, \r, \t).
void appendEscaped(std::string& out, unsigned char c) {
    static constexpr char kHex[] = "0123456789abcdef";
    switch (c) {
    case '\n': out += "\\n"; break;
    case '\r': out += "\\r"; break;
    case '\t': out += "\\t"; break;
    default:
        if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
}

}  // namespace

std::string quoted(std::string_view text, std::size_t most) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (i >= most && (c & 0xc0) != 0x80) {  // never inside a character's bytes
            out += "...";
            break;
        }
        if (c == '"' || c == '\\') out += '\\';
        appendEscaped(out, c);
    }
    return out + "\"";
}

std::string printable(std::string_view text) {
    std::string out;
    for (const char c : text) appendEscaped(out, static_cast<unsigned char>(c));
    return out;
}

}  // namespace engine

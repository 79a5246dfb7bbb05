/*
 * Reads a file in 64 KiB chunks until it ends, fails or passes the limit, and hands back either
 * the whole text or a problem, not a partial text.
 */
#include "engine/core/ReadFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace engine {

namespace {

// Uses the largest unit that divides evenly: 2048 gives "2 KiB", 1536 gives "1536 bytes".
std::string size(std::size_t bytes) {
    if (bytes % (1024 * 1024) == 0) return std::to_string(bytes / (1024 * 1024)) + " MiB";
    if (bytes % 1024 == 0) return std::to_string(bytes / 1024) + " KiB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace

FileText readFile(const std::string& path, std::size_t maxBytes) {
    FileText out;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        out.problem = std::string("cannot open the file (") + std::strerror(errno) + ")";
        return out;
    }
    char buffer[1 << 16];
    while (true) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, file.get());
        if (n == 0) break;
        // Checked before appending, so the text stays within the limit; a file of exactly maxBytes
        // passes.
        if (out.text.size() + n > maxBytes) {
            out.text.clear();
            out.problem = "larger than " + size(maxBytes) + ", more than such a file can hold";
            return out;
        }
        out.text.append(buffer, n);
    }
    // fread returns 0 both at the end and on an error; only ferror tells them apart.
    if (std::ferror(file.get())) {
        out.text.clear();
        out.problem = std::string("cannot read the file (") + std::strerror(errno) + ")";
        return out;
    }
    out.ok = true;
    return out;
}

}  // namespace engine

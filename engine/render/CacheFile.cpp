/*
 * Keeps byte strings in files between runs, each bound to the full key it was made for. path()
 * hashes the key into a file name, and read() and write() share one layout, so a change to one
 * needs the same change in the other. The hash only picks the name: read() compares the whole key,
 * so two keys with the same hash replace each other's file but do not get each other's contents.
 * Failures are not reported to the caller; they show later as a read that gives nothing.
 */
#include "engine/render/CacheFile.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/platform/Gl.h"

namespace engine::render::cache {

namespace {

std::uint64_t fnv1a(const std::string& bytes) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    return h;
}

}  // namespace

std::string glIdentity() {
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // A null string from GL counts as empty. The line breaks keep the two parts distinct: renderer
    // "ab" with version "c" differs from "a" with "bc".
    return std::string(renderer ? renderer : "") + '\n' + (version ? version : "") + '\n';
}

std::string path(const std::string& dir, const char* prefix, const std::string& key, const char* extension) {
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(fnv1a(key)));
    return (std::filesystem::path(dir) / (std::string(prefix) + "-" + hash + extension)).string();
}

// The file: the magic line, the key's length (8 bytes, little end first), the key, the contents.
std::optional<std::string> read(const std::string& path, std::string_view magic, const std::string& key,
                                std::size_t maxContents) {
    const std::size_t head = magic.size() + 8 + key.size();
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    // The size is tested against head before the subtraction, which would wrap round for a shorter
    // file. With a 19-byte magic and a 100-byte key, head is 127, so a 200-byte file holds 73
    // bytes of contents.
    if (error || size < head || size - head > maxContents) return std::nullopt;  // read nothing else
    std::ifstream in(path, std::ios::binary);
    std::string bytes(size, '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) return std::nullopt;
    if (bytes.compare(0, magic.size(), magic) != 0) return std::nullopt;
    std::uint64_t length = 0;
    for (int i = 0; i < 8; ++i) length |= std::uint64_t(static_cast<unsigned char>(bytes[magic.size() + i])) << (8 * i);
    if (length != key.size() || bytes.compare(magic.size() + 8, key.size(), key) != 0) return std::nullopt;
    bytes.erase(0, head);
    return bytes;
}

void write(const std::string& path, std::string_view magic, const std::string& key, std::string_view contents) {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    // Named for this process: two games making the same file at once each write their own.
    const std::string part = path + "." + std::to_string(::getpid()) + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        if (!out) return;  // an unwritable cache only costs the work again next time
        out.write(magic.data(), static_cast<std::streamsize>(magic.size()));
        for (int i = 0; i < 8; ++i) out.put(static_cast<char>((std::uint64_t{key.size()} >> (8 * i)) & 0xff));
        out << key;
        out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
        if (!out.flush()) {
            out.close();
            std::filesystem::remove(part, error);
            return;
        }
    }
    // The block above has closed the stream by now, so the file is fully written before it takes
    // its final name.
    std::filesystem::rename(part, path, error);
    if (error) std::filesystem::remove(part, error);
}

}  // namespace engine::render::cache

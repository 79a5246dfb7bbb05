#pragma once
// Files of the cache folder: what the renderer worked out once (a painted sky, a linked program, a
// font's atlas) kept for the next run. A file holds a magic line naming its kind, the key it was made
// for (all its contents depend on: the GL renderer and version, the sources), then the contents. A
// file whose magic or key does not match, or that is cut short, reads as nothing, and is made and
// written anew; it is written beside its final name and then renamed onto it, so a run cut short
// leaves no half file. glIdentity() needs a current GL context.
#include <optional>
#include <string>
#include <string_view>

namespace engine::render::cache {

// The GL renderer and version of the current context, for keys.
std::string glIdentity();

// `dir`/`prefix`-<hash of key>`extension`.
std::string path(const std::string& dir, const char* prefix, const std::string& key, const char* extension);

// The contents kept at `path` for `key`, of at most `maxContents` bytes; nothing when there is no
// such file or it holds something else.
std::optional<std::string> read(const std::string& path, std::string_view magic, const std::string& key,
                                std::size_t maxContents);

// Keeps `contents` at `path` (its folder made if need be); an unwritable folder keeps nothing.
void write(const std::string& path, std::string_view magic, const std::string& key, std::string_view contents);

}  // namespace engine::render::cache

#pragma once
// A file's bytes mapped read-only, for data read in parts over a whole run (a font's glyphs): only
// the pages read are brought in, and those are the system's file cache, not a copy of our own.
#include <cstddef>
#include <string>

namespace engine {

class MappedFile {
public:
    // On failure ok() is false and problem() says why ("cannot open the file (...)").
    explicit MappedFile(const std::string& path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    bool ok() const { return problem_.empty(); }
    const std::string& problem() const { return problem_; }
    const unsigned char* data() const { return data_; }
    std::size_t size() const { return size_; }

private:
    const unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
    std::string problem_;
};

}  // namespace engine

#pragma once
// The engine log: plain diagnostic lines, one a line, to a file or to standard error. Lines are
// buffered and written out once a frame (and at exit), so a line every frame costs next to nothing.
#include <cstdio>
#include <string>

namespace engine {

class Log {
public:
    Log() = default;
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    // Appends to `path`; false (and standard error in its place) when it cannot be opened.
    bool openFile(const std::string& path);
    void useStandardError();
    void line(const std::string& text);
    void flush();
    const std::string& path() const { return path_; }

private:
    std::FILE* file_ = nullptr;
    bool ownsFile_ = false;
    std::string path_;
    std::string pending_;
};

}  // namespace engine

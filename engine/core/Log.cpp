/*
 * Collects lines in a memory buffer and writes them in one go to the current destination, which is
 * flushed before it changes so that earlier lines stay with the old one.
 */
#include "engine/core/Log.h"

namespace engine {

Log::~Log() {
    flush();
    // Standard error is not owned, so it stays open.
    if (ownsFile_) std::fclose(file_);
}

bool Log::openFile(const std::string& path) {
    flush();
    std::FILE* f = std::fopen(path.c_str(), "a");
    if (!f) {
        useStandardError();
        line("cannot open the log file " + path + "; logging to standard error");
        return false;
    }
    if (ownsFile_) std::fclose(file_);
    file_ = f;
    ownsFile_ = true;
    path_ = path;
    return true;
}

void Log::useStandardError() {
    flush();
    if (ownsFile_) std::fclose(file_);
    file_ = stderr;
    ownsFile_ = false;
    path_.clear();
}

void Log::line(const std::string& text) {
    pending_ += text;
    pending_ += '\n';
    // Bounds the buffer between flushes: past 65536 bytes it is written at once.
    if (pending_.size() > (1u << 16)) flush();
}

void Log::flush() {
    if (pending_.empty()) return;
    std::FILE* f = file_ ? file_ : stderr;
    std::fwrite(pending_.data(), 1, pending_.size(), f);
    std::fflush(f);
    pending_.clear();
}

}  // namespace engine

/*
 * Runs a call with the process's standard error sent to a temporary file, then logs what arrived
 * there line by line. Redirect swaps file descriptor 2 in its constructor and puts it back in
 * take(), or in its destructor if take() was not reached. The descriptor belongs to the whole
 * process, so output from other threads during the call is caught too.
 */
#include "engine/platform/StderrToLog.h"

#include <cstdio>
#include <exception>
#include <iostream>
#include <unistd.h>

namespace engine {

namespace {

// Standard error sent to a temporary file while it lives; put back, with what arrived, by take().
class Redirect {
public:
    Redirect() {
        if (!file_) return;
        // Text buffered earlier is flushed first, so that it goes to the old standard error and
        // not into the file.
        std::cerr.flush();
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        if (saved_ < 0 || dup2(fileno(file_), STDERR_FILENO) < 0) restore();
    }
    ~Redirect() {
        restore();
        if (file_) std::fclose(file_);
    }
    Redirect(const Redirect&) = delete;
    Redirect& operator=(const Redirect&) = delete;

    std::string take() {
        restore();
        std::string text;
        if (!file_) return text;
        std::rewind(file_);
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, file_)) text.append(buffer, n);
        return text;
    }

private:
    void restore() {
        // A negative saved_ means nothing is redirected, which makes a second call, as from the
        // destructor after take(), do nothing.
        if (saved_ < 0) return;
        std::cerr.flush();
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        saved_ = -1;
    }

    std::FILE* file_ = std::tmpfile();
    int saved_ = -1;
};

}  // namespace

void stderrToLog(Log& log, const std::string& source, const std::function<void()>& call) {
    Redirect redirect;
    std::exception_ptr failure;
    try {
        call();
    } catch (...) {
        failure = std::current_exception();
    }
    const std::string text = redirect.take();
    // For "a\n\nb" this logs "a", skips the empty line and logs "b", although no newline ends it.
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (text.find_first_not_of(" \t\r", start) < end) log.line(source + ": " + text.substr(start, end - start));
        start = end + 1;
    }
    if (failure) std::rethrow_exception(failure);
}

}  // namespace engine

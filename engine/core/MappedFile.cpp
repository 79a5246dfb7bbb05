/*
 * Maps a regular file for the lifetime of the object, recording any failure as text instead of
 * throwing.
 */
#include "engine/core/MappedFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

MappedFile::MappedFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        problem_ = std::string("cannot open the file (") + std::strerror(errno) + ")";
        return;
    }
    struct stat info {};
    // An empty file skips the mapping, since mmap rejects a zero length; it counts as ok, with
    // null data and size 0.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        problem_ = "not a file that can be read";
    } else if (info.st_size > 0) {
        // The mapping outlives the descriptor, which is closed below on success and failure alike.
        void* at = ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (at == MAP_FAILED) {
            problem_ = std::string("cannot read the file (") + std::strerror(errno) + ")";
        } else {
            data_ = static_cast<const unsigned char*>(at);
            size_ = static_cast<std::size_t>(info.st_size);
        }
    }
    ::close(fd);
}

MappedFile::~MappedFile() {
    if (data_) ::munmap(const_cast<unsigned char*>(data_), size_);
}

}  // namespace engine

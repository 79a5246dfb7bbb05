/*
 * Adds up section times by name in a short array searched from the front.
 */
#include "engine/core/FrameProfile.h"

#include <cstring>

namespace engine {

void FrameProfile::add(const char* name, double milliseconds) {
    for (std::size_t i = 0; i < count_; ++i)
        if (sections_[i].name == name || std::strcmp(sections_[i].name, name) == 0) {
            sections_[i].milliseconds += milliseconds;
            return;
        }
    // Once the array is full, time under a new name is dropped.
    if (count_ < kMaxSections) sections_[count_++] = {name, milliseconds};
}

double FrameProfile::milliseconds(std::string_view name) const {
    for (const Section& s : *this)
        if (name == s.name) return s.milliseconds;
    return 0;
}

}  // namespace engine

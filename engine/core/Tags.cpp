/*
 * Lists the known tags for messages, "Untagged" first, the rest sorted.
 */
#include "engine/core/Tags.h"

namespace engine {

std::string Tags::list() const {
    std::string out = kUntagged;
    for (const auto& n : names_) out += ", " + n;
    return out;
}

}  // namespace engine

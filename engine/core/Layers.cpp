/*
 * Keeps a fixed table of layer names in which a layer's number is its slot and an empty string
 * marks a free slot.
 */
#include "engine/core/Layers.h"

namespace engine {

Layers::Layers() {
    names_[0] = "Default";
    names_[1] = "TransparentFX";
    names_[2] = "IgnoreRaycast";
    names_[4] = "Water";
    names_[5] = "UI";
}

int Layers::index(const std::string& name) const {
    // Without this an empty name would match the first free slot, 3.
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i)
        if (names_[i] == name) return i;
    return -1;
}

const std::string& Layers::name(int index) const {
    static const std::string none;
    return index >= 0 && index < kCount ? names_[index] : none;
}

int Layers::add(const std::string& name) {
    if (int i = index(name); i >= 0) return i;
    // The search starts at 8, so the unnamed slots 3, 6 and 7 are not handed out.
    for (int i = 8; i < kCount; ++i)
        if (names_[i].empty()) { names_[i] = name; return i; }
    return -1;
}

unsigned Layers::mask(std::initializer_list<std::string> names) const {
    unsigned m = 0;
    // Unknown names add no bit: "Water" and "UI" give 0x30.
    for (const auto& n : names)
        if (int i = index(n); i >= 0) m |= 1u << i;
    return m;
}

}  // namespace engine

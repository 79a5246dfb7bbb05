#pragma once
// Named layers (0..31). The first ones are the engine's own; the game adds what it needs.
#include <array>
#include <string>

namespace engine {

class Layers {
public:
    static constexpr int kCount = 32;
    Layers();
    // The index of `name`, or −1 when no layer has that name.
    int index(const std::string& name) const;
    const std::string& name(int index) const;
    // Gives `name` the first free index (or returns the one it has); −1 when all are taken.
    int add(const std::string& name);
    // A mask with the bits of the named layers set.
    unsigned mask(std::initializer_list<std::string> names) const;

private:
    std::array<std::string, kCount> names_;
};

}  // namespace engine

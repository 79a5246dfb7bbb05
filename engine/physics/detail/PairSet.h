#pragma once
// Inside the physics layer only: the set of collider pairs told never to touch. The pair filter
// asks it about every pair the broadphase meets (most of them the bike's own parts, again at every
// step), so a look-up is a multiply, a shift and a probe or two, where the standard unordered set
// takes a division.
#include <cstdint>
#include <vector>

namespace engine::physics_detail {

// Keys are packed pairs of serials (never 0: it marks a free slot, and the set holds no 0). Open
// addressing with linear probing; a removal moves later keys of its run back, so no slot is ever
// left marked as once taken.
class PairSet {
public:
    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }

    bool contains(std::uint64_t key) const {
        if (size_ == 0 || key == 0) return false;
        for (std::size_t i = home(key);; i = (i + 1) & mask()) {
            if (slots_[i] == key) return true;
            if (slots_[i] == 0) return false;
        }
    }

    void insert(std::uint64_t key) {
        if (key == 0 || contains(key)) return;
        if ((size_ + 1) * 2 > slots_.size()) grow();
        place(key);
        ++size_;
    }

    void erase(std::uint64_t key) {
        if (size_ == 0 || key == 0) return;
        std::size_t hole = home(key);
        while (slots_[hole] != key) {
            if (slots_[hole] == 0) return;
            hole = (hole + 1) & mask();
        }
        // Keys after the hole whose home lies at or before it (cyclically) move into it.
        for (std::size_t next = (hole + 1) & mask(); slots_[next] != 0; next = (next + 1) & mask()) {
            const std::size_t from = home(slots_[next]);
            const bool between = hole <= next ? (hole < from && from <= next) : (hole < from || from <= next);
            if (between) continue;
            slots_[hole] = slots_[next];
            hole = next;
        }
        slots_[hole] = 0;
        --size_;
    }

private:
    std::size_t mask() const { return slots_.size() - 1; }
    std::size_t home(std::uint64_t key) const { return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_); }
    void place(std::uint64_t key) {
        std::size_t i = home(key);
        while (slots_[i] != 0) i = (i + 1) & mask();
        slots_[i] = key;
    }
    void grow() {
        std::vector<std::uint64_t> old = std::move(slots_);
        const std::size_t capacity = old.empty() ? 16 : old.size() * 2;
        slots_.assign(capacity, 0);
        shift_ = 64;
        for (std::size_t c = capacity; c > 1; c >>= 1) --shift_;
        for (std::uint64_t key : old)
            if (key != 0) place(key);
    }

    std::vector<std::uint64_t> slots_;  // a power of two of them, at most half taken
    std::size_t size_ = 0;
    unsigned shift_ = 64;
};

}  // namespace engine::physics_detail

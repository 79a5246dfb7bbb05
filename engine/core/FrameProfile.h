#pragma once
// Where a frame's time goes: named sections timed on the steady clock, for the frame-time readout
// and the benchmark. Off by default, and then a section costs a test of one flag.
//
// A section's name is a string literal (it is kept by pointer). Sections of the same name within
// one frame add up. Drawing happens behind the GL calls on a software rasteriser: with
// `waitForDrawing` set, the drawing layers wait for the GL to finish before they close a section,
// so that each section holds its own drawing's time (at the price of some overlap between them).
#include <array>
#include <chrono>
#include <cstddef>
#include <string_view>

namespace engine {

class FrameProfile {
public:
    static constexpr std::size_t kMaxSections = 16;
    struct Section {
        const char* name = nullptr;
        double milliseconds = 0;
    };

    bool enabled = false;
    bool waitForDrawing = false;

    // Forgets the frame before. The engine calls it as a frame starts; whatever runs after the
    // frame (the swap of a window's buffers) still adds to the frame, until the next one starts.
    void beginFrame() { count_ = 0; }
    void add(const char* name, double milliseconds);

    // This frame's sections so far, in the order they were first timed.
    const Section* begin() const { return sections_.data(); }
    const Section* end() const { return sections_.data() + count_; }
    // Milliseconds of one section in this frame; 0 when it has not run.
    double milliseconds(std::string_view name) const;

    // Times the rest of its scope under `name` when the profile is on.
    class Scope {
    public:
        Scope(FrameProfile& profile, const char* name)
            : profile_(profile.enabled ? &profile : nullptr), name_(name),
              started_(profile_ ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{}) {}
        ~Scope() {
            if (profile_)
                profile_->add(name_, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started_).count());
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        FrameProfile* profile_;
        const char* name_;
        std::chrono::steady_clock::time_point started_;
    };

private:
    std::array<Section, kMaxSections> sections_{};
    std::size_t count_ = 0;
};

}  // namespace engine

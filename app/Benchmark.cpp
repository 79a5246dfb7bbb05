/*
 * Runs the engine for a set stretch of game time with a fixed step per frame and measures what the
 * frames cost. A Target hides whether drawing goes to a window or an offscreen buffer; it must
 * exist before the renderer is given a surface, and it must outlive the renderer's GL objects. In
 * the loop, frame lengths and section times go into FrameStats, while process counters read before
 * and after a frame go to the optional frame-times file. The first frame is kept out of the
 * statistics and reported by itself. The JSON is assembled after the graphics are torn down, so
 * whatever needs the renderer's live state is read beforehand.
 */
#include "app/Benchmark.h"

#include <SDL.h>
#include <sys/resource.h>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iostream>
#include <memory>

#include "app/ExitStatus.h"
#include "app/FrameStats.h"
#include "app/Launch.h"
#include "engine/core/PeakMemory.h"
#include "engine/render/DrawSection.h"
#include "engine/render/Offscreen.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/ui/UiSystem.h"

namespace app {
namespace {

constexpr long long kProfileEvery = 10;  // every tenth frame is timed section by section

// Where the benchmark draws, and how a drawn frame is shown.
class Target {
public:
    virtual ~Target() = default;
    virtual GLuint framebuffer() const = 0;
    virtual void present() = 0;
    // Takes the window system's events; false when the window was closed.
    virtual bool pump() { return true; }
};

class WindowTarget : public Target {
public:
    WindowTarget() {
        if (!engine::render::Window::startVideo(SDL_INIT_EVENTS))  // as the game's window
            throw std::runtime_error(std::string("cannot start SDL's video: ") + SDL_GetError() +
                                     " (without a display, use --benchmark offscreen)");
        engine::render::WindowSettings settings;
        settings.width = kBenchmarkWidth;
        settings.height = kBenchmarkHeight;
        settings.vsync = false;  // as fast as the machine draws
        // When a constructor throws, its own destructor does not run, so a failed window has to
        // shut SDL's subsystems here before the error travels on.
        try {
            window_ = std::make_unique<engine::render::Window>(settings);
        } catch (...) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            throw;
        }
    }
    ~WindowTarget() override {
        // Members are destroyed after the destructor's body, so the window is dropped by hand
        // first; otherwise SDL's video would be shut while the window still existed.
        window_.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    // 0 is OpenGL's default framebuffer, the one a swap shows.
    GLuint framebuffer() const override { return 0; }
    void present() override { window_->swap(); }
    bool pump() override {
        SDL_Event e;
        // A close request is remembered while the loop goes on emptying the queue, so events
        // behind it are not left waiting.
        bool open = true;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) open = false;
        return open;
    }

private:
    std::unique_ptr<engine::render::Window> window_;
};

class OffscreenTarget : public Target {
public:
    OffscreenTarget() : offscreen_(kBenchmarkWidth, kBenchmarkHeight, 0) {}
    GLuint framebuffer() const override { return offscreen_.framebuffer(); }
    // There is no swap here, so waiting for the GL commands to finish is what brings the drawing
    // itself into the measured frame time.
    void present() override { glFinish(); }

private:
    engine::render::Offscreen offscreen_;
};

// Two decimals for the printed figures: 16.6667 becomes 16.67.
double rounded(double v) { return std::round(v * 100) / 100; }

// What the system counts for the whole process (every thread: the software rasteriser's too).
struct ProcessCounts {
    double cpuMs = 0;     // processor time
    long faults = 0;      // page faults
    long preempted = 0;   // involuntary context switches: a thread taken off its core

    static ProcessCounts now() {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        // A timeval holds whole seconds and microseconds apart: 2 s and 500000 µs give 2500 ms.
        const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1000 + static_cast<double>(t.tv_usec) / 1000; };
        // The counters are running totals since the process began, so a frame's share is the
        // difference of two readings.
        return {ms(usage.ru_utime) + ms(usage.ru_stime), usage.ru_minflt + usage.ru_majflt, usage.ru_nivcsw};
    }
};

// --frame-times: a line a frame, to find which frames are slow and what the system did in them.
class FrameTimesFile {
public:
    explicit FrameTimesFile(const std::string& path) : path_(path) {
        // An empty path leaves the stream closed, which turns add() and close() into no-ops;
        // callers need not ask whether the option was given.
        if (path.empty()) return;
        out_.open(path);
        if (!out_) throw BadInput("--frame-times: cannot write " + path);
        out_ << "# frame\tgame seconds at its end\tms\tkind (first, profiled: left out of the rates, counted)"
                "\tprocessor ms\tpage faults\tpreemptions\n";
        out_.setf(std::ios::fixed);
        out_.precision(3);
    }
    void add(long long frame, double seconds, double ms, const char* kind, const ProcessCounts& before,
             const ProcessCounts& after) {
        if (!out_.is_open()) return;
        out_ << frame << '\t' << seconds << '\t' << ms << '\t' << kind << '\t' << after.cpuMs - before.cpuMs << '\t'
             << after.faults - before.faults << '\t' << after.preempted - before.preempted << '\n';
    }
    void close() {
        if (!out_.is_open()) return;
        // Closing flushes what is still buffered, so a full disk may show only now; the stream's
        // state is therefore tested after it.
        out_.close();
        if (!out_) throw BadInput("--frame-times: cannot write " + path_);
    }

private:
    std::string path_;
    std::ofstream out_;
};

}  // namespace

int runBenchmark(engine::Engine& engine, const RunOptions& options) {
    auto* render = engine.system<engine::render::RenderSystem>();
    if (!render) {
        std::cerr << "--benchmark: the engine has no render system to draw with\n";
        return 1;
    }
    auto* ui = engine.system<engine::ui::UiSystem>();
    // Opened before any graphics start, so a path that cannot be written throws at once and not
    // after a whole run.
    FrameTimesFile frameTimes(options.frameTimesFile);
    const double runtimeReady = millisecondsSinceLaunch();
    std::unique_ptr<Target> target;
    try {
        if (options.benchmark == "window") target = std::make_unique<WindowTarget>();
        else target = std::make_unique<OffscreenTarget>();
    } catch (const std::exception& e) {
        std::cerr << "--benchmark " << options.benchmark << ": " << e.what() << '\n';
        return 1;
    }
    const double contextReady = millisecondsSinceLaunch();
    // glGetString may return null, from which a std::string must not be built. The text is copied
    // because the context is gone by the time it is printed.
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string rendererName = name ? name : "";
    render->setSurface({kBenchmarkWidth, kBenchmarkHeight, target->framebuffer()});
    if (ui) {
        ui->setScreenSize(kBenchmarkWidth, kBenchmarkHeight);
        ui->setGlAvailable(true);
    }

    engine::FrameProfile& profile = engine.profile;
    profile.enabled = true;
    FrameStats stats;
    nlohmann::json firstFrame;
    const double seconds = options.seconds.value_or(20.0);
    double cpuAfterFirstFrame = 0;
    // The small margin absorbs rounding in the game time: at a limit of 20, a time of
    // 19.9999999999 counts as reached and no extra frame runs.
    for (long long frame = 0; engine.time.unscaledTime < seconds - 1e-9 && !engine.quitRequested(); ++frame) {
        if (options.frames && frame >= *options.frames) break;
        if (!target->pump()) break;
        // True for frames 0, 10, 20 and so on; frame 0 is then handled separately below.
        const bool profiled = frame % kProfileEvery == 0;
        // The first frame runs as the game's does, without a finish after each section: its
        // sections are then what each asked of the processor (building programs, baking).
        profile.waitForDrawing = profiled && frame > 0;
        // The system's counters are read outside the two clock readings, so asking for them adds
        // nothing to the frame's milliseconds.
        const ProcessCounts before = ProcessCounts::now();
        const auto started = std::chrono::steady_clock::now();
        engine.frame(options.frameDt);
        {
            engine::render::DrawSection timed(profile, "present");
            target->present();
        }
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        const ProcessCounts after = ProcessCounts::now();
        frameTimes.add(frame, engine.time.unscaledTime, ms, frame == 0 ? "first" : profiled ? "profiled" : "counted", before, after);
        if (frame == 0) {
            // Measured from launch, not from the frame's start, so start-up is included; the
            // frame's own length goes only to the frame-times file.
            firstFrame["ms"] = rounded(millisecondsSinceLaunch());
            cpuAfterFirstFrame = after.cpuMs;
            for (const auto& s : profile) firstFrame["sectionsMs"][s.name] = rounded(s.milliseconds);
        } else if (profiled) {
            stats.addSections(profile);
        } else {
            stats.addFrame(ms);
        }
    }
    // Frame 0 is in neither count: of 25 frames, 22 are counted and 2 profiled (10 and 20), which
    // makes 24.
    const long long framesAfterFirst = static_cast<long long>(stats.frames()) + static_cast<long long>(stats.profiledFrames());
    // Read before the teardown below, so releasing the graphics is not charged to the frames.
    // Profiled frames are part of both the time and the divisor; with no frame after the first the
    // result is 0.
    const double cpuPerFrame = framesAfterFirst > 0 ? (ProcessCounts::now().cpuMs - cpuAfterFirstFrame) / static_cast<double>(framesAfterFirst) : 0;
    profile.enabled = false;
    const int drawCalls = render->drawCalls();
    if (ui) ui->setGlAvailable(false);
    // GL objects must be released while their context still exists, so this comes before the
    // target is destroyed.
    render->releaseGl();
    target.reset();
    // A failed write throws here, before any JSON has been printed.
    frameTimes.close();

    nlohmann::json out = stats.toJson();
    out["scene"] = engine.scenes.current();
    out["target"] = options.benchmark;
    out["size"] = {kBenchmarkWidth, kBenchmarkHeight};
    out["renderer"] = rendererName;
    out["quality"] = engine::render::nameOf(render->quality());
    out["resolutionScale"] = render->resolutionScale();
    out["seconds"] = engine.time.unscaledTime;
    out["startupMs"] = {{"runtime", rounded(runtimeReady)}, {"context", rounded(contextReady)}};
    // Stays JSON null when the loop ended before running a frame.
    out["firstFrame"] = firstFrame;
    out["peakMiB"] = rounded(engine::peakResidentMiB());
    out["drawCalls"] = drawCalls;  // of the scene, in the last frame
    // Processor time a frame, every thread: steadier than frame rates on a busy machine.
    out["cpuMsPerFrame"] = rounded(cpuPerFrame);
    std::cout << out.dump(2) << std::endl;
    return 0;
}

}  // namespace app

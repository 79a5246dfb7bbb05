// The windowed program on machines that lack something a player may well lack: a sound card, a
// display, a GL driver. The terminal gets one line saying what is off and what the game does
// instead; what the libraries had to say goes to the engine log.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/support/VirtualDisplay.h"

namespace fs = std::filesystem;

namespace {

std::string read(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), {}};
}

class QuietStart : public ::testing::Test {
protected:
    void SetUp() override {
        if (display.name().empty()) GTEST_SKIP() << "Xvfb could not start (install the xvfb package)";
        dir = fs::temp_directory_path() /
              ("tiltline-quiet-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        // A sound library that finds no device, however the machine running the test is equipped:
        // OpenAL Soft on ALSA with a configuration that defines no device at all.
        std::ofstream(dir / "alsa.conf") << "";
        noSound = "ALSOFT_DRIVERS=alsa ALSA_CONFIG_PATH=" + (dir / "alsa.conf").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the windowed program with `environment` (VAR=value ...) for `options` (a few frames by
    // default); the exit status. In a sanitizer build the leak check is on, with the system
    // libraries' leaks suppressed by name; libraries stay loaded to the end so that a GL driver's
    // leaks are named by it (KeepLibraries.cpp). A leak report would show on standard error.
    int run(const std::string& environment, const std::string& options = "--frames 20") {
        const std::string leaks = std::string("LD_PRELOAD=") + TILTLINE_KEEP_LIBRARIES +
                                  " ASAN_OPTIONS=detect_leaks=1:verify_asan_link_order=0 LSAN_OPTIONS=suppressions=" +
                                  TILTLINE_SOURCE_DIR + "/tools/lsan.supp:print_suppressions=0:use_tls=0 ";
        const std::string command = "env -u WAYLAND_DISPLAY " + environment + " " + leaks + TILTLINE_BINARY + " " +
                                    options + " --data-dir " + dir.string() + " >" + (dir / "out").string() + " 2>" +
                                    (dir / "err").string();
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    tests::VirtualDisplay display;
    fs::path dir;
    std::string noSound;
};

TEST_F(QuietStart, WhatIsOffIsOneLineOnTheTerminalAndTheDetailsGoToTheLog) {
    struct Case {
        const char* what;
        std::string environment;
        int exitCode;
        std::string line;       // all that standard error shows
        std::string logDetail;  // a library's own words, in the engine log
    };
    const std::string details = " (details in " + (dir / "engine.log").string() + ")\n";
    const std::string x = "DISPLAY=" + display.name();
    for (const Case& c : {
             Case{"no sound card", x + " " + noSound, 0,
                  "tiltline: no sound device could be opened; the game runs silent" + details,
                  "sound: ALSA lib"},
             Case{"no display", "-u DISPLAY " + noSound, 1,
                  "tiltline: no display to open the game window on (is DISPLAY or WAYLAND_DISPLAY set?); "
                  "run with --headless" + details,
                  "no display"},
             Case{"no GL driver", x + " ALSOFT_DRIVERS=null LIBGL_DRIVERS_PATH=" + (dir / "none").string(), 1,
                  "tiltline: cannot open the game window (Could not initialize EGL); without a display or a GL "
                  "driver, run with --headless" + details,
                  "display: libEGL warning: MESA-LOADER: failed to open"},
         }) {
        SCOPED_TRACE(c.what);
        fs::remove(dir / "engine.log");
        EXPECT_EQ(run(c.environment), c.exitCode);
        EXPECT_EQ(read(dir / "err"), c.line) << read(dir / "engine.log");
        EXPECT_EQ(read(dir / "out"), "");
        EXPECT_NE(read(dir / "engine.log").find(c.logDetail), std::string::npos) << read(dir / "engine.log");
    }
}

TEST_F(QuietStart, WithEverythingThereTheTerminalStaysSilent) {
    // The splash screen, and a ride on the test track with the throttle held: nothing on the
    // terminal, no leak report either.
    std::ofstream(dir / "ride.txt") << "0 press throttle\n";
    for (const std::string& options : {std::string("--frames 20"), "--scene TestTrack --frames 90 --input " + (dir / "ride.txt").string()}) {
        SCOPED_TRACE(options);
        EXPECT_EQ(run("DISPLAY=" + display.name() + " SDL_VIDEODRIVER=x11 ALSOFT_DRIVERS=null", options), 0);
        EXPECT_EQ(read(dir / "err"), "") << read(dir / "engine.log");
        EXPECT_EQ(read(dir / "out"), "");
    }
}

}  // namespace

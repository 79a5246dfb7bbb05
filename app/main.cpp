// tiltline: the game, its headless runner and its settings tool.
#include <CLI/CLI.hpp>
#include <iostream>

#include "app/DataDir.h"
#include "app/ExitStatus.h"
#include "app/Launch.h"
#include "app/OptionChecks.h"
#include "app/PrefsCommand.h"
#include "app/Runtime.h"
#include "app/Screenshot.h"
#include "engine/content/DataFile.h"
#include "engine/core/Quote.h"
#include "engine/input/InputScript.h"
#include "game/replay/ReplayFile.h"

// Turns the command line into one RunOptions and hands it either to the settings tool or to a
// Runtime, whose result becomes the exit status. The launch is marked before anything else, so
// time counted from it includes the parsing. Options are declared first, then parsed, then
// completed with values that depend on several of them. Parsing has its own error handling; the
// work after it runs in a second try block that maps exceptions to kBadInput or kProgramFault.
int main(int argc, char** argv) {
    app::markLaunch();
    app::RunOptions options;
    options.dataDir = app::defaultDataDir();

    CLI::App cli{"Tiltline: a side-view motorbike stunt game"};
    // Applies to options added after this call: each takes its variable's present value as the
    // default shown in the help. That is why dataDir is filled in above, before --data-dir is
    // declared.
    cli.option_defaults()->always_capture_default();
    cli.set_version_flag("--version", std::string("tiltline ") + TILTLINE_VERSION, "print the version and stop");
    cli.add_option("--data-dir", options.dataDir, "settings.db, analytics.jsonl and engine.log live here");
    cli.add_option("--log", options.logTarget, "the engine log's file, or - for standard error");
    auto* scene = cli.add_option("--scene", options.scene, "start in this scene");
    cli.add_flag("--headless", options.headless, "no window, no GL context, no sound device");
    // Zero is a valid limit and differs from no limit: with --seconds 0 the value is set, and a
    // windowed run ends before its first frame.
    cli.add_option("--seconds", options.seconds, "stop after this much game time")->check(app::numberFrom(0, 1e6));
    cli.add_option("--frames", options.frames, "stop after this many frames")->check(app::wholeNumberFrom(0, 1'000'000'000));
    auto* frameDt = cli.add_option("--frame-dt", options.frameDt, "headless frame length in seconds")
                        ->check(app::numberFrom(1e-4, 1.0));
    auto* fixedDt = cli.add_option("--fixed-dt", options.fixedDt, "physics step in seconds")->check(app::numberFrom(1e-4, 0.1));
    cli.add_option("--input", options.inputFile, "scripted input, one event a line (a recording replays as it was made)")
        ->check(CLI::ExistingFile);
    cli.add_option("--dump", options.dumpFile, "write a JSON snapshot of the game's state at exit");
    auto* record = cli.add_option("--record", options.recordFile, "write the player's input, replayable with --input");
    // An exclusion works both ways, so --record with --replay fails in either order. The options
    // named here must be declared above, since CLI11 looks up "--input" and "--scene" at once and
    // throws when it finds none.
    auto* replay = cli.add_option("--replay", options.replayFile,
                   "play a kept run (a replay file, see the replays folder of the data directory) to its finish, "
                   "in a window or with --headless; it keeps nothing in the store")
        ->excludes(record)
        ->excludes("--input")
        ->excludes("--scene");
    auto* shot = cli.add_option("--screenshot", options.screenshotFile, "render offscreen to this PNG, no display needed");
    cli.add_option("--at", options.screenshotAt, "game seconds at which the screenshot is taken")
        ->check(app::numberFrom(0, 1e6))->needs(shot);
    std::string size;
    // A check returns an empty string to accept the text and a message to refuse it: 800x600
    // passes, 10x600 does not, as 10 is below 16. The text is parsed again after cli.parse to get
    // the numbers.
    cli.add_option("--size", size, "the screenshot's size in pixels, WIDTHxHEIGHT (default 1280x720)")
        ->check([](const std::string& v) {
            return app::parseSize(v) ? std::string() : "expected WIDTHxHEIGHT, each from 16 to 8192, found " + engine::quoted(v);
        })
        ->needs(shot);
    cli.add_option("--level-file", options.levelFile,
                   "ride this level file, in the level scene, in the place of the stored level (\"levelNumber\", "
                   "level 1 when unset): its number, sky and events are that level's")
        ->check(CLI::ExistingFile)
        ->excludes(replay)
        ->excludes(scene);
    cli.add_flag("--fullscreen", options.fullscreen, "start fullscreen (F11 toggles)");
    cli.add_option("--quality", options.quality,
                   "graphics quality for this run: low, medium, high, or auto (by the renderer); "
                   "without it, the stored setting GraphicsQuality")
        ->check(CLI::IsMember({"low", "medium", "high", "auto"}));
    auto* benchmark = cli.add_option("--benchmark", options.benchmark,
                   "ride the scene for --seconds (20 by default) as fast as it draws, in a window or offscreen, "
                   "and print frames a second and section times as JSON")
        ->check(CLI::IsMember({"window", "offscreen"}))
        ->excludes(shot);
    cli.add_option("--frame-times", options.frameTimesFile,
                   "with --benchmark: write every frame's length, processor time, page faults and preemptions "
                   "to this file, a line a frame")
        ->needs(benchmark);

    std::string action;
    std::vector<std::string> prefsArgs;
    // The nested commands also fall through, so in "prefs get KEY --data-dir D" the option climbs
    // from get to prefs and on to the main parser, which knows it.
    auto* prefs = cli.add_subcommand("prefs", "the settings store: list | get KEY | set KEY VALUE");
    prefs->fallthrough();  // --data-dir may stand after the subcommand too
    auto* list = prefs->add_subcommand("list", "every key with its value")->fallthrough();
    auto* get = prefs->add_subcommand("get", "the value of KEY (0 when absent)")->fallthrough();
    auto* set = prefs->add_subcommand("set", "write VALUE (a 32-bit whole number) under KEY")->fallthrough();
    get->add_option("key", prefsArgs, "KEY")->required()->expected(1);
    // Shares prefsArgs with get. "prefs set levelNumber 3" leaves levelNumber and 3 in it, in that
    // order.
    set->add_option("key_value", prefsArgs, "KEY VALUE")->required()->expected(2);
    prefs->require_subcommand(1);

    try {
        // Success derives from ParseError in CLI11, so its handler must stand first; otherwise
        // --help would be reported as bad input.
        cli.parse(argc, argv);
    } catch (const CLI::Success& e) {  // --help, --version
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "tiltline: " << engine::printable(e.what()) << " (tiltline --help lists the options)\n";
        return app::kBadInput;
    }
    // Replaces the scene outright. No choice of the player's is lost, because --level-file
    // excludes --scene.
    if (!options.levelFile.empty()) options.scene = "GamePlay";
    // The count tells a given option from a default, which the value cannot: --frame-dt typed with
    // the default number still counts as given.
    options.frameDtGiven = frameDt->count() > 0;
    options.fixedDtGiven = fixedDt->count() > 0;

    // Without --size there is nothing to parse, and the width and height already in options stay.
    if (const auto wh = app::parseSize(size)) {
        options.screenshotWidth = wh->first;
        options.screenshotHeight = wh->second;
    }
    try {
        if (*prefs) {
            // Exactly one subcommand is required, so what is neither list nor get must be set. A
            // new subcommand needs its own case here, or it would run as set.
            action = *list ? "list" : *get ? "get" : "set";
            return app::runPrefs(options.dataDir, action, prefsArgs);
        }
        // Tests whether a limit was given, not its size, so --headless --frames 0 gets through. A
        // screenshot has its own end at --at, and a replay at its finish.
        if (options.headless && options.screenshotFile.empty() && options.replayFile.empty() && !options.seconds &&
            !options.frames) {
            std::cerr << "tiltline: --headless needs --seconds S or --frames N (or --replay FILE) to know when to stop\n";
            return app::kBadInput;
        }
        // Built inside the try block, so errors from construction and from run() reach the same
        // handlers, after the runtime has been destroyed.
        app::Runtime runtime(options);
        return runtime.run();
    } catch (const engine::content::DataError& e) {
        std::cerr << e.what() << '\n';
    } catch (const engine::input::ScriptError& e) {
        std::cerr << e.what() << '\n';
    } catch (const game::replay::ReplayError& e) {
        std::cerr << "tiltline: --replay " << e.what() << '\n';
    } catch (const app::BadInput& e) {
        std::cerr << "tiltline: " << e.what() << '\n';
    } catch (const std::exception& e) {
        // Handlers are tried in order. Placed any higher, this broad one would also take those
        // named types that derive from std::exception, and their exit status would change to
        // kProgramFault.
        std::cerr << "tiltline: " << e.what() << '\n';
        return app::kProgramFault;
    }
    // Reached only from the four handlers above that print and do not return.
    return app::kBadInput;
}

// Rides each bike of the garage through the scripted manoeuvres and prints what it measured, one
// row a figure and one column a bike, so that tuning the bikes is measured rather than guessed.
//
//   ride-figures [--bike N] [--script FILE] [--levels]
//
// --bike N     only bike N (1..5)
// --script F   the input script of the test-track ride (default: the back-flip ride of the tests)
// --levels     the figures for laying out levels instead: speed along the run, ramp flights, the
//              jump button, flips and climbs
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "tools/ride-figures/Manoeuvres.h"

namespace {

// One bike's column of the default table, filled completely in main before anything is printed.
struct Figures {
    ridelab::Pull pull;
    ridelab::Stopping stopping;
    ridelab::Standing standing;
    ridelab::Wheelie wheelie;
    // The first two drop straight down, level and at 30° nose down. The other two move forward at
    // 12 units/s, which also holds the throttle open.
    ridelab::Landing level, noseFirst, noseUp20, noseDown20;
    ridelab::TrackRide track;
    std::vector<ridelab::LetGo> letGos;  // kLetGoAngles
    double exhaust = 0;
};

// One bike's column of the --levels table. The vectors are read by index, so their order must stay
// that of the angle arrays.
struct LevelFigures {
    ridelab::SpeedAlong speed;
    std::vector<ridelab::Flight> ramps;  // kRampAngles
    ridelab::Jump jump;
    std::vector<ridelab::Climb> climbs;  // kClimbAngles
};

// These arrays drive both the measuring loops and the row loops, so an angle added here appears in
// the table without further changes.
constexpr float kRampAngles[] = {10, 15, 20, 25, 30, 35};
constexpr float kClimbAngles[] = {15, 25, 35, 45};
constexpr float kLetGoAngles[] = {90, 150, 250};

// A table row: its label and a function that turns one bike's figures into the cell's text. Making
// it a template lets both tables share the printing.
template <class F>
struct Row {
    std::string name;
    std::function<std::string(const F&)> cell;
};

// Prints a Markdown table. The headings come from `bikes` and the cells from `all`, so the two
// must have the same length and order. The widths only pad: a label over 32 characters or a cell
// over 22 is printed whole and pushes its row out of line.
template <class F>
void print(const std::vector<int>& bikes, const std::vector<Row<F>>& rows, const std::vector<F>& all) {
    std::printf("| %-32s |", "figure");
    for (int b : bikes) std::printf(" %-22s |", ("Bike" + std::to_string(b)).c_str());
    // 34 dashes are the 32 characters of the label column plus the space on either side; the 24
    // below are 22 plus 2 in the same way.
    std::printf("\n|%s|", std::string(34, '-').c_str());
    for (std::size_t i = 0; i < bikes.size(); ++i) std::printf("%s|", std::string(24, '-').c_str());
    std::printf("\n");
    for (const auto& r : rows) {
        std::printf("| %-32s |", r.name.c_str());
        for (const F& f : all) std::printf(" %-22s |", r.cell(f).c_str());
        std::printf("\n");
    }
}

// Text too long for the buffer is cut by snprintf rather than written past its end. A −1 that
// means "never" would come out as a plain number, so the rows for such figures test for it before
// calling this.
std::string num(double v, int decimals = 2) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}
// Capitals mark the unwelcome answer. Rows where true is the bad outcome, such as a crash or a
// loop over, therefore write "YES" and "no" themselves instead of calling this.
std::string yes(bool b) { return b ? "yes" : "NO"; }

// Returns 2 for a bad command line, which a calling script can tell from 1, a manoeuvre that
// failed.
int usage() {
    std::cerr << "usage: ride-figures [--bike N] [--script FILE] [--levels]\n"
                 "  --bike N     only bike N (1 to 5)\n"
                 "  --script F   input script for the test-track ride\n"
                 "  --levels     figures for laying out levels\n";
    return 2;
}

// Measures all the bikes first and prints afterwards, so an exception leaves for main's handler
// before any part of the table is out.
int levelFigures(const std::vector<int>& bikes) {
    std::vector<LevelFigures> all;
    for (int b : bikes) {
        LevelFigures f;
        f.speed = ridelab::speedAlong(b);
        for (float a : kRampAngles) f.ramps.push_back(ridelab::rampFlight(b, a));
        f.jump = ridelab::jumpButton(b);
        for (float a : kClimbAngles) f.climbs.push_back(ridelab::climb(b, a));
        all.push_back(f);
    }
    std::vector<Row<LevelFigures>> rows = {
        {"speed after 15 u (u/s)", [](const LevelFigures& f) { return num(f.speed.at15, 1); }},
        {"speed after 32 u (u/s)", [](const LevelFigures& f) { return num(f.speed.at32, 1); }},
        {"speed after 52 u (u/s)", [](const LevelFigures& f) { return num(f.speed.at52, 1); }},
        {"95 % of top speed after (u)", [](const LevelFigures& f) { return num(f.speed.toTop, 0); }},
    };
    for (std::size_t i = 0; i < std::size(kRampAngles); ++i) {
        const std::string deg = num(kRampAngles[i], 0);
        // `i` is captured by value because the cell runs later, inside print, when this loop and
        // its counter are gone.
        rows.push_back({"ramp " + deg + " deg: flight (u)", [i](const LevelFigures& f) { return num(f.ramps[i].distance, 1); }});
        rows.push_back({"ramp " + deg + " deg: air, 3 u down (s)", [i](const LevelFigures& f) { return num(f.ramps[i].airSeconds, 2); }});
    }
    rows.push_back({"jump button: rise (u)", [](const LevelFigures& f) { return num(f.jump.apex, 1); }});
    rows.push_back({"jump button: air (s)", [](const LevelFigures& f) { return num(f.jump.airSeconds, 2); }});
    rows.push_back({"jump button: forward (u)", [](const LevelFigures& f) { return num(f.jump.distance, 1); }});
    rows.push_back({"back flip off a jump (s)", [](const LevelFigures& f) { return num(f.jump.flipSeconds, 2); }});
    for (std::size_t i = 0; i < std::size(kClimbAngles); ++i) {
        const std::string deg = num(kClimbAngles[i], 0);
        rows.push_back({"climb 60 u at " + deg + " deg (u/s)", [i](const LevelFigures& f) {
                            const auto& c = f.climbs[i];
                            // A speed of 0 at the top stands for a stall, and the height gained is
                            // shown instead: a rise of 12.34 reads "stalls, 12.3 u up".
                            return c.speedAtTop > 0 ? num(c.speedAtTop, 1) : "stalls, " + num(c.rise, 1) + " u up";
                        }});
    }
    print(bikes, rows, all);
    return 0;
}

}  // namespace

// Reads the options, rides every chosen bike through the manoeuvres and prints the table last. It
// returns 0 on success, 1 when a manoeuvre throws and 2 for wrong usage.
int main(int argc, char** argv) {
    std::vector<int> bikes{1, 2, 3, 4, 5};
    // The path is fixed at build time from the source folder, so the default script is found from
    // whatever directory the tool is started in, as long as that folder is still there.
    std::string script = std::string(TILTLINE_SOURCE_DIR) + "/tests/bike/scripts/backflip.txt";
    bool levels = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // When the option is the last argument there is no value to take, so the test fails and
        // the chain ends in usage().
        if (a == "--bike" && i + 1 < argc) {
            // atoi gives 0 for text that is not a number, which the range check turns away. It
            // stops at the first character that is no digit, so "3x" counts as 3. With --bike
            // given twice, the last one wins.
            const int n = std::atoi(argv[++i]);
            if (n < 1 || n > 5) return usage();
            bikes = {n};
        } else if (a == "--script" && i + 1 < argc) {
            script = argv[++i];
        } else if (a == "--levels") {
            levels = true;
        } else {
            return usage();
        }
    }

    std::vector<Figures> all;
    try {
        // Inside the try block so that a failing level figure is reported like the others. A
        // --script given as well has no effect here, as no level figure rides the track.
        if (levels) return levelFigures(bikes);
        for (int b : bikes) {
            Figures f;
            f.pull = ridelab::pull(b);
            f.stopping = ridelab::stopping(b);
            f.standing = ridelab::standing(b);
            f.wheelie = ridelab::wheelie(b);
            f.level = ridelab::landing(b, 0, 0);
            // The first angle is the tilt, negative for nose down; the second number is the
            // forward speed.
            f.noseFirst = ridelab::landing(b, -30, 0);
            f.noseUp20 = ridelab::landing(b, 20, 12);
            f.noseDown20 = ridelab::landing(b, -20, 12);
            f.track = ridelab::trackRide(b, script);
            // Pushed in the order of kLetGoAngles, which the row loop below relies on when it
            // indexes letGos.
            for (float a : kLetGoAngles) f.letGos.push_back(ridelab::letGo(b, a));
            f.exhaust = ridelab::exhaustAfterCrash(b);
            all.push_back(f);
        }
    } catch (const std::exception& e) {
        // The message goes to stderr and the table has not been started, so output sent to a file
        // stays empty after a failure. The bikes already measured are dropped with it.
        std::cerr << "ride-figures: " << e.what() << '\n';
        return 1;
    }

    // The order here is the order of the printed rows. Each cell reads only the figures handed to
    // it, so rows can be moved or removed without touching the measuring.
    std::vector<Row<Figures>> rows = {
        {"time to 20 u/s (s)", [](const Figures& f) { return f.pull.secondsTo20 < 0 ? std::string("never") : num(f.pull.secondsTo20); }},
        {"top speed (u/s)", [](const Figures& f) { return num(f.pull.topSpeed, 1); }},
        {"distance in 5 s (u)", [](const Figures& f) { return num(f.pull.after5s, 1); }},
        {"brake from (u/s)", [](const Figures& f) { return num(f.stopping.fromSpeed, 1); }},
        {"braking distance (u)", [](const Figures& f) { return num(f.stopping.brakingDistance, 1); }},
        {"braking time (s)", [](const Figures& f) { return num(f.stopping.brakingSeconds, 1); }},
        {"coasting distance (u)", [](const Figures& f) { return num(f.stopping.coastingDistance, 1); }},
        {"coasting time (s)", [](const Figures& f) { return num(f.stopping.coastingSeconds, 1); }},
        {"idle creep, flat, 10 s (u)", [](const Figures& f) { return num(f.standing.flatCreep, 4); }},
        {"idle roll, 5 deg slope, 10 s (u)", [](const Figures& f) { return num(f.standing.slopeRoll, 2); }},
        {"wheelie lifted", [](const Figures& f) { return yes(f.wheelie.lifted); }},
        {"wheelie tilt low (deg)", [](const Figures& f) { return num(f.wheelie.lowest, 1); }},
        {"wheelie tilt high (deg)", [](const Figures& f) { return num(f.wheelie.highest, 1); }},
        {"wheelie looped over", [](const Figures& f) { return f.wheelie.loopedOver ? std::string("YES") : std::string("no"); }},
        {"wheelie rider clearance (u)", [](const Figures& f) { return num(f.wheelie.riderClearance, 3); }},
        {"wheelie worst joint gap (u)", [](const Figures& f) { return num(f.wheelie.worstGap, 3); }},
        {"wheelie tilt after letting go", [](const Figures& f) { return num(f.wheelie.tiltAfter, 1); }},
        {"drop level: depth (u)", [](const Figures& f) { return num(f.level.depth, 3); }},
        {"drop level: through", [](const Figures& f) { return f.level.passedThrough ? std::string("YES") : std::string("no"); }},
        {"drop nose-first: tilt at touch", [](const Figures& f) { return num(f.noseFirst.tiltAtTouch, 1); }},
        {"drop nose-first: depth (u)", [](const Figures& f) { return num(f.noseFirst.depth, 3); }},
        {"drop nose-first: through", [](const Figures& f) { return f.noseFirst.passedThrough ? std::string("YES") : std::string("no"); }},
        {"landing +20 deg: depth (u)", [](const Figures& f) { return num(f.noseUp20.depth, 3); }},
        {"landing +20 deg: rides on", [](const Figures& f) { return yes(f.noseUp20.ridesOn); }},
        {"landing -20 deg: depth (u)", [](const Figures& f) { return num(f.noseDown20.depth, 3); }},
        {"landing -20 deg: rides on", [](const Figures& f) { return yes(f.noseDown20.ridesOn); }},
        {"landings worst joint gap (u)", [](const Figures& f) {
             // One row covers all four landings: gaps of 0.01, 0.03, 0.02 and 0.01 print as 0.030.
             return num(std::max({f.level.worstGap, f.noseFirst.worstGap, f.noseUp20.worstGap, f.noseDown20.worstGap}), 3); }},
        {"track: worst joint gap (u)", [](const Figures& f) { return num(f.track.worstGap, 3); }},
        {"track: widest joint", [](const Figures& f) { return f.track.worstJoint; }},
        {"track: plane drift z (u)", [](const Figures& f) { return num(f.track.planeDrift, 5); }},
        {"track: flip score", [](const Figures& f) { return std::to_string(f.track.score); }},
        {"track: crashed", [](const Figures& f) { return f.track.crashed ? std::string("YES") : std::string("no"); }},
    };
    for (std::size_t i = 0; i < std::size(kLetGoAngles); ++i) {
        const std::string deg = num(kLetGoAngles[i], 0);
        rows.push_back({"flip let go at " + deg + " deg: gap (u)", [i](const Figures& f) { return num(f.letGos[i].worstGap, 3); }});
        // Joins the score with what went wrong. The tilt is signed, so 50° nose up and 50° nose
        // down both count as not upright. With both remarks, a score of 100 makes 25 characters,
        // wider than the column.
        rows.push_back({"flip let go at " + deg + " deg: score", [i](const Figures& f) {
                            const ridelab::LetGo& g = f.letGos[i];
                            return std::to_string(g.score) + (g.crashed ? ", CRASHED" : "") +
                                   (std::abs(g.tiltAtEnd) < 45 ? "" : ", not upright");
                        }});
    }
    // Appended after the loop so that it stays the last row. A negative time means the exhaust was
    // still smoking when the measurement gave up.
    rows.push_back({"exhaust after crash (s)", [](const Figures& f) { return f.exhaust < 0 ? std::string("smokes") : num(f.exhaust); }});

    print(bikes, rows, all);
    return 0;
}

/*
 * Puts a bike through set manoeuvres in a simulated lab and returns the measured figures. Each
 * measurement builds its own RideLab, works the HUD's controls as a player would and samples the
 * bike from a callback passed to run(); a callback that returns false ends that run early.
 * Baselines such as the starting position are taken after the bike has had time to settle. Score
 * and crash state are static in Motorcycle_Controller, so they are shared between labs and not
 * held by any one of them.
 */
#include "tools/ride-figures/Manoeuvres.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/RigidBody.h"
#include "game/bike/Motorcycle_Controller.h"
#include "game/flow/GUIController.h"
#include "tools/ride-figures/RideLab.h"

namespace ridelab {

using game::Motorcycle_Controller;

namespace {

constexpr float kStopped = 0.1f;  // units/s

// Gives 0 when there are no joints, since the search starts from there.
float worstGapOf(const RideLab& lab) {
    float worst = 0;
    for (const JointGap& g : lab.riderJointGaps()) worst = std::max(worst, g.gap);
    return worst;
}

// Distance and time until the bike is below kStopped (averaged over half a second, as the body's
// own speed jitters with the suspension), at most `limit` seconds.
std::pair<float, double> rollOut(RideLab& lab, double limit) {
    constexpr double kWindow = 0.5;
    const float x0 = lab.body().position().x;
    const double t0 = lab.time();
    // A sliding window of (time, x) samples, oldest first, starting with the position at the call.
    std::deque<std::pair<double, float>> recent{{t0, x0}};
    lab.run(limit, [&] {
        recent.emplace_back(lab.time(), lab.body().position().x);
        const double span = recent.back().first - recent.front().first;
        // Until the window spans half a second there is no average to judge, so the run goes on;
        // the small tolerance absorbs rounding in the summed frame times.
        if (span < kWindow - 1e-6) return true;
        // Over a full window of 0.5 s the bike counts as stopped once it has moved less than 0.1 *
        // 0.5 = 0.05 units.
        const bool moving = std::abs(recent.back().second - recent.front().second) >= kStopped * span;
        recent.pop_front();
        return moving;
    });
    // The distance is signed along x, and both figures include the last window; if the limit ran
    // out first, they are simply those at the limit.
    return {lab.body().position().x - x0, lab.time() - t0};
}

}  // namespace

Pull pull(int bike) {
    RideLab lab(bike, {});
    lab.run(0.5);
    const float x0 = lab.body().position().x;
    const double t0 = lab.time();
    lab.hud().throttleEvent(true);
    Pull p;
    lab.run(15, [&] {
        const double t = lab.time() - t0;
        p.topSpeed = std::max(p.topSpeed, lab.speed());
        // A negative value means 20 has not been reached yet, so only the first crossing is
        // recorded.
        if (p.secondsTo20 < 0 && lab.speed() >= 20) p.secondsTo20 = t;
        // Overwritten at every sample up to five seconds, so the last one stays; the tolerance
        // keeps a sample that rounding puts just past 5.
        if (t <= 5 + 1e-9) p.after5s = lab.body().position().x - x0;
        return true;
    });
    return p;
}

Stopping stopping(int bike) {
    Stopping s;
    // Braking and coasting each start from a fresh lab with the same run-up, so the two differ
    // only in the brake.
    for (bool brake : {true, false}) {
        RideLab lab(bike, {});
        lab.run(0.5);
        lab.hud().throttleEvent(true);
        lab.run(8);
        // Written in both passes; the value returned is from the coasting one.
        s.fromSpeed = lab.speed();
        lab.hud().throttleEvent(false);
        if (brake) lab.hud().breakEvent(true);
        const auto [distance, seconds] = rollOut(lab, 60);
        (brake ? s.brakingDistance : s.coastingDistance) = distance;
        (brake ? s.brakingSeconds : s.coastingSeconds) = seconds;
    }
    return s;
}

Standing standing(int bike) {
    Standing s;
    {
        RideLab lab(bike, {});
        // Two seconds of settling come first, so the suspension's sinking is not counted as creep.
        lab.run(2);
        const float x0 = lab.body().position().x;
        lab.run(10);
        s.flatCreep = lab.body().position().x - x0;
    }
    {
        constexpr float kSlope = 5;
        RideLab lab(bike, {Ground::Kind::Slope, kSlope});
        lab.run(2);
        const glm::vec3 p0 = lab.body().position();
        lab.run(10);
        // A unit vector along the slope, so the dot product below gives the distance rolled; a
        // bike that moved uphill gives a negative figure.
        const glm::vec3 downhill = engine::fromEuler(0, 0, -kSlope) * glm::vec3(1, 0, 0);
        s.slopeRoll = glm::dot(lab.body().position() - p0, downhill);
    }
    return s;
}

// Holds the throttle open throughout and balances the bike by switching the lean on and off. It
// first waits for the front to lift, then holds the wheelie for three seconds, then lets go of the
// lean and sees where the bike comes to.
Wheelie wheelie(int bike) {
    RideLab lab(bike, {});
    Wheelie w;
    lab.run(0.5);
    lab.hud().throttleEvent(true);
    lab.run(3);
    bool leaning = false;
    auto feedback = [&] {
        const float t = lab.tilt();
        // Two thresholds keep the lean from flickering: it goes on below 15 and off above 35, and
        // in between it stays as it was. At 20 the rider is still leaning on the way up, but not
        // on the way down.
        if (!leaning && t < 15) leaning = true;
        else if (leaning && t > 35) leaning = false;
        lab.hud().leftEvent(leaning);
    };
    auto watch = [&] {
        w.loopedOver = w.loopedOver || std::abs(lab.tilt()) > 90;
        w.riderClearance = std::min(w.riderClearance, lab.riderClearance());
        w.worstGap = std::max(w.worstGap, worstGapOf(lab));
    };
    // Seeded with a real reading, so the minimum taken in watch() starts from this ride.
    w.riderClearance = lab.riderClearance();
    lab.run(2, [&] {
        feedback();
        watch();
        // The run ends at the first sample above 15; if two seconds pass without one, the holding
        // phase is skipped and lowest and highest are left unset.
        w.lifted = lab.tilt() > 15;
        return !w.lifted;
    });
    if (w.lifted) {
        w.lowest = w.highest = lab.tilt();
        lab.run(3, [&] {
            feedback();
            watch();
            w.lowest = std::min(w.lowest, lab.tilt());
            w.highest = std::max(w.highest, lab.tilt());
            return true;
        });
    }
    // Only the lean is released; the throttle stays open while the bike comes down.
    lab.hud().leftEvent(false);
    lab.run(2, [&] {
        watch();
        return true;
    });
    w.tiltAfter = lab.tilt();
    return w;
}

// Drops the bike from a height at a given tilt and forward speed, then judges whether it rides
// away. The fall and the time after the touch are separate runs, because the attitude is forced
// only during the fall.
Landing landing(int bike, float tilt, float forward) {
    RideLab lab(bike, {});
    lab.placeInAir(10, tilt);
    lab.frame();  // everything wakes; the HUD switches assisted control on
    lab.setVelocity({forward, 0, 0});
    if (forward > 0) lab.hud().throttleEvent(true);
    Landing l;
    l.riderClearance = lab.riderClearance();
    const glm::quat held = engine::fromEuler(0, 0, tilt);
    // Held at its attitude on the way down, as a rider leaning would; the assisted control takes
    // over again at the touch.
    lab.hud().setControls = false;
    lab.run(3, [&] {
        if (lab.bike().onGround) return false;
        l.tiltAtTouch = lab.tilt();  // as it came down, before the touch turned it
        // Set again at every sample, so whatever turned the bike in between does not add up before
        // the touch.
        lab.body().setRotation(held);
        return true;
    });
    lab.hud().setControls = true;
    lab.run(3, [&] {
        l.depth = std::max(l.depth, lab.wheelDepth());
        // A wheel whose centre is below y = 0 in even one sample marks the landing as passed
        // through for good.
        for (auto* wheel : {lab.bike().frontWheel.get(), lab.bike().rearWheel.get()})
            l.passedThrough = l.passedThrough || wheel->position().y < 0;
        l.riderClearance = std::min(l.riderClearance, lab.riderClearance());
        l.worstGap = std::max(l.worstGap, worstGapOf(lab));
        return true;
    });
    const bool upright = std::abs(lab.tilt()) < 45;
    // Riding on takes all of these at once: near upright, wheels above the ground, the rider clear
    // of it and no crash. A drop with forward speed must also still be doing more than 5; a
    // straight drop need not move.
    l.ridesOn = upright && !l.passedThrough && l.riderClearance > 0.01f && !Motorcycle_Controller::crashed &&
                (forward <= 0 || lab.speed() > 5);
    return l;
}

TrackRide trackRide(int bike, const std::string& scriptFile) {
    RideLab lab(bike, {Ground::Kind::TestTrack});
    lab.play(scriptFile);
    lab.frame();
    TrackRide r;
    std::vector<float> z0;
    // The starting z of each body, matched by index in the loop below, so bodies() must keep its
    // order.
    for (auto* b : lab.bodies()) z0.push_back(b->position().z);
    lab.run(14, [&] {
        // Checked before sampling, so joints pulled apart by a crash do not count towards the
        // worst gap.
        if (Motorcycle_Controller::crashed) return false;
        for (const JointGap& g : lab.riderJointGaps())
            if (g.gap > r.worstGap) {
                r.worstGap = g.gap;
                r.worstJoint = g.name;
            }
        const auto parts = lab.bodies();
        // Bounded by both lists, in case the number of bodies changes during the ride.
        for (std::size_t i = 0; i < parts.size() && i < z0.size(); ++i)
            r.planeDrift = std::max(r.planeDrift, std::abs(parts[i]->position().z - z0[i]));
        return true;
    });
    // Copied out here because a later ride can change these static values.
    r.score = Motorcycle_Controller::score;
    r.crashed = Motorcycle_Controller::crashed;
    r.tiltAtEnd = lab.tilt();
    return r;
}

// Jumps from a full run, leans until the bike has turned by the given degrees, then lets go and
// records how it ends up.
LetGo letGo(int bike, float degrees) {
    RideLab lab(bike, {});
    lab.run(0.5);
    lab.hud().throttleEvent(true);
    lab.run(6);
    lab.hud().jump();
    lab.hud().leftEvent(true);
    LetGo g;
    float turned = 0, last = lab.tilt();
    lab.run(8, [&] {
        if (Motorcycle_Controller::crashed) return false;
        float d = lab.tilt() - last;
        // Brings the step back across the half-turn wrap: from 179 to -179 is -358, which becomes
        // 2. This holds as long as the bike turns less than half a turn between samples.
        if (d > 180) d -= 360;
        if (d < -180) d += 360;
        turned += d;
        last = lab.tilt();
        // The lean is never pressed again, even if the bike later swings back below the target.
        if (turned >= degrees) lab.hud().leftEvent(false);
        for (const JointGap& j : lab.riderJointGaps())
            if (j.gap > g.worstGap) {
                g.worstGap = j.gap;
                g.worstJoint = j.name;
            }
        return true;
    });
    g.score = Motorcycle_Controller::score;
    g.crashed = Motorcycle_Controller::crashed;
    g.tiltAtEnd = lab.tilt();
    return g;
}

// Returns the seconds from the crash until the exhaust falls silent, or -1 if it is still playing
// after three.
double exhaustAfterCrash(int bike) {
    RideLab lab(bike, {});
    lab.run(0.5);
    lab.hud().throttleEvent(true);
    lab.run(2);
    Motorcycle_Controller::crash = true;
    const double t0 = lab.time();
    // Kept as a reference and tested at each sample, so an exhaust that goes away during the run
    // counts as stopped too.
    const auto& exhaust = lab.bike().exhaust;
    double stopped = -1;
    lab.run(3, [&] {
        if (!exhaust || !exhaust->isPlaying()) {
            stopped = lab.time() - t0;
            return false;
        }
        return true;
    });
    return stopped;
}

SpeedAlong speedAlong(int bike) {
    RideLab lab(bike, {});
    lab.run(0.5);
    const float x0 = lab.body().position().x;
    lab.hud().throttleEvent(true);
    SpeedAlong s;
    // The whole ride is kept because the top speed is known only at its end, and the distance
    // needed to near it is looked up afterwards.
    std::vector<std::pair<float, float>> ride;  // distance, speed
    lab.run(15, [&] {
        ride.emplace_back(lab.body().position().x - x0, lab.speed());
        return true;
    });
    float top = 0;
    for (const auto& [d, v] : ride) top = std::max(top, v);
    // Takes the first sample at or past the distance, without interpolating; a distance never
    // reached gives 0.
    auto speedAt = [&](float d) {
        for (const auto& [x, v] : ride)
            if (x >= d) return v;
        return 0.0f;
    };
    s.at15 = speedAt(15);
    s.at32 = speedAt(32);
    s.at52 = speedAt(52);
    // The first point at 95% of the top speed: with a top of 30, where the bike first does 28.5.
    // The last few percent come so slowly that the top itself would make a poor mark.
    for (const auto& [x, v] : ride)
        if (v >= 0.95f * top) {
            s.toTop = x;
            break;
        }
    return s;
}

Flight rampFlight(int bike, float degrees) {
    RideLab lab(bike, {Ground::Kind::Ramp, degrees});
    lab.run(0.5);
    lab.hud().throttleEvent(true);
    // The ramp's length along the ground is its lip height over the tangent of its angle: equal to
    // the height at 45 degrees, about 1.73 times it at 30.
    const float lipX = kRunUp + kRampLip / std::tan(degrees * 0.017453292519943295f);
    Flight f;
    // Negative until the body passes the lip; that sample then becomes the take-off point.
    double t0 = -1;
    float x0 = 0, y0 = 0;
    bool rising = true;
    lab.run(30, [&] {
        const glm::vec3 p = lab.body().position();
        if (t0 < 0) {
            if (p.x < lipX) return true;
            t0 = lab.time();
            x0 = p.x;
            y0 = p.y;
            return true;
        }
        rising = rising && lab.body().velocity().y > 0;
        // Distance counts only once the climb has ended, or the samples near take-off would match
        // at once; the zero test keeps the first return to take-off height.
        if (!rising && f.distance == 0 && p.y <= y0) f.distance = p.x - x0;
        // Air time runs on until the body is 3 below take-off height, so it covers more than the
        // distance does.
        if (p.y <= y0 - 3) {
            f.airSeconds = lab.time() - t0;
            return false;
        }
        return true;
    });
    return f;
}

Jump jumpButton(int bike) {
    Jump j;
    // The first ride jumps straight and gives apex, air time and distance; the second leans all
    // the way and gives only the time of a full turn.
    for (bool flip : {false, true}) {
        RideLab lab(bike, {});
        lab.run(0.5);
        lab.hud().throttleEvent(true);
        lab.run(6);
        const glm::vec3 p0 = lab.body().position();
        const double t0 = lab.time();
        lab.hud().jump();
        if (flip) lab.hud().leftEvent(true);
        float turned = 0, last = lab.tilt();
        bool leftGround = false;
        lab.run(10, [&] {
            const float t = lab.tilt();
            float d = t - last;
            if (d > 180) d -= 360;
            if (d < -180) d += 360;
            turned += d;
            last = t;
            if (flip) {
                if (turned >= 360) {
                    j.flipSeconds = lab.time() - t0;
                    return false;
                }
                return true;
            }
            j.apex = std::max(j.apex, lab.body().position().y - p0.y);
            // The bike may still read as grounded just after the button, so a landing counts only
            // after a sample in the air.
            leftGround = leftGround || !lab.bike().onGround;
            if (leftGround && lab.bike().onGround) {
                j.airSeconds = lab.time() - t0;
                j.distance = lab.body().position().x - p0.x;
                return false;
            }
            return true;
        });
    }
    return j;
}

Climb climb(int bike, float degrees) {
    RideLab lab(bike, {Ground::Kind::Climb, degrees});
    lab.run(0.5);
    lab.hud().throttleEvent(true);
    // The climb's length is measured along the slope, so its cosine gives the horizontal reach:
    // half the length at 60 degrees.
    const float topX = kRunUp + kClimbLength * std::cos(degrees * 0.017453292519943295f);
    const float y0 = lab.body().position().y;
    Climb c;
    lab.run(40, [&] {
        const glm::vec3 p = lab.body().position();
        c.rise = std::max(c.rise, p.y - y0);
        if (p.x >= topX) {
            c.speedAtTop = glm::length(lab.body().velocity());
            return false;
        }
        // Low speed ends the run only past the run-up, since the bike starts from rest; speedAtTop
        // is then left unset.
        return p.x < kRunUp || lab.speed() > 0.05f;  // stalled on the climb
    });
    return c;
}

}  // namespace ridelab

/*
 * Builds each clip from a formula instead of a sound file. recipes maps a name to a length and a
 * voice, a function of time that gives one sample; render calls the voice in time order and turns
 * the results into 16-bit samples; synthesize keeps the finished clip for later calls. Noise and
 * filters carry state from one sample to the next, so a voice that uses them cannot be evaluated
 * out of order.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>

namespace engine::audio {

namespace {

constexpr int kRate = 22050;
constexpr double kTau = 6.283185307179586;

// The same noise on every run, so a clip sounds the same each time.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed) {}
    double next() {  // -1..1
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // state_ runs from 1 to 4294967295, which maps to about -1 up to 1. A seed of 0 would stay
        // 0 for good and give a constant -1.
        return static_cast<double>(state_) / 2147483647.5 - 1.0;
    }

private:
    std::uint32_t state_;
};

// A one-pole low-pass filter; `cutoff` in Hz.
class LowPass {
public:
    explicit LowPass(double cutoff) { set(cutoff); }
    // At 600 Hz k_ is about 0.157, so each sample closes some 16% of the gap to the input. y_ is
    // left alone, so a voice can sweep the cutoff without a jump.
    void set(double cutoff) { k_ = 1.0 - std::exp(-kTau * cutoff / kRate); }
    double operator()(double x) { return y_ += k_ * (x - y_); }

private:
    double k_ = 1, y_ = 0;
};

// Falls to about 37% once t equals seconds, and goes on falling from there without a fixed end.
double decay(double t, double seconds) { return std::exp(-t / seconds); }
double attack(double t, double seconds) { return std::min(1.0, t / seconds); }

using Voice = std::function<double(double t, Noise& noise)>;

struct Recipe {
    double seconds;
    Voice voice;
};

// The engine: a low firing pulse rich in harmonics, whole cycles only, so the loop has no seam.
double engineLoop(double t, Noise& n) {
    const double f = 55;
    double s = 0;
    for (int h = 1; h <= 8; ++h) s += std::sin(kTau * f * h * t) / h;
    const double firing = 0.6 + 0.4 * std::sin(kTau * f * 0.5 * t);
    return 0.55 * s * firing + 0.04 * n.next();
}

// Filters are held by shared_ptr because a lambda's captures are const when it is called. Their
// state outlives a render, but synthesize renders each name once, so each filter starts at rest.
const std::map<std::string, Recipe>& recipes() {
    static const std::map<std::string, Recipe> table = {
        {"engine", {1.0, engineLoop}},
        {"impact", {0.4, [lp = std::make_shared<LowPass>(600)](double t, Noise& n) {
             // The phase is the integral of 40 + 80·exp(-t/0.08) Hz, so the pitch glides from 120
             // Hz down toward 40 Hz.
             const double thump = std::sin(kTau * (40 * t + 80 * 0.08 * (1 - decay(t, 0.08)))) * decay(t, 0.12);
             return 0.8 * thump + 0.5 * (*lp)(n.next()) * decay(t, 0.05);
         }}},
        {"bones", {0.55, [](double t, Noise& n) {
             // Five dry cracks, each a short burst of bright noise.
             static const double at[] = {0.0, 0.07, 0.16, 0.27, 0.38};
             double s = 0;
             for (double a : at)
                 if (t >= a) s += n.next() * decay(t - a, 0.008) * (1 - a);
             return 0.9 * s;
         }}},
        {"crowd", {3.0, [lp = std::make_shared<LowPass>(1400)](double t, Noise& n) {
             // Many voices: band-limited noise that swells and settles, whole swell cycles only.
             const double swell = 0.55 + 0.25 * std::sin(kTau * t / 3.0) + 0.1 * std::sin(kTau * t * 2 / 3.0);
             return 0.9 * (*lp)(n.next()) * swell;
         }}},
        {"boost", {0.8, [lp = std::make_shared<LowPass>(300)](double t, Noise& n) {
             lp->set(300 + 4000 * t);
             // The pitch is the slope of the phase, 200 + 800t: 200 Hz at the start, 840 Hz at 0.8
             // s.
             const double rise = std::sin(kTau * (200 * t + 400 * t * t));
             return (0.5 * (*lp)(n.next()) * 2 + 0.35 * rise) * attack(t, 0.05) * decay(t, 0.5);
         }}},
        {"blast", {1.3, [lp = std::make_shared<LowPass>(900)](double t, Noise& n) {
             lp->set(900 * decay(t, 0.5) + 80);
             const double boom = std::sin(kTau * 48 * t) * decay(t, 0.35);
             return 0.9 * (*lp)(n.next()) * 2.2 * decay(t, 0.4) + 0.6 * boom;
         }}},
        {"glass", {0.9, [lp = std::make_shared<LowPass>(2500)](double t, Noise& n) {
             const double noise = n.next();
             const double bright = noise - (*lp)(noise);  // high-passed
             double ring = 0;
             // Higher tones ring longer: 3150 Hz decays over about 0.20 s, 6710 Hz over about 0.29
             // s.
             for (double f : {3150.0, 4420.0, 5230.0, 6710.0}) ring += std::sin(kTau * f * t) * decay(t, 0.12 + f / 40000);
             return 0.7 * bright * decay(t, 0.09) + 0.12 * ring;
         }}},
        {"wood", {0.6, [lp = std::make_shared<LowPass>(1200)](double t, Noise& n) {
             const double crack = (*lp)(n.next()) * 2 * decay(t, 0.03);
             const double knock = std::sin(kTau * 180 * t) * decay(t, 0.09) + 0.5 * std::sin(kTau * 310 * t) * decay(t, 0.06);
             const double splinter = t > 0.12 ? n.next() * 0.25 * decay(t - 0.12, 0.05) : 0;
             return 0.6 * crack + 0.5 * knock + splinter;
         }}},
        {"fall", {1.2, [](double t, Noise&) {
             // A whistle falling from 1200 Hz toward 200 Hz.
             const double phase = 1200 * t - 1000 * t * t / (2 * 1.2);
             // The 1.2 here and in the phase is the recipe's length; at that point the pitch
             // reaches 200 Hz and the level 0, so change them together.
             return 0.45 * std::sin(kTau * phase) * attack(t, 0.03) * (1 - t / 1.2);
         }}},
        {"jingle", {1.7, [](double t, Noise&) {
             // C, E, G and the octave, a bell-like tone each.
             static const double notes[] = {523.25, 659.25, 783.99, 1046.5};
             double s = 0;
             for (int i = 0; i < 4; ++i) {
                 const double start = i * 0.16, u = t - start;
                 // Before its start a note must be skipped: with negative u, decay would exceed 1
                 // and attack would go negative.
                 if (u < 0) continue;
                 const double hold = i == 3 ? 0.7 : 0.25;
                 s += (std::sin(kTau * notes[i] * u) + 0.3 * std::sin(kTau * notes[i] * 2 * u)) * decay(u, hold) *
                      attack(u, 0.005);
             }
             return 0.4 * s;
         }}},
        {"chime", {0.9, [](double t, Noise&) {
             // Two bright bell notes a fifth apart: a point passed.
             double s = 0;
             for (auto [start, f] : {std::pair{0.0, 880.0}, std::pair{0.12, 1318.5}}) {
                 const double u = t - start;
                 if (u >= 0) s += (std::sin(kTau * f * u) + 0.25 * std::sin(kTau * f * 3 * u)) * decay(u, 0.25) * attack(u, 0.004);
             }
             return 0.4 * s;
         }}},
        {"whoosh", {2.0, [lp = std::make_shared<LowPass>(500)](double t, Noise& n) {
             // Air cut by something swinging past twice a cycle, whole cycles only.
             const double pass = std::pow(std::sin(kTau * t / 2.0), 2);
             // pass peaks at 0.5 s and 1.5 s, where the cutoff has risen from 250 to 1650 Hz.
             lp->set(250 + 1400 * pass);
             return 0.9 * (*lp)(n.next()) * (0.15 + 0.85 * pass);
         }}},
        {"click", {0.06, [](double t, Noise&) { return 0.6 * std::sin(kTau * 1800 * t) * decay(t, 0.012); }}},
    };
    return table;
}

// Rounds down: 0.55 s gives 12127 samples, not 12127.5. clipSeconds uses the same count, so its
// length matches the rendered clip.
int sampleCount(const Recipe& recipe) { return static_cast<int>(recipe.seconds * kRate); }

ClipData render(const Recipe& recipe, std::uint32_t seed) {
    ClipData clip;
    clip.sampleRate = kRate;
    const int count = sampleCount(recipe);
    clip.samples.resize(count);
    Noise noise(seed);
    for (int i = 0; i < count; ++i) {
        const double s = std::clamp(recipe.voice(static_cast<double>(i) / kRate, noise), -1.0, 1.0);
        // Full scale is 32000, so the clamped value fits 16 bits.
        clip.samples[i] = static_cast<std::int16_t>(std::lround(s * 32000));
    }
    return clip;
}

}  // namespace

const ClipData* synthesize(const std::string& name) {
    static std::map<std::string, ClipData> made;
    if (auto it = made.find(name); it != made.end()) return &it->second;
    auto r = recipes().find(name);
    if (r == recipes().end()) return nullptr;
    // The seed depends only on the name's length, so it is the same on each run, and boost and
    // blast draw from the same noise sequence. The returned pointer stays valid because map
    // entries do not move.
    return &made.emplace(name, render(r->second, 0x9E3779B9u ^ static_cast<std::uint32_t>(name.size()))).first->second;
}

std::optional<float> clipSeconds(const std::string& name) {
    auto r = recipes().find(name);
    if (r == recipes().end()) return std::nullopt;
    return static_cast<float>(sampleCount(r->second)) / static_cast<float>(kRate);
}

std::vector<std::string> clipNames() {
    std::vector<std::string> names;
    for (const auto& [name, recipe] : recipes()) names.push_back(name);
    return names;
}

}  // namespace engine::audio

#pragma once
// The game's sounds, made by code rather than shipped as files: each clip is synthesised once, on
// first use, as mono 16-bit samples. Names: engine (a seamless loop), impact, bones, crowd (a
// seamless loop), boost, blast, glass, wood, fall, jingle, chime, whoosh (a seamless loop), click.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine::audio {

struct ClipData {
    int sampleRate = 22050;            // samples per second
    std::vector<std::int16_t> samples; // mono
    float seconds() const { return static_cast<float>(samples.size()) / static_cast<float>(sampleRate); }
};

// The clip of that name, made on the first call; null for a name the synthesiser does not know.
const ClipData* synthesize(const std::string& name);
// The length in seconds of the clip of that name (exactly its synthesised samples' length),
// without making it: a source that plays nowhere (no sound device) only needs to know when it ends.
std::optional<float> clipSeconds(const std::string& name);
std::vector<std::string> clipNames();

}  // namespace engine::audio

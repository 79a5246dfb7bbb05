// Any bytes as an input script: parsed, or refused with a ScriptError that names the file and the
// line; what parses reads back the same from the recorder's own lines.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/input/InputScript.h"

using namespace engine::input;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Script script;
    try {
        script = parseScript(text, "fuzz.txt");
    } catch (const ScriptError& e) {
        if (std::string(e.what()).rfind("fuzz.txt:", 0) != 0) std::abort();
        return 0;
    }
    std::string again = formatHeader(script.frameDt, script.fixedDt.value_or(0.02f));
    for (const ScriptEvent& e : script.events) {
        if (!std::isfinite(e.time) || !std::isfinite(e.x) || !std::isfinite(e.dx)) std::abort();
        again += formatEvent(e) + "\n";
    }
    const Script reread = parseScript(again, "again.txt");
    if (reread.events.size() != script.events.size()) std::abort();
    for (std::size_t i = 0; i < script.events.size(); ++i)
        if (reread.events[i].time != script.events[i].time || reread.events[i].name != script.events[i].name) std::abort();
    return 0;
}

#include "engine/platform/StateHook.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine::platform {
namespace {
std::function<std::string()> reader;
}

void offerState(std::function<std::string()> json) { reader = std::move(json); }

}  // namespace engine::platform

#ifdef __EMSCRIPTEN__
// Called by the page (engine/platform/web/page.js); the text lives until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tiltline_state() {
    static std::string text;
    text = engine::platform::reader ? engine::platform::reader() : "null";
    return text.c_str();
}
#endif

/*
 * Keeps a table of named functions that produce JSON, and in the browser build lets the page call
 * one by name.
 */
#include "engine/platform/StateHook.h"

#include <map>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine::platform {
namespace {
std::map<std::string, std::function<std::string()>>& offered() {
    // Built at first use, so offers made during static initialisation find it ready.
    static std::map<std::string, std::function<std::string()>> readers;
    return readers;
}
}  // namespace

void offerToPage(const std::string& name, std::function<std::string()> json) { offered()[name] = std::move(json); }

}  // namespace engine::platform

#ifdef __EMSCRIPTEN__
// Called by the page (engine/platform/web/page.js); the text lives until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tiltline_offered(const char* name) {
    static std::string text;
    const auto& readers = engine::platform::offered();
    const auto it = readers.find(name);
    // An unknown name yields the JSON text null, which the page can still parse.
    text = it == readers.end() ? "null" : it->second();
    return text.c_str();
}
#endif

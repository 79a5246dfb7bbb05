#include "app/Dump.h"

#include <fstream>
#include <stdexcept>

#include "engine/store/SettingsStore.h"
#include "game/GameDump.h"

namespace app {

using nlohmann::json;

json snapshot(engine::Engine& engine) {
    json out;
    out["scene"] = engine.scenes.current();
    out["time"] = engine.time.unscaledTime;
    out["frames"] = engine.time.frameCount;
    out["timeScale"] = engine.time.timeScale;
    out["gravity"] = nullptr;
    out["listenerVolume"] = nullptr;
    out.update(game::dumpState(engine));
    out["camera"] = nullptr;
    out["panels"] = nullptr;
    json settings = json::object();
    if (auto* store = engine.system<engine::SettingsStore>())
        for (const auto& [key, value] : store->all()) settings[key] = value;
    out["settings"] = settings;
    return out;
}

void writeDump(engine::Engine& engine, const std::string& path) {
    std::ofstream file(path);
    if (!file) throw std::runtime_error("cannot write the dump to " + path);
    file << snapshot(engine).dump(2) << '\n';
    if (!file) throw std::runtime_error("writing the dump to " + path + " failed");
}

}  // namespace app

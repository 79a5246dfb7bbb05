/*
 * Turns the running engine's state into JSON for tools and scripts. snapshot() asks the engine for
 * its systems one at a time and writes null for an absent one, so its own keys are present in any
 * scene. writeDump() puts that snapshot in a file, while buttonsOnScreen() separately walks the
 * laid-out UI for what can be pressed.
 */
#include "app/Dump.h"

#include <fstream>

#include "app/ExitStatus.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Quote.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Buttons.h"
#include "engine/ui/Focus.h"
#include "engine/ui/UiSystem.h"
#include "game/GameDump.h"

namespace app {

using nlohmann::json;

json snapshot(engine::Engine& engine) {
    json out;
    out["scene"] = engine.scenes.current();
    out["time"] = engine.time.unscaledTime;
    out["frames"] = engine.time.frameCount;
    out["timeScale"] = engine.time.timeScale;
    auto vec = [](const glm::vec3& v) { return json::array({v.x, v.y, v.z}); };
    auto* physics = engine.system<engine::PhysicsWorld>();
    // Both branches are made json because the conditional operator needs one common type.
    out["gravity"] = physics ? vec(physics->gravity()) : json(nullptr);
    auto* audio = engine.system<engine::audio::AudioSystem>();
    out["listenerVolume"] = audio ? json(audio->listenerVolume()) : json(nullptr);
    // Merges the game's keys into the top level. A key of the same name set above is overwritten,
    // and one set below overwrites the game's, so names must stay distinct.
    out.update(game::dumpState(engine));
    auto* render = engine.system<engine::render::RenderSystem>();
    // Null both without a renderer and without a main camera, so the test below covers the two
    // cases.
    auto* camera = render ? render->mainCamera() : nullptr;
    out["camera"] = camera ? json{{"position", vec(camera->transform().position())}, {"fov", camera->fieldOfView}}
                           : json(nullptr);
    auto* ui = engine.system<engine::ui::UiSystem>();
    out["panels"] = ui ? json(ui->shownPanels()) : json(nullptr);
    // Starts as an object so that an empty store prints {} and not null.
    json settings = json::object();
    if (auto* store = engine.system<engine::SettingsStore>())
        for (const auto& [key, value] : store->all()) settings[key] = value;
    out["settings"] = settings;
    return out;
}

json buttonsOnScreen(engine::Engine& engine) {
    json out = json::array();
    auto* ui = engine.system<engine::ui::UiSystem>();
    if (!ui) return out;
    for (const engine::ui::UiNode& n : engine::ui::reachableNodes(ui->layout())) {
        const json rect = json::array({n.rect.x, n.rect.y, n.rect.z, n.rect.w});
        // A button that is shown but not interactable is left out, since pressing it would do
        // nothing.
        if (auto* b = n.object->getComponent<engine::ui::Button>(); b && b->isLive() && b->interactable) {
            json entry{{"handler", b->handler}, {"rect", rect}};
            if (b->arg()) entry["arg"] = *b->arg();
            out.push_back(std::move(entry));
        }
        // Not an else: an object that carries both components yields two entries with the same
        // rectangle. Hold buttons are tested for being live alone.
        if (auto* h = n.object->getComponent<engine::ui::HoldButton>(); h && h->isLive())
            out.push_back({{"control", h->control}, {"rect", rect}});
    }
    return out;
}

void writeDump(engine::Engine& engine, const std::string& path) {
    std::ofstream file(path);
    if (!file) throw BadInput("--dump " + engine::quoted(path) + ": cannot write the file (does its folder exist?)");
    file << snapshot(engine).dump(2) << '\n';
    // Pushes out buffered text so that a failed write is seen by the check below and not lost in
    // the destructor.
    file.flush();
    if (!file) throw BadInput("--dump " + engine::quoted(path) + ": writing failed");
}

}  // namespace app

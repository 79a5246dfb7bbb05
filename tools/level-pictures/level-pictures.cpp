// Pictures of a level without riding it: `level-pictures LEVEL_FILE OUT_DIR [day|sunset|night]`
// draws the level offscreen, side on, under that sky, and writes OUT_DIR/<level>-start.png (the
// start, as the rider first sees it) and OUT_DIR/<level>-overview.png (the whole course). Exit 2
// for a level file with problems (each named with file and line), 1 when it cannot draw.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <memory>

#include <nlohmann/json.hpp>

#include "app/DataDir.h"
#include "app/LevelFile.h"
#include "app/Registration.h"
#include "engine/content/SceneFile.h"
#include "engine/content/Track.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/StderrToLog.h"
#include "engine/render/Offscreen.h"
#include "engine/render/RenderSystem.h"

namespace {

namespace fs = std::filesystem;
using engine::content::Json;

struct View {
    std::string suffix;
    int width, height;
    float x, y, distance, fov;
};

// The scene a picture is drawn from: the sky, the sun, a camera and the level.
Json sceneFor(const engine::content::StandIn& level, const std::string& sky, const View& v) {
    return {{"format", 1},
            {"objects",
             Json::array({{{"name", "Sky"}, {"components", Json::array({{{"type", "SkyMaterial"}, {"preset", sky}}})}},
                          {{"name", "Look"},
                           {"components", Json::array({{{"type", "RenderSettings"}, {"skybox", "Sky"},
                                                        {"fogStart", v.distance + 60}, {"fogEnd", v.distance + 400}}})}},
                          {{"name", "Sun"}, {"rotation", {40, 60, 0}},
                           {"components", Json::array({{{"type", "Light"}, {"intensity", 1.1}, {"shadowDistance", 80}}})}},
                          {{"name", "Camera"}, {"position", {v.x, v.y, -v.distance}},
                           {"components", Json::array({{{"type", "Camera"}, {"fieldOfView", v.fov},
                                                        {"farClip", v.distance + 600}}})}},
                          {{"include", fs::path(level.at).filename().string()}, {"name", "Level"}}})}};
}

int draw(const engine::content::StandIn& level, const std::string& sky, const View& v, const fs::path& out) {
    engine::Engine engine;
    engine.log.useStandardError();
    engine::PhysicsWorld physics{engine};
    engine::render::RenderSystem render{engine};
    engine.addSystem(physics);
    engine.addSystem(render);
    render.setAssetRoot(app::assetsDir());
    app::registerTypes(engine);
    // The scene stands beside the level, where the game reads it.
    const fs::path dir = fs::path(level.at).parent_path();
    try {
        engine::content::loadSceneText(engine.world, sceneFor(level, sky, v).dump(1), (dir / "Picture.json").string(),
                                       app::assetsDir(), {level});
    } catch (const engine::content::DataError& e) {
        std::cerr << e.what() << '\n';
        return 2;
    }
    engine.frame(1.0f / 60);
    std::unique_ptr<engine::render::Offscreen> target;
    try {
        engine::stderrToLog(engine.log, "display", [&] { target = std::make_unique<engine::render::Offscreen>(v.width, v.height, 4); });
    } catch (const std::exception& e) {
        std::cerr << "level-pictures: " << e.what() << '\n';
        return 1;
    }
    render.setSurface({v.width, v.height, target->framebuffer()});
    engine.frame(1.0f / 60);
    const bool written = target->writePng(out.string());
    render.releaseGl();
    if (!written) {
        std::cerr << "level-pictures: cannot write '" << out.string() << "'\n";
        return 1;
    }
    std::cout << out.string() << '\n';
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::cerr << "usage: level-pictures LEVEL_FILE OUT_DIR [day|sunset|night]\n";
        return 2;
    }
    const fs::path level = argv[1], outDir = argv[2];
    const std::string sky = argc > 3 ? argv[3] : "day";
    if (sky != "day" && sky != "sunset" && sky != "night") {
        std::cerr << "level-pictures: the sky is day, sunset or night, not '" << sky << "'\n";
        return 2;
    }
    // Every problem of the level at once, as the validator reports them; a level from outside the
    // game's content is read as if it stood among its levels, as the game rides it.
    const std::string assets = app::assetsDir();
    const engine::content::StandIn standIn = app::validatedStandIn(assets, level.string());
    const auto found = app::checkLevelFile(assets, standIn);
    for (const auto& m : found) std::cerr << m << '\n';
    if (!found.empty()) return 2;
    // Where the course lies, to aim the cameras.
    engine::content::Problems problems;
    std::vector<std::unique_ptr<engine::content::DataFile>> files;
    const auto file = engine::content::DataFile::loadAs(level.string(), standIn.at);
    if (!engine::content::isTrack(file.root())) {
        std::cerr << level.string() << ":1: expected a level file (\"track\": " << engine::content::kTrackFormat << ")\n";
        return 2;
    }
    const auto track = engine::content::readTrack(file, problems, files, assets);
    const auto layout = engine::content::layOut(track, problems);
    std::error_code ec;
    fs::create_directories(outDir, ec);
    const float startX = track.start->x;
    const float startY = track.start->y ? *track.start->y : layout.groundAt(startX).value_or(0);
    // The start as the chase camera shows it; the whole course from far off, on a wide picture.
    const float width = layout.maxX - layout.minX + 30, aspect = 4.0f, fov = 24;
    const float distance = width / 2 / (std::tan(fov / 2 * 3.14159265f / 180) * aspect);
    const View views[] = {
        {"start", 1280, 720, startX + 14, startY + 5, 24, 45},
        {"overview", 2400, 600, (layout.minX + layout.maxX) / 2, (layout.minY + layout.maxY) / 2 + 4, distance, fov},
    };
    const std::string name = level.stem().string();
    for (const View& v : views)
        if (int status = draw(standIn, sky, v, outDir / (name + "-" + v.suffix + ".png")); status != 0) return status;
    return 0;
}

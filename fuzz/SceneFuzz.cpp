// Any bytes as a scene file of the game's content folder: loaded, or refused with a DataError that
// names the file; never a crash, a hang or a leak, and a refused scene leaves the world empty.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/content/SceneFile.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"

namespace {

// A component with a field of every kind a scene can set (the loader knows no more than these; the
// engine's and the game's own types are left out to keep the fuzz build small).
class EveryField : public engine::Component {
    TILT_COMPONENT(EveryField)
public:
    bool flag = false;
    int whole = 0;
    float number = 0;
    std::string text;
    glm::vec2 two{0};
    glm::vec3 three{0};
    glm::vec4 four{0};
    std::vector<float> numbers;
    std::vector<std::string> texts;
    engine::Ref<engine::GameObject> object;
    engine::Ref<EveryField> same;
    std::vector<engine::Ref<engine::GameObject>> objects;
    void fields(engine::FieldVisitor& v) override {
        v.field("flag", flag);
        v.field("whole", whole);
        v.field("number", number);
        v.field("text", text);
        v.field("two", two);
        v.field("three", three);
        v.field("four", four);
        v.field("numbers", numbers);
        v.field("texts", texts);
        v.field("object", object);
        v.field("same", same);
        v.field("objects", objects);
    }
};

engine::Engine& engineForScenes() {
    static engine::Engine* engine = [] {
        auto* e = new engine::Engine;
        e->types.add<EveryField>();
        e->log.useStandardError();
        return e;
    }();
    return *engine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Engine& engine = engineForScenes();
    const std::string assets = TILTLINE_ASSETS_DIR;
    const std::string path = assets + "/scenes/Fuzz.json";
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        engine::content::loadSceneText(engine.world, text, path, assets);
    } catch (const engine::content::DataError& e) {
        if (std::string(e.what()).find(assets) != 0) std::abort();  // every message names a file
        if (!engine.world.objects().empty() || !engine.world.templates().empty()) std::abort();
    }
    engine.world.clear();
    return 0;
}

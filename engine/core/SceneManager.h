#pragma once
// Scenes by name. A scene is a function that fills the world (usually by loading a scene file).
// Loads are requested and take effect at the start of a later frame: an immediate load at the start
// of the next frame, a background load one frame after that, the old scene running meanwhile.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class World;

class SceneManager {
public:
    using Builder = std::function<void(World&)>;
    enum class Mode { Immediate, Background };

    void add(const std::string& name, Builder build);
    bool has(const std::string& name) const;
    std::vector<std::string> names() const;

    // False (and nothing requested) when no scene has that name.
    bool load(const std::string& name, Mode mode = Mode::Immediate);
    bool loadInBackground(const std::string& name) { return load(name, Mode::Background); }
    void reload() { load(current_, Mode::Immediate); }
    const std::string& current() const { return current_; }
    bool loading() const { return pending_.has_value(); }

    // Step 1 of the frame: carries out a request that is due, replacing the world's scene.
    // Returns true when a scene was loaded.
    bool applyDue(World& world, long long frame);

private:
    struct Request {
        std::string name;
        long long dueFrame;  // -1 until the next frame start stamps it
        Mode mode;
    };
    std::map<std::string, Builder> scenes_;
    std::optional<Request> pending_;
    std::string current_;
};

}  // namespace engine

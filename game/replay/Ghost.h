#pragma once
// The ghost: the level's best ride (its replay's poses) drawn along with the player as a
// see-through bike and rider. It is a look-only copy of that ride's bike (meshes, nothing else:
// no body, no collider, no script), posed from the replay's samples on the run's clock (RunTimer:
// it starts when the player first moves and waits while paused), so it meets nothing and changes
// nothing of the player's ride. Shown unless the store's "Ghost" switch
// is 0; a missing or unreadable best replay means no ghost, with a log line for the unreadable.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/replay/ReplayFile.h"

namespace game::replay {

class Ghost final : public engine::Behaviour {
    TILT_COMPONENT(Ghost)
public:
    float opacity = 0.35f;  // how much of the ghost's colour shows (its meshes' alpha is multiplied by it)

    void fields(engine::FieldVisitor& v) override;
    void start() override;
    void lateUpdate() override;

    // The ghost's copy of the bike, while it rides; null when there is none.
    engine::GameObject* rider() const { return copy_.get(); }
    // Where the first of its parts is drawn (the origin when it has none).
    glm::vec3 firstPart() const { return parts_.empty() ? glm::vec3(0) : parts_.front()->position(); }
    // The store's switch: shown unless "Ghost" is 0.
    static bool shown(engine::Engine& engine);

private:
    void build(const Replay& best);

    engine::Ref<engine::GameObject> copy_;
    std::vector<engine::Transform*> parts_;
    std::vector<std::vector<Pose>> poses_;
    float poseEvery_ = 0.1f;
};

}  // namespace game::replay

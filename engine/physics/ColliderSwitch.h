#pragma once
// Colliders switched on and off as bodies pass: when anything enters a trigger volume on this
// object, every collider on the `enable` objects and below them is switched on and
// every one on the `disable` objects and below them is switched off (their looks stay). A loop in
// the side-view plane needs two, because the way down crosses the way in: one at its foot makes the
// climb solid and the descent passable, one at its top the other way round.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {

class ColliderSwitch final : public Behaviour {
    TILT_COMPONENT(ColliderSwitch)
public:
    std::vector<Ref<GameObject>> enable;
    std::vector<Ref<GameObject>> disable;

    void fields(FieldVisitor& v) override {
        v.field("enable", enable);
        v.field("disable", disable);
    }
    void onTriggerEnter(Collider& other) override;
};

}  // namespace engine

#pragma once
// Copies the public fields of one component onto another of the same type. References are passed
// through `remap`, so that a copied object's references can point into the copy.
#include <functional>

#include "engine/core/Component.h"

namespace engine {

class GameObject;

struct RefTarget {
    GameObject* object = nullptr;
    Component* component = nullptr;  // set when the reference is to a component
};
using RefRemap = std::function<RefTarget(RefTarget)>;

void copyFields(Component& from, Component& to, const RefRemap& remap);

}  // namespace engine

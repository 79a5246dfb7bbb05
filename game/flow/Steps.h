#pragma once
// How the menu and HUD scripts run their operations: each step takes what it needs from the scene
// or throws naming what is missing, and an operation that throws stops there, is logged, and the
// game goes on with the steps before it done.
#include <functional>
#include <stdexcept>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

// What a step needs; throws naming `what` when it is unset or gone.
template <class T>
T& need(const engine::Ref<T>& ref, const std::string& what) {
    T* p = ref.get();
    if (!p) throw std::runtime_error("no " + what + " in the scene");
    return *p;
}

// Switches the object `ref` points at on or off; throws when there is none.
inline void setShown(const engine::Ref<engine::GameObject>& ref, const std::string& what, bool on) {
    need(ref, what).setActive(on);
}

// Runs `body` as the operation `name` of `owner`; false, with a log line, when it threw.
bool attemptOperation(engine::Engine& engine, const char* owner, const char* name, const std::function<void()>& body);

}  // namespace game

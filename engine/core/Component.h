#pragma once
// What an object is made of. Every component names its type (the name used in scene files),
// lists its public fields, and hears when it starts or stops taking part in the running world.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Fields.h"

namespace engine {

class GameObject;
class Transform;
class Engine;

// A field whose value does not fit with the others, as a component sees it once every field is read:
// the field's name and what was expected ("high", "expected a number above low's 2, found 1").
struct FieldProblem {
    std::string field;
    std::string message;
};

// Declares the type name of a component class, as scene files and the type registry know it.
// Its type id is the address of a variable of the class's own: one per class in the program.
#define TILT_COMPONENT(Name)                                       \
public:                                                            \
    static const char* staticTypeName() { return #Name; }          \
    const char* typeName() const override { return #Name; }        \
    static const void* staticTypeId() {                            \
        static const char id = 0;                                  \
        return &id;                                                \
    }                                                              \
    const void* typeId() const override { return staticTypeId(); }

class Component : public std::enable_shared_from_this<Component> {
public:
    virtual ~Component() = default;
    virtual const char* typeName() const = 0;
    // Tells the final type apart without comparing names (TILT_COMPONENT declares both).
    virtual const void* typeId() const = 0;
    // Walks the public fields; the defaults are whatever the constructor left in them.
    virtual void fields(FieldVisitor&) {}
    // Rules between fields that no single field's kind can say (an order, a sum): the content
    // loader asks once every field of a description is read, and names each problem with the file
    // and line of the field.
    virtual std::vector<FieldProblem> fieldProblems() const { return {}; }

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Engine& engine() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled, on an object that is active in the running world (not a template, not destroyed).
    bool isLive() const { return live_; }

    bool isBehaviour() const { return behaviour_; }

protected:
    Component() = default;
    struct BehaviourKind {};
    explicit Component(BehaviourKind) : behaviour_(true) {}

    // Called when the component starts or stops taking part in the world: its object entered the
    // world active, was switched on or off, the component was enabled or disabled, or it is about
    // to be destroyed. Physics, drawing and sound hook in here.
    virtual void onLive() {}
    virtual void onDead() {}

private:
    friend class GameObject;
    friend class World;
    void refreshLive();

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool live_ = false;
    bool behaviour_ = false;  // a Behaviour: the frame's walks call its hooks
};

// `c` as a T, or null. For a final component type the type ids are compared instead of a
// dynamic cast: walks over every component of the world each frame stay cheap.
template <class T>
T* componentAs(Component* c) {
    if constexpr (std::is_final_v<T>)
        return c->typeId() == T::staticTypeId() ? static_cast<T*>(c) : nullptr;
    else
        return dynamic_cast<T*>(c);
}

}  // namespace engine

#pragma once
// Handles to objects and components that may be destroyed while someone still refers to them.
// A Ref reads as null once its target is gone, so a call through it fails cleanly instead of
// touching freed memory.
#include <memory>

namespace engine {

class GameObject;
class Component;

// The type-erased face of every Ref, used by the data loader and by instantiate to bind a
// reference to an object without knowing the referenced type.
class RefBase {
public:
    virtual ~RefBase() = default;
    // Points this reference at `object` (or at the matching component on it). False when the
    // object does not carry what the reference expects.
    virtual bool bindObject(GameObject* object) = 0;
    // Points this reference at exactly `component`; false when it is not of the expected type.
    virtual bool bindComponent(Component* component) = 0;
    // The object this reference points at, or at whose component it points; null when unset or gone.
    virtual GameObject* boundObject() const = 0;
    // The component it points at; null for a reference to an object.
    virtual Component* boundComponent() const = 0;
    // What the reference expects, for error messages ("an object", "a RigidBody").
    virtual const char* expected() const = 0;
    virtual void reset() = 0;
};

template <class T>
class Ref final : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const std::shared_ptr<T>& p) : ptr_(p) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : ptr_(other.weak()) {}

    T* get() const;
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

    const std::weak_ptr<T>& weak() const { return ptr_; }
    bool bindObject(GameObject* object) override;
    bool bindComponent(Component* component) override;
    GameObject* boundObject() const override;
    Component* boundComponent() const override;
    const char* expected() const override;
    void reset() override { ptr_.reset(); }

private:
    std::weak_ptr<T> ptr_;
};

}  // namespace engine

#pragma once
// Handles to objects and components that may be destroyed while someone still refers to them.
// A Ref reads as null once its target is gone, so a call through it fails cleanly instead of
// touching freed memory.
#include <memory>

namespace engine {

class GameObject;
class Component;

// Where a reference into content that has not loaded yet will point (an object whose contents load
// when first switched on or asked for: a lazy include of a scene file). The object holding that
// content loads it when the reference is first read, and finds the target then.
struct RefPending {
    std::weak_ptr<GameObject> holder;  // whose content holds the target, loaded when asked
    std::weak_ptr<GameObject> target;  // set when the content has loaded and the path led there
    bool settled = false;              // the content has loaded (or failed to) and the path was followed
    bool (*accepts)(GameObject*) = nullptr;  // whether the reference can point at that object
    const char* expected = "";               // what it expects, for messages
};

// Loads what `pending` waits for, if that has not happened yet, and gives the target it found.
GameObject* settle(const std::shared_ptr<RefPending>& pending);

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
    // Points this reference at what `pending` will find, once that content has loaded: the first
    // read of the reference loads it.
    virtual void bindPending(std::shared_ptr<RefPending> pending) = 0;
};

template <class T>
class Ref final : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const std::shared_ptr<T>& p) : ptr_(p) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : ptr_(other.weak()), pending_(other.pending()) {}

    T* get() const {
        if (T* p = ptr_.lock().get()) return p;
        return pending_ ? settled() : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

    const std::weak_ptr<T>& weak() const { return ptr_; }
    const std::shared_ptr<RefPending>& pending() const { return pending_; }
    bool bindObject(GameObject* object) override;
    bool bindComponent(Component* component) override;
    GameObject* boundObject() const override;
    Component* boundComponent() const override;
    const char* expected() const override;
    void reset() override {
        ptr_.reset();
        pending_.reset();
    }
    void bindPending(std::shared_ptr<RefPending> pending) override;

private:
    T* settled() const;  // the first read of a reference into content not loaded yet
    static bool accepts(GameObject* object);
    mutable std::weak_ptr<T> ptr_;
    mutable std::shared_ptr<RefPending> pending_;
};

}  // namespace engine

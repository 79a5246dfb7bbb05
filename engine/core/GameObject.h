#pragma once
// An object of the scene: a name, a tag, a layer, an active flag, a transform and components.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

class World;

// What an object whose contents load later makes when it loads (a lazy include of a scene file):
// its components and children, and where the references into them point.
class LazyContent {
public:
    virtual ~LazyContent() = default;
    virtual void load(GameObject& object) = 0;
};

class GameObject : public std::enable_shared_from_this<GameObject> {
public:
    explicit GameObject(std::string name);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(const std::string& tag) const { return tag_ == tag; }
    int layer() const { return layer_; }  // index into the engine's layer names (0..31)
    void setLayer(int layer) { layer_ = layer; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return active_; }
    // Active itself and every ancestor active.
    bool activeInHierarchy() const;
    // Switching off stops every behaviour below this object and takes its bodies out of the
    // simulation; switching on brings them back (and wakes behaviours that never woke). The first
    // switching on of an object whose contents have not loaded loads them first.
    void setActive(bool on);

    // Contents made only when the object is first switched on or asked for: a reference into them
    // read, a path through the object followed (World::findPath), the object copied. Until then it
    // has neither components nor children.
    void setLazyContent(std::shared_ptr<LazyContent> content) { lazy_ = std::move(content); }
    bool contentPending() const { return lazy_ != nullptr; }
    LazyContent* lazyContent() const { return lazy_.get(); }
    // Loads the contents now, if they have not loaded (once: a load that fails is not tried again).
    void loadContent();

    // Null unless the object is in a world; templates have a world but are not in it.
    World* world() const { return world_; }
    bool isTemplate() const { return template_; }
    bool inWorld() const { return world_ && !template_ && !destroyed_ && !dormant_; }
    bool destroyPending() const { return destroyed_; }

    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto c = std::make_shared<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(c);
        return ref;
    }
    void attach(std::shared_ptr<Component> component);

    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (auto* t = componentAs<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::shared_ptr<T> getComponentShared() const {
        for (const auto& c : components_)
            if (auto t = std::dynamic_pointer_cast<T>(c)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = componentAs<T>(c.get())) out.push_back(t);
        return out;
    }
    // This object first, then its descendants depth first; inactive ones too when asked.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false);
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false);
    // This object first, then its ancestors.
    template <class T>
    T* getComponentInParent();

    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }
    Component* findComponent(const std::string& typeName) const;

    std::size_t creationOrder() const { return order_; }
    // Survives scene loads (only a root object can; a child is kept with its root).
    void keepOnLoad() { const_cast<GameObject&>(transform_.root().gameObject()).keepOnLoad_ = true; }
    bool keptOnLoad() const { return transform_.parent() ? transform_.parent()->gameObject().keptOnLoad() : keepOnLoad_; }

    Ref<GameObject> ref() { return Ref<GameObject>(shared_from_this()); }

private:
    friend class World;
    friend class Component;
    void refreshLiveBelow();
    void removeComponent(Component* c);
    void liveComponentChanged(bool live);
    void liveBehaviourChanged(bool live);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool active_ = true;
    Transform transform_;
    std::vector<std::shared_ptr<Component>> components_;
    std::shared_ptr<LazyContent> lazy_;  // contents not loaded yet
    int liveBehaviours_ = 0;  // how many of the components are behaviours taking part now
    int liveComponents_ = 0;  // how many of the components take part now, behaviours or not
    World* world_ = nullptr;
    bool template_ = false;
    bool destroyed_ = false;
    bool dormant_ = false;  // created while the world holds arrivals (a scene being loaded)
    bool keepOnLoad_ = false;
    std::size_t order_ = 0;
};

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (Transform* c : transform_.children())
        if (T* t = c->gameObject().getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy()) return out;
    for (T* t : getComponents<T>()) out.push_back(t);
    for (Transform* c : transform_.children())
        for (T* t : c->gameObject().getComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::getComponentInParent() {
    for (Transform* t = &transform_; t; t = t->parent())
        if (T* c = t->gameObject().getComponent<T>()) return c;
    return nullptr;
}

// Ref<T> needs the full GameObject, so its members are defined here.
template <class T>
bool Ref<T>::accepts(GameObject* object) {
    if constexpr (std::is_same_v<T, GameObject>) return true;
    else return object->getComponent<T>() != nullptr;
}

template <class T>
void Ref<T>::bindPending(std::shared_ptr<RefPending> pending) {
    ptr_.reset();
    pending->accepts = &Ref<T>::accepts;
    pending->expected = expected();
    pending_ = std::move(pending);
}

template <class T>
T* Ref<T>::settled() const {
    const std::shared_ptr<RefPending> pending = std::move(pending_);
    pending_.reset();
    if (GameObject* target = settle(pending)) const_cast<Ref&>(*this).bindObject(target);
    return ptr_.lock().get();
}

template <class T>
bool Ref<T>::bindObject(GameObject* object) {
    pending_.reset();
    if (!object) { ptr_.reset(); return true; }
    if constexpr (std::is_same_v<T, GameObject>) {
        ptr_ = object->shared_from_this();
        return true;
    } else {
        auto c = object->getComponentShared<T>();
        ptr_ = c;
        return c != nullptr;
    }
}

template <class T>
bool Ref<T>::bindComponent(Component* component) {
    if constexpr (std::is_same_v<T, GameObject>) {
        return false;
    } else {
        pending_.reset();
        if (!component) { ptr_.reset(); return true; }
        auto c = std::dynamic_pointer_cast<T>(component->shared_from_this());
        ptr_ = c;
        return c != nullptr;
    }
}

template <class T>
Component* Ref<T>::boundComponent() const {
    if constexpr (std::is_same_v<T, GameObject>) return nullptr;
    else return get();
}

template <class T>
GameObject* Ref<T>::boundObject() const {
    T* p = get();
    if constexpr (std::is_same_v<T, GameObject>) return p;
    else return p ? &p->gameObject() : nullptr;
}

template <class T>
const char* Ref<T>::expected() const {
    if constexpr (std::is_same_v<T, GameObject>) return "an object";
    else if constexpr (requires { T::staticTypeName(); }) return T::staticTypeName();
    else return "a component";
}

}  // namespace engine

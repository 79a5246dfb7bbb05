#pragma once
// Every live object of the running game, the current scene's templates, and the walks the frame
// makes over them. Lists never change while they are walked: new objects wait in a queue until the
// next frame's start, destroyed ones until the frame's end.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scheduler.h"

namespace engine {

class Behaviour;
class Engine;

class World {
public:
    explicit World(Engine& engine) : engine_(engine) {}
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Engine& engine() const { return engine_; }

    // A new, empty object in the world (root, active). Its behaviours wake at the next frame start.
    GameObject& create(const std::string& name, GameObject* parent = nullptr);
    // A new template: kept out of the world, never updated, found by templateNamed.
    GameObject& createTemplate(const std::string& name, GameObject* parent = nullptr);
    // A deep copy of `original` (and its children) in the world, at the original's local pose
    // under `parent`. References inside the copy point into the copy. Awake runs at once.
    GameObject& instantiate(GameObject& original, GameObject* parent = nullptr);
    // The same copy made with only the components whose type is in `keepOnly` (the rest are left
    // out, references to them are null): {"MeshRenderer"} makes a look-only copy, drawn but with no
    // body, collider or script.
    GameObject& instantiate(GameObject& original, GameObject* parent, const std::set<std::string>& keepOnly);
    GameObject& instantiate(GameObject& original, const glm::vec3& position, const glm::quat& rotation);

    // Destroys at the end of this frame, or after `delay` seconds of scaled time.
    void destroy(GameObject& object, float delay = 0);
    void destroy(Component& component, float delay = 0);
    // Destroys at once. Not allowed while the frame walks the objects (use destroy then).
    void destroyImmediate(GameObject& object);

    // Active objects only.
    GameObject* find(const std::string& name) const;
    GameObject* findWithTag(const std::string& tag) const;
    std::vector<GameObject*> findAllWithTag(const std::string& tag) const;
    // Finds by path from a root, "Root/Child/Grandchild", active or not; templates when asked.
    GameObject* findPath(const std::string& path, bool inTemplates = false) const;
    GameObject* templateNamed(const std::string& name) const;
    template <class T>
    T* findComponent() const {
        for (const auto* list : {&objects_, &arriving_})
            for (const auto& o : *list)
                if (o->activeInHierarchy() && !o->destroyPending())
                    if (T* c = o->template getComponent<T>()) return c;
        return nullptr;
    }

    // Objects in creation order (those created this frame come after the next frame start).
    const std::vector<std::shared_ptr<GameObject>>& objects() const { return objects_; }
    const std::vector<std::shared_ptr<GameObject>>& templates() const { return templates_; }
    // The objects of objects() that have at least one live component, in the same order: what the
    // frame's walks need, without passing over the switched-off rest. Kept up to date as objects
    // join the walk list, go live or dead (activation, enabling, adding, removing) and are destroyed;
    // a reference is good until the next such change.
    const std::vector<GameObject*>& liveObjects();
    // Grows with every change a walk of the world's tree depends on, other than the components'
    // own fields: an object joining or leaving the walk list, switched on or off, re-parented, a
    // component added, removed, or starting or stopping taking part. What is worked out from that
    // tree (the UI's canvases, the moving parts of the scene) stays good while it stands still.
    std::uint64_t structureVersion() const { return structureVersion_; }
    void structureChanged() { ++structureVersion_; }

    Scheduler& scheduler() { return scheduler_; }

    // Frame steps, driven by Engine::frame.
    void admitArrivals();  // queued objects join the walk list
    void wakeAndStart();   // awake for objects not yet awake, then start for those not started
    // fn(b) for every started live behaviour b that has `hook`, object by object in creation order,
    // each object's in component order.
    template <class F>
    void forEachLiveBehaviour(Behaviour::Hook hook, F&& fn);
    void flushDestroyed(double now);  // destroys what is due
    // Makes the contents of `anchor`, an object whose contents load later (GameObject::loadContent),
    // with `make`, which creates them below it. They take the place in the walk order that they
    // would have had had they been made with the scene, right after `anchor`, so they update, start
    // and take part as such objects would; a walk under way goes on over them as over objects that
    // were there all along. Nothing made goes live before `make` returns; when it returns false, what
    // it made (components added to `anchor` too) is dropped again, and nothing of it ever ran.
    void makeContent(GameObject& anchor, const std::function<bool()>& make);
    // While held, new objects stay dormant (no component goes live, nothing wakes), so a loader can
    // set every field and reference first; releasing brings them all to life at once.
    void holdArrivals();
    void releaseArrivals();
    // Drops every object not kept across loads, and all templates.
    void unloadScene();
    void clear();

    // Called by GameObject when its active state changes, so sequences stop with their object.
    void objectSwitchedOff(GameObject& object);
    // Called when a behaviour goes live that has not started: the next wakeAndStart looks again.
    // Frames in which nothing arrived and nothing came to life skip that walk.
    void startPending() { startPending_ = true; }
    void wake(GameObject& object);  // awake for its behaviours that have not woken, if active

private:
    friend class GameObject;
    GameObject& adopt(std::shared_ptr<GameObject> object, GameObject* parent, bool isTemplate);
    void destroyNow(GameObject& object);
    // Where a walk over objects_ stands: the index of the object being visited and the end of the
    // range; objects put in before the end move them on (makeContent).
    struct Cursor {
        std::size_t at = 0;
        std::size_t end = 0;
    };
    struct Walking {  // marks a walk over the object list
        explicit Walking(World& w, Cursor* c = nullptr) : world(w), cursor(c) {
            ++world.walking_;
            if (cursor) world.cursors_.push_back(cursor);
        }
        ~Walking() {
            --world.walking_;
            if (cursor) world.cursors_.pop_back();
        }
        World& world;
        Cursor* cursor;
    };
    void collectSubtree(GameObject& root, std::vector<GameObject*>& out);
    GameObject& copy(GameObject& original, GameObject* parent, const std::set<std::string>* keepOnly);
    void liveObjectsChanged() {
        liveStale_ = true;
        behavingStale_ = true;
        ++liveChanges_;
        structureChanged();
    }
    // An object gained its first live behaviour or lost its last one.
    void behavingObjectsChanged() {
        behavingStale_ = true;
        ++liveChanges_;
    }
    // The objects of objects() with a live behaviour, in the same order, and their places there.
    void refreshBehaving();

    Engine& engine_;
    std::vector<std::shared_ptr<GameObject>> objects_;
    std::vector<std::shared_ptr<GameObject>> arriving_;
    std::vector<std::shared_ptr<GameObject>> templates_;
    std::vector<GameObject*> liveObjects_;  // rebuilt from objects_ when stale
    bool liveStale_ = true;
    std::vector<GameObject*> behaving_;  // rebuilt from objects_ when stale
    std::vector<std::size_t> behavingIndex_;
    bool behavingStale_ = true;
    std::size_t liveChanges_ = 0;  // counts changes, so a walk sees one made while it runs
    std::uint64_t structureVersion_ = 0;
    struct PendingDestroy {
        std::weak_ptr<GameObject> object;
        std::weak_ptr<Component> component;
        double due;
    };
    std::vector<PendingDestroy> pendingDestroy_;
    Scheduler scheduler_;
    std::size_t nextOrder_ = 1;
    bool holding_ = false;
    bool startPending_ = true;
    int walking_ = 0;
    std::vector<Cursor*> cursors_;  // of the walks under way
};

template <class F>
void World::forEachLiveBehaviour(Behaviour::Hook hook, F&& fn) {
    Cursor cursor;
    Walking walk(*this, &cursor);
    // No object is freed mid-walk (destruction waits for the frame's end, new objects for the next
    // frame), so a plain pointer does.
    auto visit = [&](GameObject* o) {
        if (!o->liveBehaviours_) return;
        const std::size_t n = o->components_.size();
        for (std::size_t k = 0; k < n && k < o->components_.size(); ++k) {
            Component& c = *o->components_[k];
            if (!c.isLive() || !c.isBehaviour()) continue;
            auto& b = static_cast<Behaviour&>(c);
            if (!b.started_ || b.leavesOut(hook)) continue;
            const auto held = o->components_[k];  // a hook may remove its own component
            fn(b);
        }
    };
    // The objects with a live behaviour as the walk begins; once a hook changes which objects take
    // part (an object switched on), the rest of the walk goes over every object after the current
    // one, so it visits just what a walk over all of them would.
    refreshBehaving();
    const std::size_t changes = liveChanges_;
    cursor.end = objects_.size();
    bool changed = false;
    for (std::size_t j = 0; j < behaving_.size() && !changed; ++j) {
        cursor.at = behavingIndex_[j];
        visit(behaving_[j]);
        changed = liveChanges_ != changes;
    }
    if (changed)
        for (++cursor.at; cursor.at < cursor.end; ++cursor.at) visit(objects_[cursor.at].get());
}

}  // namespace engine

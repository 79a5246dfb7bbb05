/*
 * Owns the objects of the running game in three lists: objects_ for those the frame walks,
 * arriving_ for those made since the last admitArrivals, and templates_ for originals to copy. New
 * objects come in through adopt, are woken by wake, and get their start in wakeAndStart once they
 * have been admitted. Removal is queued by destroy and carried out by flushDestroyed through
 * destroyNow, so that objects do not vanish under a running script. Scripts may add objects and
 * components while lists are walked, which is why the walks go by index or over copies.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldCopy.h"

namespace engine {

World::~World() { clear(); }

GameObject& World::adopt(std::shared_ptr<GameObject> object, GameObject* parent, bool isTemplate) {
    object->world_ = this;
    object->template_ = isTemplate;
    object->order_ = nextOrder_++;
    // While arrivals are held, new objects stay dormant until releaseArrivals or makeContent
    // clears the mark; templates are not marked.
    object->dormant_ = holding_ && !isTemplate;
    if (parent) object->transform().setParent(&parent->transform(), false);
    (isTemplate ? templates_ : arriving_).push_back(object);
    return *object;
}

GameObject& World::create(const std::string& name, GameObject* parent) {
    return adopt(std::make_shared<GameObject>(name), parent, parent && parent->isTemplate());
}

GameObject& World::createTemplate(const std::string& name, GameObject* parent) {
    return adopt(std::make_shared<GameObject>(name), parent, true);
}

// Parents come out before their children, and the root comes first. copy relies on both.
void World::collectSubtree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (Transform* c : root.transform().children()) collectSubtree(c->gameObject(), out);
}

GameObject& World::instantiate(GameObject& original, GameObject* parent) { return copy(original, parent, nullptr); }

GameObject& World::instantiate(GameObject& original, GameObject* parent, const std::set<std::string>& keepOnly) {
    return copy(original, parent, &keepOnly);
}

namespace {
// Contents that load later are loaded before they are copied.
void loadAllContent(GameObject& root) {
    // The node's own content is loaded before its children are walked, as loading may add
    // children.
    root.loadContent();
    for (Transform* c : root.transform().children()) loadAllContent(c->gameObject());
}
}  // namespace

// Works in two passes: first every object and component is made, then the fields are copied with
// references turned towards the copies. One pass would not do, because a field may refer to an
// object further down that has no copy yet.
GameObject& World::copy(GameObject& original, GameObject* parent, const std::set<std::string>* keepOnly) {
    loadAllContent(original);
    std::vector<GameObject*> source;
    collectSubtree(original, source);

    // Copy the objects first, so that references between them can be pointed into the copy.
    std::map<const GameObject*, GameObject*> copyOf;
    std::map<const Component*, Component*> componentCopy;
    std::set<const Component*> leftOut;
    std::vector<GameObject*> copies;
    for (GameObject* from : source) {
        // The parent's copy is already in the map because the source list has parents first; only
        // the root takes the parent given by the caller.
        GameObject* newParent = from == &original ? parent : copyOf.at(&from->transform().parent()->gameObject());
        auto copy = std::make_shared<GameObject>(from->name());
        copy->tag_ = from->tag_;
        copy->layer_ = from->layer_;
        copy->active_ = from->active_;
        copy->transform().setLocalPosition(from->transform().localPosition());
        copy->transform().setLocalRotation(from->transform().localRotation());
        copy->transform().setLocalScale(from->transform().localScale());
        GameObject& placed = adopt(copy, newParent, false);
        copyOf[from] = &placed;
        copies.push_back(&placed);
        for (const auto& c : from->components()) {
            if (keepOnly && !keepOnly->count(c->typeName())) {
                // Remembered so that references to a component left out by keepOnly become empty
                // instead of pointing back into the original.
                leftOut.insert(c.get());
                continue;
            }
            auto made = engine_.types.make(c->typeName());
            if (!made)
                throw std::logic_error(std::string("cannot copy ") + from->name() + ": component type " +
                                       c->typeName() + " is not registered");
            made->enabled_ = c->enabled_;
            made->owner_ = &placed;
            placed.components_.push_back(made);
            componentCopy[c.get()] = made.get();
        }
    }
    // A reference to something copied leads to its copy, one to a left-out component becomes
    // empty, and one to something outside the copied subtree stays as it was. A door's reference
    // to its own handle thus goes to the new handle, while its reference to the player still means
    // the same player.
    const RefRemap remap = [&](RefTarget t) {
        if (t.component) {
            auto it = componentCopy.find(t.component);
            if (it != componentCopy.end()) return RefTarget{&it->second->gameObject(), it->second};
            if (leftOut.count(t.component)) return RefTarget{};
        } else if (t.object) {
            auto it = copyOf.find(t.object);
            if (it != copyOf.end()) return RefTarget{it->second, nullptr};
        }
        return t;
    };
    for (GameObject* from : source)
        for (const auto& c : from->components())
            if (auto it = componentCopy.find(c.get()); it != componentCopy.end()) copyFields(*c, *it->second, remap);

    GameObject& root = *copies.front();
    root.refreshLiveBelow();
    wake(root);
    return root;
}

GameObject& World::instantiate(GameObject& original, const glm::vec3& position, const glm::quat& rotation) {
    // Place the copy before anything of it goes live, so its bodies start where they belong.
    const bool wasActive = original.activeSelf();
    // The field is set directly, so the original itself is not switched off by this. The copy
    // takes over the false value, and the flag is put back on the normal path and on the throwing
    // one.
    original.active_ = false;  // keeps the copy dormant until placed
    GameObject* copy = nullptr;
    try {
        copy = &instantiate(original, nullptr);
    } catch (...) {
        original.active_ = wasActive;
        throw;
    }
    original.active_ = wasActive;
    copy->transform().setPose(position, rotation);
    // Switching on comes after setPose; for an original that was off, the copy stays off.
    copy->setActive(wasActive);
    return *copy;
}

void World::destroyImmediate(GameObject& object) {
    // Removing objects at once would erase entries from lists that a walk is stepping through.
    if (walking_)
        throw std::logic_error("destroyImmediate(" + object.name() +
                               ") while scripts run: use destroy(), which takes effect at the end of the frame");
    destroyNow(object);
}

void World::destroy(GameObject& object, float delay) {
    // The request holds the object weakly, so it does not keep it alive and lapses if the object
    // goes earlier. The due time is in scaled seconds: a delay of 1.5 asked for at 12.0 is due at
    // 13.5, and a negative delay counts as 0.
    pendingDestroy_.push_back({object.weak_from_this(), {}, engine_.time.time + std::max(0.0f, delay)});
}

void World::destroy(Component& component, float delay) {
    pendingDestroy_.push_back({{}, component.weak_from_this(), engine_.time.time + std::max(0.0f, delay)});
}

namespace {
bool named(const GameObject& o, const std::string& name) { return o.name() == name; }
}  // namespace

// A name with a slash is taken as a path from a root. A plain name gives the first active match
// not waiting for destruction, with admitted objects before arriving ones.
GameObject* World::find(const std::string& name) const {
    if (name.find('/') != std::string::npos) {
        GameObject* o = findPath(name);
        return o && o->activeInHierarchy() ? o : nullptr;
    }
    for (const auto* list : {&objects_, &arriving_})
        for (const auto& o : *list)
            if (named(*o, name) && o->activeInHierarchy() && !o->destroyPending()) return o.get();
    return nullptr;
}

GameObject* World::findWithTag(const std::string& tag) const {
    for (const auto* list : {&objects_, &arriving_})
        for (const auto& o : *list)
            if (o->tag() == tag && o->activeInHierarchy() && !o->destroyPending()) return o.get();
    return nullptr;
}

std::vector<GameObject*> World::findAllWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    for (const auto* list : {&objects_, &arriving_})
        for (const auto& o : *list)
            if (o->tag() == tag && o->activeInHierarchy() && !o->destroyPending()) out.push_back(o.get());
    return out;
}

GameObject* World::findPath(const std::string& path, bool inTemplates) const {
    std::vector<std::string> parts;
    std::size_t from = 0;
    while (true) {
        const std::size_t slash = path.find('/', from);
        // "Level/Door" gives "Level" (from 0, slash at 5) and then "Door" (from 6). For the last
        // part slash is npos, and substr stops at the end of the string. An empty path yields one
        // empty part, so parts[0] exists.
        parts.push_back(path.substr(from, slash - from));
        if (slash == std::string::npos) break;
        from = slash + 1;
    }
    GameObject* node = nullptr;
    auto searchRoots = [&](const std::vector<std::shared_ptr<GameObject>>& list) {
        for (const auto& o : list)
            if (!o->transform().parent() && named(*o, parts[0]) && !o->destroyPending()) return o.get();
        return static_cast<GameObject*>(nullptr);
    };
    if (inTemplates) node = searchRoots(templates_);
    else if (!(node = searchRoots(objects_))) node = searchRoots(arriving_);
    for (std::size_t i = 1; node && i < parts.size(); ++i) {
        // Children that load later do not exist until this call, so it has to come before the
        // search by name.
        node->loadContent();
        Transform* t = node->transform().find(parts[i]);
        node = t ? &t->gameObject() : nullptr;
    }
    return node;
}

GameObject* World::templateNamed(const std::string& name) const { return findPath(name, true); }

namespace {
bool below(const GameObject& o, const GameObject& anchor) {
    for (const Transform* t = o.transform().parent(); t; t = t->parent())
        if (&t->gameObject() == &anchor) return true;
    return false;
}
}  // namespace

// Runs make with arrivals held, then takes everything it added to arriving_ and places it beside
// the anchor, as if it had been there from the start. When make returns false, the new objects and
// the components added to the anchor are removed again. The earlier value of holding_ is restored
// in every case, so calls may nest inside a held load.
void World::makeContent(GameObject& anchor, const std::function<bool()>& make) {
    const std::size_t before = arriving_.size();
    const std::size_t ownComponents = anchor.components_.size();
    const bool held = holding_;
    holding_ = true;
    bool made = false;
    try {
        made = make();
    } catch (...) {
        holding_ = held;
        throw;
    }
    holding_ = held;
    // New objects are appended, so everything from the old size onwards is what make produced.
    std::vector<std::shared_ptr<GameObject>> content(arriving_.begin() + static_cast<std::ptrdiff_t>(before), arriving_.end());
    arriving_.resize(before);
    if (!made) {
        // All are marked before any link is cut, so none of them counts as a survivor while the
        // group is taken apart. No onDestroy runs for them, as this path does not call it.
        for (const auto& o : content) o->destroyed_ = true;
        for (const auto& o : content) {
            // Walks a copy of the child list, because setParent removes entries from the original.
            for (Transform* c : std::vector<Transform*>(o->transform().children())) c->setParent(nullptr, false);
            o->components_.clear();
        }
        for (const auto& o : content) o->transform().setParent(nullptr, false);
        while (anchor.components_.size() > ownComponents) anchor.removeComponent(anchor.components_.back().get());
        structureChanged();
        return;
    }
    for (const auto& o : content) o->dormant_ = false;
    // Right after the anchor and whatever of its own already stands after it.
    for (auto* list : {&objects_, &arriving_}) {
        auto at = std::find_if(list->begin(), list->end(), [&](const auto& o) { return o.get() == &anchor; });
        if (at == list->end()) continue;
        // With the list [A, anchor, child, B] and content [X, Y], this passes the child and stops
        // at index 3, giving [A, anchor, child, X, Y, B].
        ++at;
        while (at != list->end() && below(**at, anchor)) ++at;
        const std::size_t place = static_cast<std::size_t>(at - list->begin());
        list->insert(at, content.begin(), content.end());
        if (list == &objects_) {
            for (Cursor* c : cursors_) {
                // Walks in progress hold indices into objects_. Continuing the example, a cursor
                // at index 3 moves to 5 and still means B, while one at the anchor stays put. An
                // end of 4 becomes 6, so the walk takes in X and Y as well.
                if (c->at >= place) c->at += content.size();
                if (c->end >= place) c->end += content.size();
            }
            liveObjectsChanged();
        }
        break;
    }
    structureChanged();
    // The content is in its final place in the list by now, so hooks run by wake find the order
    // settled.
    anchor.refreshLiveBelow();
    wake(anchor);
}

void World::holdArrivals() { holding_ = true; }

void World::releaseArrivals() {
    holding_ = false;
    // Every mark is cleared before the first refresh, since a root's subtree may hold objects that
    // come later in the list.
    for (std::size_t i = 0; i < arriving_.size(); ++i) arriving_[i]->dormant_ = false;
    for (std::size_t i = 0; i < arriving_.size(); ++i)
        if (!arriving_[i]->transform().parent()) arriving_[i]->refreshLiveBelow();
}

void World::admitArrivals() {
    if (!arriving_.empty()) {
        // Newly admitted objects may have behaviours waiting for start, and wakeAndStart does
        // nothing unless this is set.
        startPending_ = true;
        liveObjectsChanged();
    }
    for (auto& o : arriving_) objects_.push_back(std::move(o));
    arriving_.clear();
}

// Calls awake once on each behaviour of the active part of the subtree, parents first. Disabled
// behaviours are woken too, as only the object's activity is checked.
void World::wake(GameObject& object) {
    if (!object.inWorld() || !object.activeInHierarchy()) return;
    std::vector<GameObject*> subtree;
    collectSubtree(object, subtree);
    for (GameObject* o : subtree) {
        // Asked again for each object, because an awake that ran before it may have switched it
        // off.
        if (!o->activeInHierarchy()) continue;
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            // The shared_ptr keeps the component alive through its own hook, and the index loop
            // copes with components added by it.
            auto c = o->components_[i];
            if (!c->isBehaviour()) continue;
            auto& b = static_cast<Behaviour&>(*c);
            if (b.awoken_) continue;
            // Set before the call, so that an awake which leads back here does not run a second
            // time.
            b.awoken_ = true;
            engine_.guarded("awake", b, [&] { b.awake(); });
        }
    }
}

void World::wakeAndStart() {
    // What a start brings to life (a level switching on its bike) starts in the same frame, before
    // any physics step sees it: the walk is repeated until a pass starts nothing new.
    for (bool startedAny = true; startPending_ && startedAny;) {
        startPending_ = false;  // a hook below that brings something to life sets it again
        startedAny = false;
        Cursor cursor;
        // Registers the cursor for the length of the pass, so that makeContent can shift it when
        // it inserts into objects_.
        Walking walk(*this, &cursor);
        cursor.end = objects_.size();
        // All objects are woken before the first start runs, so a start can count on what the
        // others set up in awake.
        for (cursor.at = 0; cursor.at < cursor.end; ++cursor.at) wake(*objects_[cursor.at]);
        for (cursor.at = 0; cursor.at < cursor.end; ++cursor.at) {
            auto o = objects_[cursor.at];
            for (std::size_t k = 0; k < o->components_.size(); ++k) {
                auto c = o->components_[k];
                // Unlike awake, start waits until the behaviour is live; one that is not keeps
                // started_ false and gets its turn in a later pass.
                if (!c->isBehaviour() || !c->isLive()) continue;
                auto& b = static_cast<Behaviour&>(*c);
                if (b.started_ || !b.awoken_) continue;
                b.started_ = true;
                startedAny = true;
                engine_.guarded("start", b, [&] { b.start(); });
            }
        }
    }
}

const std::vector<GameObject*>& World::liveObjects() {
    if (liveStale_) {
        // Cleared before the rebuild; the list is then reused until something marks it stale. The
        // returned reference is to that shared list, whose contents change at the next rebuild.
        liveStale_ = false;
        liveObjects_.clear();
        for (std::size_t i = 0; i < objects_.size(); ++i)
            if (objects_[i]->liveComponents_) liveObjects_.push_back(objects_[i].get());
    }
    return liveObjects_;
}

void World::refreshBehaving() {
    if (!behavingStale_) return;
    behavingStale_ = false;
    behaving_.clear();
    behavingIndex_.clear();
    for (std::size_t i = 0; i < objects_.size(); ++i)
        if (objects_[i]->liveBehaviours_) {
            behaving_.push_back(objects_[i].get());
            // Runs parallel to behaving_ and gives each object's place in objects_, so both must
            // be filled and cleared together.
            behavingIndex_.push_back(i);
        }
}

void World::objectSwitchedOff(GameObject& object) {
    std::vector<GameObject*> subtree;
    collectSubtree(object, subtree);
    // Only sequences end here. Delayed calls stay in the scheduler and go on while the object is
    // off.
    for (GameObject* o : subtree) scheduler_.stopSequencesOn(*o);
}

void World::destroyNow(GameObject& object) {
    // Keeps the root alive to the end of the method, even after the lists have let go of it.
    auto keep = object.shared_from_this();
    std::vector<GameObject*> subtree;
    collectSubtree(object, subtree);
    for (GameObject* o : subtree) {
        if (o->destroyed_) continue;
        const bool inWorld = o->inWorld();
        // Marked before the hooks run, so a nested destroyNow on the same object skips it and
        // onDestroy is not called twice.
        o->destroyed_ = true;
        scheduler_.stopSequencesOn(*o);
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            auto c = o->components_[i];
            c->refreshLive();
            // onDestroy pairs with awake: a behaviour that was never woken, or an object outside
            // the world such as a template, does not get it.
            if (inWorld && c->isBehaviour() && static_cast<Behaviour&>(*c).awoken_)
                engine_.guarded("onDestroy", *c, [&] { static_cast<Behaviour&>(*c).onDestroy(); });
        }
    }
    // Takes the root out of a surviving parent's child list, which would otherwise keep a raw
    // pointer to a freed node.
    object.transform().setParent(nullptr, false);
    liveObjectsChanged();
    std::vector<std::shared_ptr<GameObject>> held;  // freed together, once no list refers to them
    for (auto* list : {&objects_, &arriving_, &templates_})
        std::erase_if(*list, [&](const std::shared_ptr<GameObject>& o) {
            // Goes by the flag rather than by the subtree, so anything else marked as destroyed by
            // a hook leaves the lists here too.
            if (!o->destroyed_) return false;
            held.push_back(o);
            return true;
        });
    for (auto& o : held) {
        // Children go with their parent; breaking the links lets every node be freed.
        for (Transform* c : std::vector<Transform*>(o->transform().children())) c->setParent(nullptr, false);
        o->components_.clear();
    }
}

void World::flushDestroyed(double now) {
    std::vector<PendingDestroy> due;
    // Due requests are moved to a list of their own before any hook runs, because an onDestroy may
    // call destroy and so grow pendingDestroy_. Such new requests wait for the next flush.
    // Requests whose target is already gone are dropped.
    std::erase_if(pendingDestroy_, [&](const PendingDestroy& p) {
        if (p.object.expired() && p.component.expired()) return true;
        if (p.due > now) return false;
        due.push_back(p);
        return true;
    });
    for (const auto& p : due) {
        if (auto o = p.object.lock()) {
            destroyNow(*o);
        } else if (auto c = p.component.lock()) {
            GameObject& owner = c->gameObject();
            // The hook runs while the component is still attached, so it can reach its object and
            // its neighbours.
            if (c->isBehaviour() && static_cast<Behaviour&>(*c).awoken_)
                engine_.guarded("onDestroy", *c, [&] { static_cast<Behaviour&>(*c).onDestroy(); });
            owner.removeComponent(c.get());
        }
    }
}

void World::unloadScene() {
    std::vector<std::shared_ptr<GameObject>> leaving;
    // Only roots are gathered, since destroyNow takes the children along; a child marked to be
    // kept goes with a root that is not. Templates leave regardless of the mark. Gathering first
    // is needed because destroyNow erases from these lists.
    for (const auto* list : {&objects_, &arriving_, &templates_})
        for (const auto& o : *list)
            if (!o->transform().parent() && (o->isTemplate() || !o->keptOnLoad())) leaving.push_back(o);
    for (auto& o : leaving) destroyNow(*o);
}

// Unlike unloadScene this also takes the objects kept across loads.
void World::clear() {
    std::vector<std::shared_ptr<GameObject>> all;
    for (const auto* list : {&objects_, &arriving_, &templates_})
        for (const auto& o : *list)
            if (!o->transform().parent()) all.push_back(o);
    for (auto& o : all) destroyNow(*o);
    // Emptied after the objects are gone, because their onDestroy hooks may still have queued
    // removals or delayed calls.
    pendingDestroy_.clear();
    scheduler_.clear();
}

}  // namespace engine

#include "engine/content/SceneFile.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "engine/content/FieldReader.h"
#include "engine/content/Track.h"
#include "engine/core/ContentPath.h"
#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/Quote.h"

namespace engine::content {

namespace {

const std::set<std::string> kObjectKeys = {"name",  "tag",        "layer",    "active",  "position", "rotation", "scale",
                                           "components", "children", "include", "keep", "lazy"};
// What an object that loads lazily takes from the description that includes it, made with the scene.
const std::vector<std::string> kMadeWithTheScene = {"tag", "layer", "active", "position", "rotation", "scale", "keep"};

using StandIns = std::map<std::string, std::string>;  // place in the content folder → the file read instead

// One loaded file and the pointer of an object description in it.
struct Spot {
    const DataFile* file;
    JsonPointer at;
    std::string where() const { return file->at(at); }
};

// A reference into the contents of an object that loads lazily, waiting for them.
struct Waiting {
    std::weak_ptr<RefPending> pending;
    std::string path;
    std::weak_ptr<GameObject> from;
    std::string where;
    bool inTemplates;
};

// The contents of an object that loads lazily: its descriptions, as the scene gave them, built when
// it loads, and the references into them.
class LazyInclude final : public LazyContent {
public:
    std::vector<std::shared_ptr<const DataFile>> files;  // what `given` points into
    std::vector<Spot> given;
    std::vector<Spot> made;  // the layers of its descriptions read when the scene was made
    int depth = 0;
    std::optional<std::set<std::string>> keepOnly;
    std::string contentRoot;
    StandIns standIns;
    std::vector<Waiting> waiting;

    void load(GameObject& object) override;
};

class SceneBuilder {
public:
    // `expandLazy`: every lazy include is built at once (to check a scene whole).
    SceneBuilder(World& world, Problems& problems, std::string contentRoot, StandIns standIns, bool expandLazy = false)
        : world_(world), problems_(problems), contentRoot_(std::move(contentRoot)), standIns_(std::move(standIns)),
          expandLazy_(expandLazy) {}

    static StandIns placesOf(const std::vector<StandIn>& standIns) {
        StandIns out;
        for (const StandIn& s : standIns) out[placeOf(s.at)] = s.file;
        return out;
    }

    void build(DataFile scene) {
        const DataFile& file = keep(std::move(scene));
        const Json& root = file.root();
        if (!root.is_object()) return problems_.add(file.at(JsonPointer()) + "expected a scene object { \"format\": ... }");
        for (auto it = root.begin(); it != root.end(); ++it)
            if (it.key() != "format" && it.key() != "objects" && it.key() != "templates")
                problems_.add(file.at(JsonPointer() / it.key()) + "unknown key " + engine::quoted(it.key()) +
                              " (a scene has format, objects and templates)");
        const auto format = root.find("format");
        if (format == root.end() || !format->is_number_integer() || format->get<int>() != kSceneFormat)
            problems_.add(file.at(JsonPointer("/format")) + "expected \"format\": " + std::to_string(kSceneFormat));
        for (const char* section : {"objects", "templates"}) {
            const auto list = root.find(section);
            if (list == root.end()) continue;
            const JsonPointer at(std::string("/") + section);
            if (!list->is_array()) {
                problems_.add(file.at(at) + "expected a list of objects");
                continue;
            }
            for (std::size_t i = 0; i < list->size(); ++i)
                object({{&file, at / i}}, nullptr, section == std::string("templates"), 0, nullptr);
        }
        resolve();
    }

    // One file that describes an object, built as a scene would include it.
    void buildObject(const std::string& path) {
        try {
            read(placeOf(path));  // a file that cannot be read or parsed says so itself
        } catch (const DataError& e) {
            return problems_.add(e.what());
        }
        const std::string name = std::filesystem::path(path).filename().string();  // beside the file itself
        const DataFile& file = keep(DataFile::made(Json{{"include", name}}, {{"", {path, 1}}}));
        object({{&file, JsonPointer()}}, nullptr, false, 0, nullptr);
        resolve();
    }

    // The contents of `o`, an object that loads lazily, and the references waiting for them: false
    // (and problems) when they cannot be made, in which case none of the waiting ones is settled.
    bool content(GameObject& o, const LazyInclude& lazy, std::vector<std::pair<std::shared_ptr<RefPending>, GameObject*>>& found) {
        for (const auto& f : lazy.files) files_.push_back(f);
        std::vector<Spot> layers;
        bool deferred = false;
        for (const Spot& s : lazy.given)
            if (!withIncludes(s, layers, false, deferred)) return false;
        for (const Spot& l : deferredLayers(lazy.made, layers)) unknownKeys(l);
        const std::set<std::string>* keepOnly = lazy.keepOnly ? &*lazy.keepOnly : nullptr;
        contents(layers, o, false, lazy.depth, keepOnly);
        resolve();
        for (const Waiting& w : lazy.waiting) {
            const std::shared_ptr<RefPending> pending = w.pending.lock();
            const std::shared_ptr<GameObject> from = w.from.lock();
            if (!pending || !from) continue;
            GameObject* pendingAt = nullptr;
            GameObject* target = follow(w.path, *from, w.inTemplates, pendingAt);
            if (pendingAt) wait(*pendingAt, pending, w);
            else if (!target) problems_.add(w.where + ": no object at " + engine::quoted(w.path));
            else if (!pending->accepts(target)) problems_.add(w.where + ": " + engine::quoted(w.path) + " has no " + pending->expected);
            else found.emplace_back(pending, target);
        }
        return problems_.empty();
    }

    std::vector<GameObject*> roots;

private:
    // The form of a path that includes resolve to (insideContent's).
    static std::string placeOf(const std::string& path) {
        std::error_code ec;
        return std::filesystem::absolute(path, ec).lexically_normal().string();
    }
    // The content file at `path` (a place as insideContent gives it), or the file standing in for it.
    DataFile read(const std::string& path) const {
        const auto standIn = standIns_.find(path);
        return standIn == standIns_.end() ? DataFile::load(path) : DataFile::loadAs(standIn->second, path);
    }
    const DataFile& keep(DataFile file) {
        files_.push_back(std::make_shared<const DataFile>(std::move(file)));
        return *files_.back();
    }
    // An included file, read once however often it is included.
    const DataFile& included(const std::string& path) {
        auto it = includes_.find(path);
        if (it == includes_.end()) {
            DataFile loaded = read(path);
            // A track is included as the objects it describes.
            const DataFile& inner = keep(isTrack(loaded.root()) ? expandTrack(loaded, problems_, contentRoot_) : std::move(loaded));
            it = includes_.emplace(path, &inner).first;
        }
        return *it->second;
    }

    // The description at `spot` followed by the files it includes, outermost first; false (and a
    // problem) when one cannot be read. With `deferLazy`, the include of a description that says
    // "lazy": true is not followed, and `lazy` is set.
    bool withIncludes(const Spot& spot, std::vector<Spot>& layers, bool deferLazy, bool& lazy) {
        const Json& desc = spot.file->root().at(spot.at);
        if (!desc.is_object()) {
            problems_.add(spot.where() + "expected an object description { \"name\": ... }");
            return false;
        }
        layers.push_back(spot);
        for (int nested = 0;; ++nested) {
            const Spot& top = layers.back();
            const Json& s = top.file->root().at(top.at);
            const auto inc = s.find("include");
            if (const auto l = s.find("lazy"); l != s.end()) {
                if (!l->is_boolean()) problems_.add(top.file->at(top.at / "lazy") + "expected true or false");
                else if (*l && inc == s.end()) problems_.add(top.file->at(top.at / "lazy") + "only an include loads lazily");
                else if (*l && deferLazy) return lazy = true;
            }
            if (inc == s.end()) return true;
            if (!inc->is_string()) return problems_.add(top.file->at(top.at / "include") + "expected a file path"), false;
            if (nested >= 8) return problems_.add(top.file->at(top.at / "include") + "includes nest too deep"), false;
            const std::string wanted = inc->get<std::string>();
            const auto file = insideContent(contentRoot_, std::filesystem::path(top.file->path()).parent_path().string(), wanted);
            if (!file)
                return problems_.add(top.file->at(top.at / "include") + "the include " + engine::quoted(wanted) +
                                     " leaves the content folder; name a file below it, relative to this one"),
                       false;
            try {
                const DataFile& inner = included(*file);
                if (!inner.root().is_object()) return problems_.add(inner.at(JsonPointer()) + "expected an object description"), false;
                layers.push_back({&inner, JsonPointer()});
            } catch (const DataError& e) {
                return problems_.add(top.file->at(top.at / "include") + e.what()), false;
            }
        }
    }

    // One object from the descriptions `given` (outermost first), each with its includes merged in:
    // for each key the outermost description that has it wins, except that components are merged
    // by type (the n-th of a type overrides the n-th of that type within, field by field) and
    // children by name (the n-th of a name is merged into the n-th of that name within); what
    // matches nothing within is added. `keepOnly`, when set, lists the only component types this
    // object and everything below it are made with.
    void object(const std::vector<Spot>& given, GameObject* parent, bool isTemplate, int depth,
                const std::set<std::string>* keepOnly) {
        if (++objects_ > kMaxSceneObjects) {
            if (objects_ == kMaxSceneObjects + 1)
                problems_.add(given.front().where() + "the scene makes more than " + std::to_string(kMaxSceneObjects) +
                              " objects (do includes include each other?)");
            return;
        }
        std::vector<Spot> layers;  // outermost first
        bool lazy = false;
        for (const Spot& s : given)
            if (!withIncludes(s, layers, !isTemplate, lazy)) return;
        // For each key, the outermost layer that has it.
        auto pick = [&](const std::string& key) -> const Spot* {
            for (const Spot& l : layers)
                if (l.file->root().at(l.at).contains(key)) return &l;
            return nullptr;
        };
        if (lazy) {
            // One switched on from the start loads at once.
            const Spot* a = pick("active");
            const Json* active = a ? &a->file->root().at(a->at / "active") : nullptr;
            const bool loadsNow = !active || (active->is_boolean() && active->get<bool>());
            if (loadsNow || expandLazy_) {
                // Checked whole, as it will load.
                const std::vector<Spot> made = std::move(layers);
                lazy = false;
                layers.clear();
                for (const Spot& s : given)
                    if (!withIncludes(s, layers, false, lazy)) return;
                if (!loadsNow) deferredLayers(made, layers);
            }
        }
        const Spot& spot = layers.front();
        for (const Spot& l : layers) unknownKeys(l);

        const Spot* nameAt = pick("name");
        std::string name = "Object";
        if (nameAt) {
            const Json& n = nameAt->file->root().at(nameAt->at / "name");
            if (n.is_string() && !n.get<std::string>().empty() && n.get<std::string>().find('/') == std::string::npos)
                name = n.get<std::string>();
            else problems_.add(nameAt->file->at(nameAt->at / "name") + "expected a name without '/'");
        } else {
            problems_.add(spot.where() + (lazy ? "an object that loads lazily needs its \"name\" where it is included"
                                               : "an object needs a \"name\""));
        }
        GameObject& o = isTemplate ? world_.createTemplate(name, parent) : world_.create(name, parent);
        if (!parent) roots.push_back(&o);

        if (const Spot* s = pick("tag")) {
            const Json& t = s->file->root().at(s->at / "tag");
            if (!t.is_string()) problems_.add(s->file->at(s->at / "tag") + "expected a tag name");
            else if (!world_.engine().tags.known(t.get<std::string>()))
                problems_.add(s->file->at(s->at / "tag") + "no tag '" + t.get<std::string>() + "' (known: " +
                              world_.engine().tags.list() + ")");
            else o.setTag(t.get<std::string>());
        }
        if (const Spot* s = pick("layer")) {
            const Json& l = s->file->root().at(s->at / "layer");
            const int index = l.is_string() ? world_.engine().layers.index(l.get<std::string>()) : -1;
            if (index >= 0) o.setLayer(index);
            else problems_.add(s->file->at(s->at / "layer") + "expected the name of a layer, found " + shortText(l));
        }
        if (const Spot* s = pick("active")) {
            const Json& a = s->file->root().at(s->at / "active");
            if (a.is_boolean()) o.setActive(a.get<bool>());
            else problems_.add(s->file->at(s->at / "active") + "expected true or false");
        }
        glm::vec3 v;
        if (vec3(pick("position"), "position", v)) o.transform().setLocalPosition(v);
        if (vec3(pick("rotation"), "rotation", v)) o.transform().setLocalRotation(fromEuler(v));
        if (vec3(pick("scale"), "scale", v)) o.transform().setLocalScale(v);

        std::set<std::string> ownKeep;
        if (const Spot* s = pick("keep")) {
            const Json& k = s->file->root().at(s->at / "keep");
            bool ok = k.is_array();
            for (std::size_t i = 0; ok && i < k.size(); ++i) ok = k[i].is_string();
            if (ok) {
                for (const Json& t : k) ownKeep.insert(t.get<std::string>());
                keepOnly = &ownKeep;
            } else {
                problems_.add(s->file->at(s->at / "keep") + "expected a list of component type names");
            }
        }
        if (lazy) {
            auto content = std::make_shared<LazyInclude>();
            for (const Spot& g : given)
                for (const auto& f : files_)
                    if (f.get() == g.file && std::find(content->files.begin(), content->files.end(), f) == content->files.end())
                        content->files.push_back(f);
            content->given = given;
            content->made = layers;
            content->depth = depth;
            if (keepOnly) content->keepOnly = *keepOnly;
            content->contentRoot = contentRoot_;
            content->standIns = standIns_;
            o.setLazyContent(std::move(content));
            return;
        }
        contents(layers, o, isTemplate, depth, keepOnly);
    }

    // The layers of `layers` that were not read when the scene was made (`made`): an object that
    // loads lazily takes what it is from those, and only its contents from these, so these may not
    // say what it is.
    std::vector<Spot> deferredLayers(const std::vector<Spot>& made, const std::vector<Spot>& layers) {
        std::vector<Spot> out;
        for (const Spot& l : layers) {
            if (std::find_if(made.begin(), made.end(), [&](const Spot& m) { return m.file == l.file && m.at == l.at; }) != made.end())
                continue;
            const Json& desc = l.file->root().at(l.at);
            for (const std::string& key : kMadeWithTheScene)
                if (desc.contains(key))
                    problems_.add(l.file->at(l.at / key) + "\"" + key + "\" of an object that loads lazily is taken from where it is " +
                                  "included (\"lazy\": true); say it there");
            out.push_back(l);
        }
        return out;
    }

    void unknownKeys(const Spot& l) {
        const Json& s = l.file->root().at(l.at);
        for (auto it = s.begin(); it != s.end(); ++it)
            if (!kObjectKeys.count(it.key()))
                problems_.add(l.file->at(l.at / it.key()) + "unknown key " + engine::quoted(it.key()) +
                              " in an object (known: name, tag, layer, active, position, rotation, scale, "
                              "components, children, include, keep, lazy)");
    }

    // The components and children of `o` from its layers.
    void contents(const std::vector<Spot>& layers, GameObject& o, bool isTemplate, int depth, const std::set<std::string>* keepOnly) {
        components(layers, o, keepOnly);
        std::vector<std::pair<std::string, std::vector<Spot>>> children;  // by name, each outermost first
        for (auto l = layers.rbegin(); l != layers.rend(); ++l) {
            const JsonPointer at = l->at / "children";
            const Json& s = l->file->root().at(l->at);
            if (!s.contains("children")) continue;
            const Json& list = s.at("children");
            if (!list.is_array()) return problems_.add(l->file->at(at) + "expected a list of objects");
            if (depth > 64) return problems_.add(l->file->at(at) + "objects nest too deep");
            std::map<std::string, std::size_t> seen;  // of each name in this list so far
            for (std::size_t i = 0; i < list.size(); ++i) {
                const Spot child{l->file, at / i};
                const std::string name = nameOf(child);
                const std::size_t nth = seen[name]++;
                std::size_t match = 0, k = 0;
                for (; k < children.size(); ++k)
                    if (children[k].first == name && match++ == nth) break;
                if (k < children.size() && !name.empty()) children[k].second.insert(children[k].second.begin(), child);
                else children.push_back({name, {child}});
            }
        }
        for (const auto& [name, spots] : children) object(spots, &o, isTemplate, depth + 1, keepOnly);
    }

    // The name an object description gives, directly or through what it includes; "" for none.
    std::string nameOf(Spot s) {
        for (int nested = 0; nested <= 8; ++nested) {
            const Json& j = s.file->root().at(s.at);
            if (!j.is_object()) return "";
            if (const auto n = j.find("name"); n != j.end()) return n->is_string() ? n->get<std::string>() : "";
            const auto inc = j.find("include");
            if (inc == j.end() || !inc->is_string()) return "";
            const auto file = insideContent(contentRoot_, std::filesystem::path(s.file->path()).parent_path().string(),
                                            inc->get<std::string>());
            if (!file) return "";  // said when the object itself is read
            try {
                const DataFile& inner = keep(read(*file));
                s = {&inner, JsonPointer()};
            } catch (const DataError&) {
                return "";
            }
        }
        return "";
    }

    bool vec3(const Spot* s, const char* key, glm::vec3& out) {
        if (!s) return false;
        const Json& j = s->file->root().at(s->at / key);
        bool ok = j.is_array() && j.size() == 3;
        glm::vec3 read{0};
        for (std::size_t i = 0; ok && i < 3; ++i) ok = asFloat(j[i], read[static_cast<int>(i)]);
        if (!ok) {
            problems_.add(s->file->at(s->at / key) + "expected " + key +
                          " as a list of 3 numbers (each within ±3.4e38), found " + shortText(j));
            return false;
        }
        out = read;
        return true;
    }

    // The components of every layer, innermost first; a component of an outer layer whose type
    // matches (by order among that type) one within sets its fields over that one's.
    // Types outside `keepOnly` (when set) are left out.
    void components(const std::vector<Spot>& layers, GameObject& o, const std::set<std::string>* keepOnly) {
        struct Entry {
            std::string type;
            std::vector<std::pair<const DataFile*, JsonPointer>> specs;  // innermost first
        };
        std::vector<Entry> entries;
        for (auto l = layers.rbegin(); l != layers.rend(); ++l) {
            const Json& s = l->file->root().at(l->at);
            if (!s.contains("components")) continue;
            const JsonPointer at = l->at / "components";
            const Json& list = s.at("components");
            if (!list.is_array()) {
                problems_.add(l->file->at(at) + "expected a list of components");
                continue;
            }
            std::map<std::string, std::size_t> seen;  // of each type in this list so far
            for (std::size_t i = 0; i < list.size(); ++i) {
                const JsonPointer c = at / i;
                const Json& desc = list[i];
                const auto type = desc.is_object() ? desc.find("type") : desc.end();
                if (!desc.is_object() || type == desc.end() || !type->is_string()) {
                    problems_.add(l->file->at(c) + "expected a component { \"type\": ..., fields }");
                    continue;
                }
                const std::string name = type->get<std::string>();
                const std::size_t nth = seen[name]++;
                std::size_t match = 0, k = 0;
                for (; k < entries.size(); ++k)
                    if (entries[k].type == name && match++ == nth) break;
                if (k < entries.size()) entries[k].specs.emplace_back(l->file, c);
                else entries.push_back({name, {{l->file, c}}});
            }
        }
        for (const Entry& e : entries) {
            if (keepOnly && !keepOnly->count(e.type)) continue;
            auto made = world_.engine().types.make(e.type);
            if (!made) {
                std::string known;
                for (const auto& n : world_.engine().types.names()) known += (known.empty() ? "" : ", ") + n;
                problems_.add(e.specs.front().first->at(e.specs.front().second / "type") + "no component type " + engine::quoted(e.type) +
                              " (known: " + known + ")");
                continue;
            }
            for (const auto& [file, c] : e.specs) {
                const Json& desc = file->root().at(c);
                if (const auto en = desc.find("enabled"); en != desc.end()) {
                    if (en->is_boolean()) made->setEnabled(en->get<bool>());
                    else problems_.add(file->at(c / "enabled") + "expected true or false");
                }
                readFields(*made, o, *file, c, problems_, refs_);
            }
            for (const FieldProblem& p : made->fieldProblems()) {
                // At the field in the outermost description that sets it, else at the component.
                const auto setter = std::find_if(e.specs.rbegin(), e.specs.rend(), [&](const auto& s) {
                    return s.first->root().at(s.second).contains(p.field);
                });
                const bool set = setter != e.specs.rend();
                const auto& [file, c] = set ? *setter : e.specs.back();
                const JsonPointer at = set ? c / p.field : c;
                problems_.add(file->at(at) + e.type + "." + p.field + ": " + p.message);
            }
            o.attach(made);
        }
    }

    // Follows `path` from `from` without loading anything: the object it leads to, or null. When it
    // leads into an object whose contents have not loaded, `pendingAt` is that object.
    GameObject* follow(const std::string& path, GameObject& from, bool inTemplates, GameObject*& pendingAt) {
        pendingAt = nullptr;
        const std::string first = path.substr(0, path.find('/'));
        auto walk = [&](GameObject* node, std::size_t at) -> GameObject* {
            while (node && at < path.size()) {
                const std::size_t slash = path.find('/', at);
                const std::string step = path.substr(at, slash - at);
                if (step == "..") {
                    Transform* up = node->transform().parent();
                    node = up ? &up->gameObject() : nullptr;
                } else if (step != ".") {
                    if (node->contentPending()) {
                        pendingAt = node;
                        return nullptr;
                    }
                    Transform* t = node->transform().find(step);
                    node = t ? &t->gameObject() : nullptr;
                }
                at = slash == std::string::npos ? path.size() : slash + 1;
            }
            return node;
        };
        if (first == "~" || first == ".." || first == ".") {
            // From the referring object's own root (which may share its name with another copy of
            // the same description), or from the referring object itself, so that a piece included
            // anywhere reaches its own parts.
            return first == "~" ? walk(&from.transform().root().gameObject(), 2) : walk(&from, 0);
        }
        const std::size_t rest = first.size() + 1;
        for (const bool templates : {inTemplates, !inTemplates})
            if (GameObject* root = world_.findPath(first, templates))
                if (GameObject* target = walk(root, rest); target || pendingAt) return target;
        return nullptr;
    }

    // `pending` waits for the contents of `holder` to load.
    void wait(GameObject& holder, const std::shared_ptr<RefPending>& pending, Waiting w) {
        auto* lazy = dynamic_cast<LazyInclude*>(holder.lazyContent());
        if (!lazy) return problems_.add(w.where + ": " + engine::quoted(w.path) + " leads into contents that cannot load");
        pending->holder = holder.weak_from_this();
        w.pending = pending;
        lazy->waiting.push_back(std::move(w));
    }

    void resolve() {
        for (const PendingRef& r : refs_) {
            GameObject* pendingAt = nullptr;
            const bool inTemplates = r.from->isTemplate();
            GameObject* target = follow(r.path, *r.from, inTemplates, pendingAt);
            if (pendingAt) {
                auto pending = std::make_shared<RefPending>();
                r.ref->bindPending(pending);
                wait(*pendingAt, pending, {{}, r.path, r.from->weak_from_this(), r.where, inTemplates});
                continue;
            }
            if (!target) {
                problems_.add(r.where + ": no object at " + engine::quoted(r.path));
                continue;
            }
            if (!r.ref->bindObject(target))
                problems_.add(r.where + ": " + engine::quoted(r.path) + " has no " + r.ref->expected());
        }
        refs_.clear();
    }

    World& world_;
    Problems& problems_;
    std::string contentRoot_;
    std::vector<std::shared_ptr<const DataFile>> files_;
    std::map<std::string, const DataFile*> includes_;
    StandIns standIns_;
    bool expandLazy_;
    std::vector<PendingRef> refs_;
    int objects_ = 0;
};

void LazyInclude::load(GameObject& object) {
    World& world = *object.world();
    Problems problems;
    std::vector<std::pair<std::shared_ptr<RefPending>, GameObject*>> found;
    world.makeContent(object, [&] {
        SceneBuilder builder(world, problems, contentRoot, standIns);
        try {
            return builder.content(object, *this, found);
        } catch (const DataError& e) {
            problems.add(e.what());
            return false;
        }
    });
    for (const Waiting& w : waiting)
        if (const auto pending = w.pending.lock(); pending && pending->holder.lock().get() == &object) pending->settled = true;
    if (!problems.empty()) {
        for (const std::string& line : problems.messages()) world.engine().log.line(line);
        return;
    }
    for (auto& [pending, target] : found) pending->target = target->weak_from_this();
}

// The folder a scene's includes must stay inside: the one given, else the scene file's own.
std::string rootFor(const std::string& path, const std::string& contentRoot) {
    return contentRoot.empty() ? std::filesystem::path(path).parent_path().string() : contentRoot;
}

// Builds the scene dormant: nothing of it is live yet. Returns its root objects.
template <class ReadScene>
std::vector<GameObject*> buildDormant(World& world, const std::string& path, const std::string& contentRoot,
                                      Problems& problems, ReadScene&& read, bool oneObject = false,
                                      const std::vector<StandIn>& standIns = {}, bool expandLazy = false) {
    SceneBuilder builder(world, problems, rootFor(path, contentRoot), SceneBuilder::placesOf(standIns), expandLazy);
    world.holdArrivals();
    try {
        if (oneObject) builder.buildObject(path);
        else builder.build(read());
    } catch (const DataError& e) {
        problems.add(e.what());
    }
    return builder.roots;
}

void bringToLife(World& world, const std::vector<GameObject*>& roots, const Problems& problems) {
    if (!problems.empty())
        for (GameObject* root : roots) world.destroyImmediate(*root);
    // Nothing goes live until every field and reference is set.
    world.releaseArrivals();
    problems.throwIfAny();
}

}  // namespace

void loadScene(World& world, const std::string& path, const std::string& contentRoot, const std::vector<StandIn>& standIns) {
    Problems problems;
    bringToLife(world, buildDormant(world, path, contentRoot, problems, [&] { return DataFile::load(path); }, false, standIns),
                problems);
}

void loadSceneText(World& world, const std::string& text, const std::string& path, const std::string& contentRoot,
                   const std::vector<StandIn>& standIns) {
    Problems problems;
    bringToLife(world,
                buildDormant(world, path, contentRoot, problems, [&] { return DataFile::parse(text, path); }, false, standIns),
                problems);
}

std::vector<std::string> checkScene(World& scratch, const std::string& path, const std::string& contentRoot) {
    Problems problems;
    // Lazy includes too: the check is of everything the scene may load.
    for (GameObject* root : buildDormant(scratch, path, contentRoot, problems, [&] { return DataFile::load(path); }, false, {}, true))
        scratch.destroyImmediate(*root);
    scratch.releaseArrivals();
    return problems.messages();
}

std::vector<std::string> checkObjectFile(World& scratch, const std::string& path, const std::string& contentRoot,
                                         const std::vector<StandIn>& standIns) {
    Problems problems;
    for (GameObject* root : buildDormant(scratch, path, contentRoot, problems, [] { return DataFile(); }, true, standIns, true))
        scratch.destroyImmediate(*root);
    scratch.releaseArrivals();
    return problems.messages();
}

}  // namespace engine::content

#pragma once
// Scenes described in content files.
//
//   {
//     "format": 1,
//     "objects":   [ OBJECT, ... ],   // the scene's objects, in creation order
//     "templates": [ OBJECT, ... ]    // kept out of the world, copied at run time
//   }
//   OBJECT = { "name": "Bike", "tag": "Player", "layer": "Motorcycle", "active": true,
//              "position": [x, y, z], "rotation": [x, y, z] (Euler degrees), "scale": [x, y, z],
//              "components": [ { "type": "RigidBody", "enabled": true, <fields> }, ... ],
//              "children": [ OBJECT, ... ] }
//   or { "include": "bikes/red.json", <any key above, which overrides the included one> }
//      where components and children merge into the included ones: the n-th component of a type
//      sets its fields over the n-th of that type, the n-th child of a name merges into the n-th
//      of that name, and what matches nothing is added.
//   "keep": ["MeshRenderer"] on an object makes it and everything below it with components of the
//   listed types only (the look of a bike without its physics, say).
//   An included track file (Track.h) is included as the objects it describes.
//   "lazy": true beside an include (on an object made switched off) leaves the included file unread
//   until the object is first switched on or asked for (a reference into it read, a path through it
//   followed, the object copied): the object is made with the scene from the description that
//   includes it (its name, which it must give there, tag, layer, place, "keep"), and its components
//   and children, the included file's and the description's own, when it loads. They then take the
//   place in the walk order they would have had had they been made with the scene, and references
//   into them are resolved as they load. A problem found then is written to the log, and nothing of
//   the contents stays. A check of the scene (checkScene) reads every lazy include whole.
// An include is a path relative to the file that names it, and must stay inside the content folder
// (`contentRoot`; by default the scene file's own folder).
//
// A reference field holds the path of an object from a root of the scene ("Bike/Body"), from the
// root of the referring object ("~/Body"), or from the referring object itself ("./Sound" a child,
// "../Up" a sibling, "." itself), so that a piece included anywhere in a tree reaches its own
// parts; the field's type picks the component on it. A tag must be one the engine knows (Tags).
#include <string>
#include <vector>

#include "engine/content/DataFile.h"

namespace engine {
class World;
class GameObject;
}

namespace engine::content {

inline constexpr int kSceneFormat = 1;
inline constexpr int kMaxSceneObjects = 20000;   // objects and templates of one scene, includes counted

// A file from outside read in place of one of the content folder's: wherever a scene includes
// the content file `at`, the file `file` is read instead, as if it stood at `at` (what it includes
// is taken from there and must stay inside the content folder), and its messages name `file`.
struct StandIn {
    std::string at;
    std::string file;
};

// Fills `world` with the scene in `path`. Every problem is collected; if there is any, nothing of
// the scene stays in the world and one DataError lists them all.
void loadScene(World& world, const std::string& path, const std::string& contentRoot = "",
               const std::vector<StandIn>& standIns = {});
// The same for a scene's text, as if it were the file `path` (for its messages and includes).
void loadSceneText(World& world, const std::string& text, const std::string& path, const std::string& contentRoot = "",
                   const std::vector<StandIn>& standIns = {});

// Checks a scene file without bringing anything of it to life or keeping it: the list of problems,
// empty when it is sound.
std::vector<std::string> checkScene(World& scratch, const std::string& path, const std::string& contentRoot = "");

// The same for a file that describes one object, as a scene includes it: a track, a template.
std::vector<std::string> checkObjectFile(World& scratch, const std::string& path, const std::string& contentRoot = "",
                                         const std::vector<StandIn>& standIns = {});

}  // namespace engine::content

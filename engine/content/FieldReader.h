#pragma once
// Sets a component's public fields from the JSON object that describes it in a content file.
// A missing field keeps its default; an unknown field, or a value of the wrong kind, is a problem
// named with file and line. References are collected, to be resolved once every object exists.
#include <set>
#include <string>
#include <vector>

#include "engine/content/DataFile.h"
#include "engine/core/Component.h"

namespace engine::content {

struct PendingRef {
    RefBase* ref;            // lives in the component, which outlives the load
    std::string path;        // "Root/Child", "~/Child" from the referring object's root, "./Child" or "../Other" from itself
    GameObject* from;        // the object whose component holds the reference
    std::string where;       // "file:line: field 'x'" for messages
};

// Keys of a component's JSON object that are not fields.
inline const std::set<std::string> kComponentKeys = {"type", "enabled"};

void readFields(Component& component, GameObject& owner, const DataFile& file, const JsonPointer& at, Problems& problems,
                std::vector<PendingRef>& refs);

}  // namespace engine::content

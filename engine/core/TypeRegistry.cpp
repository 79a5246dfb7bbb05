/*
 * Looks up component types by name to build components and to call their bound methods; unknown
 * names give null or false instead of an exception.
 */
#include "engine/core/TypeRegistry.h"

namespace engine {

const TypeInfo* TypeRegistry::find(const std::string& name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : &it->second;
}

std::shared_ptr<Component> TypeRegistry::make(const std::string& name) const {
    const TypeInfo* info = find(name);
    return info ? info->make() : nullptr;
}

bool TypeRegistry::call(Component& self, const std::string& method, std::optional<int> arg) const {
    // The entry is chosen by the component's own type name, which the static_cast inside the bound
    // method relies on.
    const TypeInfo* info = find(self.typeName());
    if (!info) return false;
    auto it = info->methods.find(method);
    if (it == info->methods.end()) return false;
    it->second(self, arg);
    return true;
}

std::vector<std::string> TypeRegistry::names() const {
    std::vector<std::string> out;
    for (const auto& [name, info] : types_) out.push_back(name);
    return out;
}

}  // namespace engine

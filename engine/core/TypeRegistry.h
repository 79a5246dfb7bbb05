#pragma once
// The component types the game and engine offer to scene files, each with a factory and the
// methods that buttons and delayed calls may reach by name.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

// A method reachable by name; `arg` is the button's integer argument when it has one.
using Method = std::function<void(Component& self, std::optional<int> arg)>;

struct TypeInfo {
    std::string name;
    std::function<std::shared_ptr<Component>()> make;
    std::map<std::string, Method> methods;
};

class TypeRegistry {
public:
    // Registers T under its type name; returns its entry so methods can be added.
    template <class T>
    TypeInfo& add() {
        TypeInfo& info = types_[T::staticTypeName()];
        info.name = T::staticTypeName();
        info.make = [] { return std::make_shared<T>(); };
        return info;
    }
    // Binds a member function without argument, or with an int argument, to `name`.
    template <class T>
    static void method(TypeInfo& info, const std::string& name, void (T::*fn)()) {
        info.methods[name] = [fn](Component& self, std::optional<int>) { (static_cast<T&>(self).*fn)(); };
    }
    template <class T>
    static void method(TypeInfo& info, const std::string& name, void (T::*fn)(int)) {
        info.methods[name] = [fn](Component& self, std::optional<int> arg) {
            (static_cast<T&>(self).*fn)(arg.value_or(0));
        };
    }

    // A hold button's handler: pressed comes in as 1, released as 0.
    template <class T>
    static void method(TypeInfo& info, const std::string& name, void (T::*fn)(bool)) {
        info.methods[name] = [fn](Component& self, std::optional<int> arg) {
            (static_cast<T&>(self).*fn)(arg.value_or(0) != 0);
        };
    }

    const TypeInfo* find(const std::string& name) const;
    std::shared_ptr<Component> make(const std::string& name) const;
    // Calls `method` on `self`; false when its type has no such method.
    bool call(Component& self, const std::string& method, std::optional<int> arg = std::nullopt) const;
    std::vector<std::string> names() const;

private:
    std::map<std::string, TypeInfo> types_;
};

}  // namespace engine

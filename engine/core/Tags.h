#pragma once
// The tags content may give its objects. A game that adds any makes every other tag in a content
// file an error (a misspelt zone tag would otherwise do nothing, or the wrong thing, in silence);
// with none added, any tag is accepted. "Untagged", every object's tag until it is given one, is
// always known. Scripts may still set any tag at run time.
#include <set>
#include <string>

namespace engine {

class Tags {
public:
    void add(const std::string& name) { names_.insert(name); }
    // Whether a content file may use `name`.
    bool known(const std::string& name) const { return names_.empty() || name == kUntagged || names_.count(name) > 0; }
    // "A, B, C": for messages.
    std::string list() const;

    static constexpr const char* kUntagged = "Untagged";

private:
    std::set<std::string> names_;
};

}  // namespace engine

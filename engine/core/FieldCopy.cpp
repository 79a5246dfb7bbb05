/*
 * Copies fields in two walks: Recorder stores the source's values in a list, then Applier hands
 * them out to the target by position. Names are ignored, so both components must walk the same
 * fields in the same order. References travel as plain targets and pass through the remap only
 * when they are written.
 */
#include "engine/core/FieldCopy.h"

#include <variant>
#include <vector>

namespace engine {

namespace {

using Value = std::variant<bool, int, float, std::string, glm::vec2, glm::vec3, glm::vec4, std::vector<float>,
                           std::vector<std::string>, RefTarget, std::vector<RefTarget>>;

// Takes both halves of the reference, as bind() needs the component to tell the two kinds apart.
RefTarget targetOf(const RefBase& r) { return {r.boundObject(), r.boundComponent()}; }

// A component wins over an object when both are set; a target with neither binds a null object,
// which is how an empty reference is carried over.
void bind(RefBase& r, const RefTarget& t) {
    if (t.component) r.bindComponent(t.component);
    else r.bindObject(t.object);
}

// Records every field of the source, in the order the component walks them.
class Recorder final : public FieldVisitor {
public:
    std::vector<Value> values;
    void field(const char*, bool& v) override { values.emplace_back(v); }
    void field(const char*, int& v) override { values.emplace_back(v); }
    void field(const char*, float& v) override { values.emplace_back(v); }
    void field(const char*, std::string& v) override { values.emplace_back(v); }
    void field(const char*, glm::vec2& v) override { values.emplace_back(v); }
    void field(const char*, glm::vec3& v) override { values.emplace_back(v); }
    void field(const char*, glm::vec4& v) override { values.emplace_back(v); }
    void field(const char*, std::vector<float>& v) override { values.emplace_back(v); }
    void field(const char*, std::vector<std::string>& v) override { values.emplace_back(v); }
    void field(const char*, RefBase& v) override { values.emplace_back(targetOf(v)); }
    // The list is stored as one value, so it takes a single position however many references it
    // holds, and an empty list still takes one.
    void field(const char*, RefListBase& v) override {
        std::vector<RefTarget> list;
        for (std::size_t i = 0; i < v.size(); ++i) list.push_back(targetOf(v.at(i)));
        values.emplace_back(std::move(list));
    }
};

// Writes them back, in the same order, onto a component of the same type.
class Applier final : public FieldVisitor {
public:
    Applier(const std::vector<Value>& values, const RefRemap& remap) : values_(values), remap_(remap) {}
    // Each call uses up one position. If the walks differ, a wrong type makes std::get throw and a
    // missing value makes at() throw, but two swapped fields of equal type would go unnoticed.
    template <class T>
    void put(T& v) { v = std::get<T>(values_.at(next_++)); }
    void field(const char*, bool& v) override { put(v); }
    void field(const char*, int& v) override { put(v); }
    void field(const char*, float& v) override { put(v); }
    void field(const char*, std::string& v) override { put(v); }
    void field(const char*, glm::vec2& v) override { put(v); }
    void field(const char*, glm::vec3& v) override { put(v); }
    void field(const char*, glm::vec4& v) override { put(v); }
    void field(const char*, std::vector<float>& v) override { put(v); }
    void field(const char*, std::vector<std::string>& v) override { put(v); }
    void field(const char*, RefBase& v) override { bind(v, remap_(std::get<RefTarget>(values_.at(next_++)))); }
    void field(const char*, RefListBase& v) override {
        const auto& list = std::get<std::vector<RefTarget>>(values_.at(next_++));
        // Sized first, so that at(i) exists for each recorded entry and surplus entries of the
        // target are gone.
        v.resize(list.size());
        for (std::size_t i = 0; i < list.size(); ++i) bind(v.at(i), remap_(list[i]));
    }

private:
    // Held by reference: the recorded values and the remap must outlive the applier.
    const std::vector<Value>& values_;
    const RefRemap& remap_;
    std::size_t next_ = 0;
};

}  // namespace

// The source is read completely before the target is touched. The remap is called for empty
// references as well, so it must accept a target with two null pointers.
void copyFields(Component& from, Component& to, const RefRemap& remap) {
    Recorder recorder;
    from.fields(recorder);
    Applier applier(recorder.values, remap);
    to.fields(applier);
}

}  // namespace engine

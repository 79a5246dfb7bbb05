/*
 * Copies the members of one JSON object into a component, driven by the visitor calls the
 * component makes for its fields. Such a call looks its name up, checks the kind of value and
 * either stores it or adds a problem, so one bad field does not stop the others. References are
 * only queued, with their path and a ready-made message prefix. The names asked for are remembered
 * along the way, which is why the search for unknown keys comes last. Scene building may read one
 * component from several objects in turn, each laid over the one before.
 */
#include "engine/content/FieldReader.h"

#include <algorithm>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Quote.h"

namespace engine::content {

namespace {

constexpr const char* kFloat = "a number within ±3.4e38";

// Serves a single readFields() call. It holds references to the caller's file, problems and list,
// and object_ points into the file's own tree, so these must outlive it.
class Reader final : public FieldVisitor {
public:
    Reader(Component& c, GameObject& owner, const DataFile& file, const JsonPointer& at, Problems& problems, std::vector<PendingRef>& refs)
        : component_(c), owner_(owner), file_(file), at_(at), object_(file.root().at(at)), problems_(problems), refs_(refs) {}

    void field(const char* name, bool& v) override {
        if (const Json* j = take(name)) {
            if (j->is_boolean()) v = j->get<bool>();
            else wrong(name, "true or false");
        }
    }
    void field(const char* name, int& v) override {
        if (const Json* j = take(name)) {
            // The kind is tested first because fitsInt() reads the value as an integer; 3.0 is a
            // float to the parser and is refused.
            if (j->is_number_integer() && fitsInt(*j)) v = j->get<int>();
            else wrong(name, "a whole number from -2147483648 to 2147483647");
        }
    }
    void field(const char* name, float& v) override {
        if (const Json* j = take(name)) readFloat(name, *j, v);
    }
    void field(const char* name, std::string& v) override {
        if (const Json* j = take(name)) {
            if (j->is_string()) v = j->get<std::string>();
            else wrong(name, "a string");
        }
    }
    void field(const char* name, glm::vec2& v) override { readVector(name, &v[0], 2, 2); }
    void field(const char* name, glm::vec3& v) override { readVector(name, &v[0], 3, 3); }
    void field(const char* name, glm::vec4& v) override {
        // Colours may leave out their alpha, which then stays as it was.
        readVector(name, &v[0], 3, 4);
    }
    void field(const char* name, std::vector<float>& v) override {
        if (const Json* j = take(name)) {
            if (!j->is_array()) return wrong(name, "a list of numbers");
            // Zeros first: a bad element adds a problem and stays 0 while the rest are still read.
            v.assign(j->size(), 0.0f);
            for (std::size_t i = 0; i < j->size(); ++i) readFloat(name, (*j)[i], v[i]);
        }
    }
    void field(const char* name, std::vector<std::string>& v) override {
        if (const Json* j = take(name)) {
            if (!j->is_array()) return wrong(name, "a list of strings");
            // The old list is dropped before the elements are checked, so a bad one leaves just
            // the strings read ahead of it.
            v.clear();
            for (const Json& e : *j) {
                if (!e.is_string()) return wrong(name, "a list of strings");
                v.push_back(e.get<std::string>());
            }
        }
    }
    void field(const char* name, RefBase& v) override {
        if (const Json* j = take(name)) {
            if (j->is_null()) return v.reset();
            if (!j->is_string()) return wrong(name, std::string("the path of ") + v.expected() + ", or null");
            defer(v, j->get<std::string>(), name);
        }
    }
    void field(const char* name, RefListBase& v) override {
        if (const Json* j = take(name)) {
            if (!j->is_array()) return wrong(name, "a list of object paths");
            // Sized before the loop because defer() keeps the address of the slot it is given. A
            // null entry still takes up its slot, so later indices match the file.
            v.resize(j->size());
            for (std::size_t i = 0; i < j->size(); ++i) {
                const Json& e = (*j)[i];
                if (e.is_null()) continue;
                if (!e.is_string()) return wrong(name, "a list of object paths");
                defer(v.at(i), e.get<std::string>(), name);
            }
        }
    }

    void reportUnknown() {
        for (auto it = object_.begin(); it != object_.end(); ++it) {
            // "type" and "enabled" are legitimate keys that the component does not name as fields,
            // so they are let through here.
            if (seen_.count(it.key()) || kComponentKeys.count(it.key())) continue;
            std::string known;
            // order_ keeps the order in which the component named its fields, which the sorted
            // seen_ loses.
            for (const auto& k : order_) known += (known.empty() ? "" : ", ") + k;
            problems_.add(file_.at(at_ / it.key()) + component_.typeName() + " has no field " + engine::quoted(it.key()) +
                          " (its fields: " + (known.empty() ? "none" : known) + ")");
        }
    }

private:
    const Json* take(const char* name) {
        // Noted whether or not the key is present, so that reportUnknown() can list the fields the
        // file leaves out too.
        seen_.insert(name);
        order_.push_back(name);
        auto it = object_.find(name);
        // nullptr means the key is missing; a JSON null in the file comes back as a value, for the
        // caller to accept or refuse.
        return it == object_.end() ? nullptr : &*it;
    }
    void wrong(const char* name, const std::string& expected) {
        // object_.at() throws for a missing key, so this may be called only for a name that take()
        // has found.
        problems_.add(file_.at(at_ / name) + component_.typeName() + "." + name + ": expected " + expected +
                      ", found " + shortText(object_.at(name)));
    }
    static bool fitsInt(const Json& j) {
        // Large unsigned values need their own test: 18446744073709551615 read as a signed 64-bit
        // number would turn into -1 and pass.
        if (j.is_number_unsigned()) return j.get<std::uint64_t>() <= std::numeric_limits<int>::max();
        const auto x = j.get<std::int64_t>();
        return x >= std::numeric_limits<int>::min() && x <= std::numeric_limits<int>::max();
    }
    void readFloat(const char* name, const Json& j, float& out) {
        if (!asFloat(j, out)) wrong(name, kFloat);
    }
    void readVector(const char* name, float* out, std::size_t least, std::size_t most) {
        const Json* j = take(name);
        if (!j) return;
        // For a vec4 this reads "3 or 4", for a vec3 plainly "3".
        const std::string count = least == most ? std::to_string(least)
                                                : std::to_string(least) + " or " + std::to_string(most);
        const std::string expected = "a list of " + count + " numbers (each " + kFloat + ")";
        if (!j->is_array() || j->size() < least || j->size() > most) return wrong(name, expected);
        // Read aside first, so that a list with one bad number leaves the field untouched. Its
        // size caps the value of most at 4.
        float read[4];
        for (std::size_t i = 0; i < j->size(); ++i)
            if (!asFloat((*j)[i], read[i])) return wrong(name, expected);
        // Copies only as many numbers as the file gives, so any component beyond them keeps its
        // value.
        std::copy(read, read + j->size(), out);
    }
    void defer(RefBase& ref, const std::string& path, const char* name) {
        // The message prefix is composed now, while file, field and component are at hand; whoever
        // resolves the reference has only this record.
        refs_.push_back({&ref, path, &owner_,
                         file_.at(at_ / name) + component_.typeName() + "." + name});
    }

    Component& component_;
    GameObject& owner_;
    const DataFile& file_;
    JsonPointer at_;
    const Json& object_;
    Problems& problems_;
    std::vector<PendingRef>& refs_;
    std::set<std::string> seen_;
    std::vector<std::string> order_;
};

}  // namespace

void readFields(Component& component, GameObject& owner, const DataFile& file, const JsonPointer& at,
                Problems& problems, std::vector<PendingRef>& refs) {
    Reader reader(component, owner, file, at, problems, refs);
    // The component tells which fields exist by naming them here. Were reportUnknown() called
    // first, it would report each key except "type" and "enabled".
    component.fields(reader);
    reader.reportUnknown();
}

}  // namespace engine::content

#pragma once
// The public fields of a component, walked by name. One walk serves the data loader (which sets
// fields from a scene file), instantiate (which copies fields and points references into the copy)
// and any tool that lists what a script exposes.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

// A list of references seen without its element type.
class RefListBase {
public:
    virtual ~RefListBase() = default;
    virtual std::size_t size() const = 0;
    virtual void resize(std::size_t n) = 0;
    virtual RefBase& at(std::size_t i) = 0;
};

template <class T>
class RefListOf final : public RefListBase {
public:
    explicit RefListOf(std::vector<Ref<T>>& list) : list_(list) {}
    std::size_t size() const override { return list_.size(); }
    void resize(std::size_t n) override { list_.resize(n); }
    RefBase& at(std::size_t i) override { return list_[i]; }

private:
    std::vector<Ref<T>>& list_;
};

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    virtual void field(const char* name, bool& v) = 0;
    virtual void field(const char* name, int& v) = 0;
    virtual void field(const char* name, float& v) = 0;
    virtual void field(const char* name, std::string& v) = 0;
    virtual void field(const char* name, glm::vec2& v) = 0;
    virtual void field(const char* name, glm::vec3& v) = 0;
    virtual void field(const char* name, glm::vec4& v) = 0;
    virtual void field(const char* name, std::vector<float>& v) = 0;
    virtual void field(const char* name, std::vector<std::string>& v) = 0;
    virtual void field(const char* name, RefBase& v) = 0;
    virtual void field(const char* name, RefListBase& v) = 0;

    template <class T>
    void field(const char* name, std::vector<Ref<T>>& list) {
        RefListOf<T> view(list);
        field(name, static_cast<RefListBase&>(view));
    }
    template <class T>
    void field(const char* name, Ref<T>& ref) {
        field(name, static_cast<RefBase&>(ref));
    }
};

}  // namespace engine

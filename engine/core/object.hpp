#pragma once
/// Base of everything that lives in a scene, and the checked handle other code holds it by.
/// A handle reads as empty once its target has been destroyed, so deferred work (delayed calls,
/// sequences, destroy queues) and component fields never reach a dead object.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <type_traits>

namespace engine {

class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    /// False once the engine has destroyed this object.
    bool alive() const { return static_cast<bool>(life_); }

protected:
    /// Every handle to this object reads as empty from now on.
    void end_life() { life_.reset(); }

private:
    template <class>
    friend class Ref;
    std::shared_ptr<const bool> life_ = std::make_shared<const bool>(true);
};

/// Reports a use of an empty handle. A missing reference is a fault of the scene data that the
/// scene builders' checks should have caught; there is no sensible way to go on.
[[noreturn]] inline void fail_empty_reference(const char* type) {
    std::fprintf(stderr, "busline: use of an empty reference to %s (scene data fault)\n", type);
    std::abort();
}

/// A checked handle: `if (ref)` tests "set and still alive"; `->` on an empty one is a fault.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target) life_ = static_cast<const Object*>(target)->life_;
    }
    Ref(T& target) : Ref(&target) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return life_.expired() ? nullptr : ptr_; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return &**this; }
    T& operator*() const {
        T* p = get();
        if (!p) fail_empty_reference(typeid(T).name());
        return *p;
    }
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    void reset() { *this = Ref(); }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<const bool> life_;
};

}  // namespace engine

#pragma once

#include <memory>

namespace pk {

// Shared by an object and every reference to it; cleared when the object is destroyed, so a
// reference kept past its object's life reads as absent instead of dangling.
struct Lifetime {
    bool alive = true;
};

// Base of everything that lives in the scene and can be destroyed.
class Object {
  public:
    Object() : lifetime_(std::make_shared<Lifetime>()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { lifetime_->alive = false; }

    bool IsAlive() const { return lifetime_->alive; }
    const std::shared_ptr<Lifetime>& lifeToken() const { return lifetime_; }

  protected:
    void MarkDead() { lifetime_->alive = false; }

  private:
    std::shared_ptr<Lifetime> lifetime_;
};

// A reference to a scene object or component that knows when its target is gone.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}                                       // NOLINT
    Ref(T* p) : ptr_(p), life_(p ? p->lifeToken() : nullptr) {}  // NOLINT
    template <class U>
    Ref(const Ref<U>& o) : ptr_(o.ptr_), life_(o.life_) {}  // NOLINT

    T* get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }  // NOLINT
    void reset() {
        ptr_ = nullptr;
        life_.reset();
    }

  private:
    template <class U>
    friend class Ref;
    T* ptr_ = nullptr;
    std::shared_ptr<Lifetime> life_;
};

}  // namespace pk

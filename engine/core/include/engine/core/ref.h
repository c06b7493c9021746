#pragma once
/// Non-owning handles to scene objects and components that read empty once their target is
/// destroyed. Objects are owned by their scene; everything else holds a Ref.

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace engine {

/// Thrown when code reaches through a handle whose object has been destroyed.
class MissingObjectError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// Base of everything a Ref can point at: carries the liveness token the handles watch.
class Trackable {
  public:
    Trackable() : token_(std::make_shared<char>(0)) {}
    Trackable(const Trackable&) = delete;
    Trackable& operator=(const Trackable&) = delete;
    virtual ~Trackable() = default;

    std::weak_ptr<const void> aliveToken() const { return token_; }

  protected:
    /// Makes every handle to this object read empty now (the memory may go later).
    void invalidateHandles() { token_.reset(); }

  private:
    std::shared_ptr<char> token_;
};

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target) {
            alive_ = static_cast<const Trackable*>(target)->aliveToken();
            ptr_ = target;
        }
    }
    Ref(T& target) : Ref(&target) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    /// The target, or nullptr once it is destroyed (or if never set).
    T* get() const { return alive_.expired() ? nullptr : ptr_; }
    explicit operator bool() const { return get() != nullptr; }

    /// Reaches the target; throws MissingObjectError when it is gone.
    T* operator->() const { return &require(); }
    T& operator*() const { return require(); }
    T& require() const {
        T* p = get();
        if (!p) throw MissingObjectError("reference to a destroyed or unset object");
        return *p;
    }

    void reset() { *this = Ref(); }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }

  private:
    std::weak_ptr<const void> alive_;
    T* ptr_ = nullptr;
};

}  // namespace engine

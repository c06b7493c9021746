#pragma once
/// Non-owning handles to scene objects and components that read empty once their target is
/// destroyed. Objects are owned by their scene; everything else holds a Ref.

#include <cstdint>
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

/// Base of everything a Ref can point at: carries the liveness token the handles watch and a
/// generation that tells one life of the object from the next when the engine reuses its
/// storage (a pooled object destroyed and instantiated again).
class Trackable {
  public:
    Trackable() = default;
    Trackable(const Trackable&) = delete;
    Trackable& operator=(const Trackable&) = delete;
    virtual ~Trackable() = default;

    /// Shared with the handles: it expires when the memory goes. Made on first use, so objects
    /// nothing refers to cost no allocation for it.
    std::weak_ptr<const void> aliveToken() const {
        if (!token_) token_ = std::make_shared<char>(0);
        return token_;
    }
    /// Which life of this storage the object is in; a handle made in an earlier one reads empty.
    std::uint32_t generation() const { return generation_; }
    /// Destroyed: handles read empty and no new handle can be made until it lives again.
    bool handlesInvalid() const { return invalid_; }

  protected:
    /// Makes every handle to this object read empty now (the memory may go later or be reused).
    void invalidateHandles() {
        if (invalid_) return;
        invalid_ = true;
        ++generation_;
    }
    /// The storage holds a new life: handles made from now on read it; older ones stay empty.
    void reviveHandles() { invalid_ = false; }

  public:
    /// What a new object made in the same storage takes over from the one it replaces: the
    /// token (not made again) and the next generation (old handles stay empty).
    struct Identity {
        std::shared_ptr<char> token;
        std::uint32_t generation = 0;
    };

  protected:
    Identity takeIdentity() { return {std::move(token_), generation_ + (invalid_ ? 0u : 1u)}; }
    void adoptIdentity(Identity identity) {
        token_ = std::move(identity.token);
        generation_ = identity.generation;
        invalid_ = false;
    }

  private:
    mutable std::shared_ptr<char> token_;
    std::uint32_t generation_ = 0;
    bool invalid_ = false;
};

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        const Trackable* t = target;
        if (t && !t->handlesInvalid()) {
            alive_ = t->aliveToken();
            ptr_ = target;
            tracked_ = t;
            generation_ = t->generation();
        }
    }
    Ref(T& target) : Ref(&target) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    /// The target, or nullptr once it is destroyed (or if never set).
    T* get() const {
        if (alive_.expired()) return nullptr;
        return tracked_->generation() == generation_ ? ptr_ : nullptr;
    }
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
    /// The same object seen as a Trackable, so a handle to an incomplete T can still be read.
    const Trackable* tracked_ = nullptr;
    std::uint32_t generation_ = 0;
};

/// A handle for the span of a pass in which the engine defers destruction
/// (`Engine::destructionDeferred()`): no object's memory is freed then, so the target's storage
/// stays, and the handle reads empty once the target is destroyed or its storage holds a new life,
/// as a Ref made at the same moment would. It shares no token, so making one never allocates (a
/// Ref's first handle to an object makes the object's token). Never keep one past that pass.
template <class T>
class FrameRef {
  public:
    FrameRef() = default;
    explicit FrameRef(T& target) {
        const Trackable& t = target;
        if (!t.handlesInvalid()) {
            ptr_ = &target;
            generation_ = t.generation();
        }
    }

    /// The target, or nullptr once it is destroyed (or if never set).
    T* get() const {
        const Trackable* t = ptr_;
        return t && !t->handlesInvalid() && t->generation() == generation_ ? ptr_ : nullptr;
    }

  private:
    T* ptr_ = nullptr;
    std::uint32_t generation_ = 0;
};

}  // namespace engine

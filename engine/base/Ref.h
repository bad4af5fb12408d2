#pragma once
// Intrusive reference counting. A Ref starts with a count of zero; the first RefPtr that takes it
// brings the count to one, and the last one to let go deletes it. There is no autorelease pool:
// whatever must stay alive holds a RefPtr, raw pointers never own. (Nodes taken out of the tree
// are held by the Director until the frame's end, so they are not freed under their own callbacks.)

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

namespace engine {

class Ref {
public:
    Ref() = default;
    // Copying an object never copies its owners.
    Ref(const Ref&) : count_(0) {}
    Ref& operator=(const Ref&) { return *this; }
    virtual ~Ref();

    void retain() { ++count_; }
    // Deletes the object when the last reference goes.
    void release();
    unsigned referenceCount() const { return count_; }

private:
    unsigned count_ = 0;
};

template <class T> class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    explicit RefPtr(T* p) : p_(p) {
        if (p_) p_->retain();
    }
    RefPtr(const RefPtr& o) : p_(o.p_) {
        if (p_) p_->retain();
    }
    RefPtr(RefPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    // Implicit upcast: RefPtr<Sprite> -> RefPtr<Node>.
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    RefPtr(const RefPtr<U>& o) : p_(o.get()) {
        if (p_) p_->retain();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    RefPtr(RefPtr<U>&& o) noexcept : p_(o.detach()) {}
    ~RefPtr() {
        if (p_) p_->release();
    }

    RefPtr& operator=(const RefPtr& o) {
        reset(o.p_);
        return *this;
    }
    RefPtr& operator=(RefPtr&& o) noexcept {
        if (this != &o) {
            T* old = p_;
            p_ = o.p_;
            o.p_ = nullptr;
            if (old) old->release();
        }
        return *this;
    }
    RefPtr& operator=(std::nullptr_t) {
        reset();
        return *this;
    }

    // Retains the new object before releasing the old one, so resetting to the same object is safe.
    void reset(T* p = nullptr) {
        if (p) p->retain();
        T* old = p_;
        p_ = p;
        if (old) old->release();
    }
    // Gives up ownership without releasing; the caller takes over the reference.
    T* detach() {
        T* p = p_;
        p_ = nullptr;
        return p;
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

template <class T, class U> bool operator==(const RefPtr<T>& a, const RefPtr<U>& b) {
    return a.get() == b.get();
}
template <class T, class U> bool operator!=(const RefPtr<T>& a, const RefPtr<U>& b) {
    return a.get() != b.get();
}
template <class T, class U> bool operator==(const RefPtr<T>& a, const U* b) {
    return a.get() == b;
}
template <class T, class U> bool operator!=(const RefPtr<T>& a, const U* b) {
    return a.get() != b;
}
template <class T> bool operator==(const RefPtr<T>& a, std::nullptr_t) {
    return a.get() == nullptr;
}
template <class T> bool operator!=(const RefPtr<T>& a, std::nullptr_t) {
    return a.get() != nullptr;
}
template <class T, class U> bool operator<(const RefPtr<T>& a, const RefPtr<U>& b) {
    return std::less<const void*>()(a.get(), b.get());
}

// Keeps an object alive for a scope (a callback that may drop the last other reference). An
// object nobody owns yet (count zero, e.g. still being built) is left alone rather than freed.
class ScopedRetain {
public:
    explicit ScopedRetain(Ref* r) : r_(r && r->referenceCount() > 0 ? r : nullptr) {
        if (r_) r_->retain();
    }
    ~ScopedRetain() {
        if (r_) r_->release();
    }
    ScopedRetain(const ScopedRetain&) = delete;
    ScopedRetain& operator=(const ScopedRetain&) = delete;

private:
    Ref* r_;
};

// Allocates a T and hands it over in a RefPtr (count 1).
template <class T, class... Args> RefPtr<T> makeRef(Args&&... args) {
    return RefPtr<T>(new T(std::forward<Args>(args)...));
}

// Checked downcast; null when `p` is not a T.
template <class T, class U> RefPtr<T> dynamicRefCast(const RefPtr<U>& p) {
    return RefPtr<T>(dynamic_cast<T*>(p.get()));
}

} // namespace engine

template <class T> struct std::hash<engine::RefPtr<T>> {
    std::size_t operator()(const engine::RefPtr<T>& p) const noexcept { return std::hash<T*>()(p.get()); }
};

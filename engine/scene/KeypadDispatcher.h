#pragma once
// The back key. Every registered delegate hears it, in the order they were registered; a screen
// switches its back key off by removing itself. Removal-safe like the touch dispatcher: a
// delegate added during a dispatch waits for the next key press, so a screen opened by the back
// key does not also react to it.

#include <cstddef>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

class KeypadDispatcher {
public:
    // Room for the screens' delegates, so a screen turning its keys on grows nothing.
    KeypadDispatcher() {
        entries_.reserve(16);
        pending_.reserve(16);
    }
    KeypadDispatcher(const KeypadDispatcher&) = delete;
    KeypadDispatcher& operator=(const KeypadDispatcher&) = delete;

    void addDelegate(KeypadDelegate* delegate);
    void removeDelegate(KeypadDelegate* delegate);
    void removeAllDelegates();
    bool hasDelegate(KeypadDelegate* delegate) const;
    std::size_t delegateCount() const;

    // Host entry points.
    void dispatchBack();
    void dispatchMenu();

private:
    struct Entry {
        KeypadDelegate* delegate = nullptr;
        Ref* ref = nullptr;
        bool removed = false;
    };
    void dispatch(bool back);
    void compact();

    std::vector<Entry> entries_;
    std::vector<Entry> pending_;
    int depth_ = 0;
    bool dirty_ = false;
};

} // namespace engine

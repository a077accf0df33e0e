#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace pk {

// A callback slot that holds any number of handlers, called in the order they were added.
// Controls expose one per event; a screen usually sets a single handler with `=`, and a
// forwarding component adds its own beside whatever is already there and takes it away again.
//
// Handlers added with an owner can be removed by that owner; removal takes away the most recent
// one the owner added, so adding twice and removing once leaves one behind.
template <class... Args>
class Delegate {
  public:
    using Fn = std::function<void(Args...)>;

    Delegate() = default;
    Delegate(std::nullptr_t) {}  // NOLINT
    Delegate(Fn f) {
        if (f) handlers_.push_back({std::move(f), nullptr, 0});
    }  // NOLINT

    // Replaces every handler with `f` (none clears the slot).
    Delegate& operator=(Fn f) {
        handlers_.clear();
        if (f) handlers_.push_back({std::move(f), nullptr, 0});
        return *this;
    }
    Delegate& operator=(std::nullptr_t) {
        handlers_.clear();
        return *this;
    }

    void Add(Fn f, const void* owner = nullptr, int tag = 0) {
        if (f) handlers_.push_back({std::move(f), owner, tag});
    }
    // Removes the latest handler added by `owner` with `tag`; true when one was there.
    bool Remove(const void* owner, int tag = 0) {
        for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it) {
            if (it->owner == owner && it->tag == tag) {
                handlers_.erase(std::next(it).base());
                return true;
            }
        }
        return false;
    }
    void Clear() { handlers_.clear(); }

    bool empty() const { return handlers_.empty(); }
    std::size_t size() const { return handlers_.size(); }
    explicit operator bool() const { return !handlers_.empty(); }

    // Calls every handler. A handler may add or remove handlers: the call goes to those present
    // when it began.
    void operator()(Args... args) const {
        if (handlers_.empty()) return;
        auto snapshot = handlers_;
        for (auto& h : snapshot) h.fn(args...);
    }

  private:
    struct Entry {
        Fn fn;
        const void* owner;
        int tag;
    };
    std::vector<Entry> handlers_;
};

}  // namespace pk

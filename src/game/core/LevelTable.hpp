#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pk {

// A map from an id to a level that remembers the order ids were first added in. The skill table
// and the building table are both this: the town lays buildings out in that order, and the save
// file writes both tables back in it.
class LevelTable {
  public:
    using Entry = std::pair<std::string, std::int32_t>;

    LevelTable() = default;
    explicit LevelTable(std::vector<Entry> entries) : entries_(std::move(entries)) {}

    // The level of `id`, or 0 when the table has no entry for it.
    std::int32_t Get(std::string_view id) const {
        const Entry* e = Find(id);
        return e ? e->second : 0;
    }
    bool Contains(const std::string& id) const { return Find(id) != nullptr; }
    // Sets the level of `id`, adding it at the end of the order when new.
    void Set(const std::string& id, std::int32_t level) {
        if (Entry* e = Find(id))
            e->second = level;
        else
            entries_.emplace_back(id, level);
    }
    // Raises `id` by one; a new id starts at level 1.
    void Increment(const std::string& id) { Set(id, Get(id) + 1); }
    void Clear() { entries_.clear(); }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const Entry& operator[](std::size_t i) const { return entries_[i]; }
    const std::vector<Entry>& entries() const { return entries_; }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

  private:
    const Entry* Find(std::string_view id) const {
        for (const Entry& e : entries_)
            if (e.first == id) return &e;
        return nullptr;
    }
    Entry* Find(std::string_view id) {
        return const_cast<Entry*>(static_cast<const LevelTable*>(this)->Find(id));
    }

    std::vector<Entry> entries_;
};

}  // namespace pk

#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pk {

// A dictionary stored as two parallel lists (so it can be saved with its holder) and answered
// through a cache built on first look-up. Stored lists may hold a key twice: the cache keeps the
// first, Count counts both.
template <class TKey, class TValue>
class QuorDictionary {
  public:
    using Pair = std::pair<TKey, TValue>;
    using Cache = std::unordered_map<TKey, TValue>;

    QuorDictionary() = default;
    QuorDictionary(std::vector<TKey> k, std::vector<TValue> v)
        : keys_(std::move(k)), values_(std::move(v)) {}

    const std::vector<TKey>& Keys() const { return keys_; }
    const std::vector<TValue>& Values() const { return values_; }
    std::size_t Count() const { return keys_.size(); }
    bool IsReadOnly() const { return false; }
    bool Cached() const { return cache_.has_value(); }

    const Cache& Dictionary() const {
        if (!cache_) {
            cache_.emplace();
            // A stored values list shorter than keys (a damaged save) drops the unmatched keys.
            std::size_t n = keys_.size() < values_.size() ? keys_.size() : values_.size();
            for (std::size_t i = 0; i < n; ++i)
                if (!IsEmptyKey(keys_[i]) && !cache_->contains(keys_[i]))
                    cache_->emplace(keys_[i], values_[i]);
        }
        return *cache_;
    }

    // A missing key is an error, as with any dictionary.
    const TValue& operator[](const TKey& key) const {
        auto& d = Dictionary();
        auto it = d.find(key);
        if (it == d.end()) throw std::out_of_range("QuorDictionary: key not found");
        return it->second;
    }
    const TValue& Get(const TKey& key) const { return (*this)[key]; }

    // A key stored without a value (past the end of a shorter values list) is not in the
    // dictionary, so writing it adds it anew.
    void Set(const TKey& key, TValue value) {
        for (std::size_t i = 0; i < keys_.size() && i < values_.size(); ++i) {
            if (keys_[i] == key) {
                values_[i] = value;
                if (cache_) (*cache_)[key] = std::move(value);
                return;
            }
        }
        Add(key, std::move(value));
    }

    bool TryGetValue(const TKey& key, TValue& out) const {
        auto& d = Dictionary();
        auto it = d.find(key);
        if (it == d.end()) return false;
        out = it->second;
        return true;
    }
    bool ContainsKey(const TKey& key) const { return Dictionary().contains(key); }
    bool Contains(const Pair& p) const { return ContainsKey(p.first); }

    void Add(const TKey& key, TValue value) {
        // Lists of unequal length (a damaged save) first drop their unmatched tail, which no
        // look-up can reach; otherwise the new pair would sit at different indices in the two.
        const std::size_t n = keys_.size() < values_.size() ? keys_.size() : values_.size();
        keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(n), keys_.end());
        values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(n), values_.end());
        keys_.push_back(key);
        values_.push_back(value);
        if (cache_) cache_->emplace(key, std::move(value));
    }
    void Add(const Pair& p) { Add(p.first, p.second); }

    bool Remove(const TKey& key) {
        for (std::size_t i = 0; i < keys_.size(); ++i) {
            if (keys_[i] == key) {
                keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(i));
                if (i < values_.size())
                    values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(i));
                if (cache_) {
                    // A later duplicate of the key becomes the one a rebuilt cache would hold.
                    cache_->erase(key);
                    for (std::size_t j = i; j < keys_.size() && j < values_.size(); ++j)
                        if (keys_[j] == key) {
                            cache_->emplace(key, values_[j]);
                            break;
                        }
                }
                return true;
            }
        }
        return false;
    }
    bool Remove(const Pair& p) { return Remove(p.first); }

    void Clear() {
        keys_.clear();
        values_.clear();
        if (cache_) cache_->clear();
    }

    std::vector<Pair> CopyTo() const {
        auto& d = Dictionary();
        return std::vector<Pair>(d.begin(), d.end());
    }
    auto begin() const { return Dictionary().begin(); }
    auto end() const { return Dictionary().end(); }

  private:
    static bool IsEmptyKey(const TKey& k) {
        if constexpr (requires { k.empty(); })
            return k.empty();
        else
            return false;
    }

    std::vector<TKey> keys_;
    std::vector<TValue> values_;
    mutable std::optional<Cache> cache_;
};

}  // namespace pk

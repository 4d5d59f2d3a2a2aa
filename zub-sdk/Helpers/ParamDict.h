#pragma once
// The SDK's parameter maps: text keys to values of any of the kinds events carry, kept in
// insertion order. Writing a key that is already there replaces its value in place, so a map
// written over another key by key keeps the first map's order for shared keys and appends
// the new ones, as the services receive them.
// Depends on: zub-helpers (Decimal).
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "zub-helpers/Decimal.h"

namespace ZUB::Helpers {

// std::monostate is an absent value (a null in the services' terms).
using ParamValue = std::variant<std::monostate, bool, int32_t, int64_t, float, double, Decimal, std::string>;

template <class V>
class OrderedDict {
 public:
  using Entry = std::pair<std::string, V>;

  OrderedDict() = default;
  OrderedDict(std::initializer_list<Entry> entries) {
    for (const auto& [key, value] : entries) Set(key, value);
  }

  // Replaces the value of `key` in place, or appends it.
  void Set(const std::string& key, V value) {
    for (auto& entry : _entries)
      if (entry.first == key) {
        entry.second = std::move(value);
        return;
      }
    _entries.emplace_back(key, std::move(value));
  }
  // Every entry of `other`, in its order, written over this map key by key.
  void Merge(const OrderedDict& other) {
    for (const auto& [key, value] : other) Set(key, value);
  }
  // False when `key` is not there.
  bool Erase(const std::string& key) {
    for (auto it = _entries.begin(); it != _entries.end(); ++it)
      if (it->first == key) {
        _entries.erase(it);
        return true;
      }
    return false;
  }
  const V* Find(const std::string& key) const {
    for (const auto& entry : _entries)
      if (entry.first == key) return &entry.second;
    return nullptr;
  }
  bool Contains(const std::string& key) const { return Find(key) != nullptr; }
  std::size_t size() const { return _entries.size(); }
  bool empty() const { return _entries.empty(); }
  auto begin() const { return _entries.begin(); }
  auto end() const { return _entries.end(); }
  bool operator==(const OrderedDict&) const = default;

 private:
  std::vector<Entry> _entries;
};

using ParamDict = OrderedDict<ParamValue>;

}  // namespace ZUB::Helpers

/*
 * Holds the preferences in memory, the set of keys changed since the last MarkClean, and a stack
 * of undo records for nested batches. Set, Erase and EraseAll call Remember before they touch a
 * key, so the innermost open batch can restore both its value and its changed mark. Begin must be
 * paired with Commit or Rollback, and MarkClean needs all batches closed.
 */
#include "engine/platform/PreferencesValues.h"

#include <bit>
#include <cassert>
#include <cstdint>

namespace Engine {
namespace {

bool Same(const PreferencesValues::Value& a, const PreferencesValues::Value& b) {
  if (a.index() != b.index()) return false;
  // Bits, not ==: a NaN equals itself here, and -0.0 is not 0.0.
  if (const float* f = std::get_if<float>(&a)) return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(std::get<float>(b));
  return a == b;
}

}  // namespace

PreferencesValues::PreferencesValues(Map loaded, std::set<std::string> unreadable)
    : _values(std::move(loaded)), _unreadable(std::move(unreadable)) {}

const PreferencesValues::Value* PreferencesValues::Find(const std::string& key) const {
  const auto it = _values.find(key);
  return it == _values.end() ? nullptr : &it->second;
}

void PreferencesValues::Set(const std::string& key, Value value) {
  const auto it = _values.lower_bound(key);
  const bool found = it != _values.end() && it->first == key;
  // Writing the same value again leaves the key unmarked, so it causes no needless save.
  if (found && Same(it->second, value)) return;
  Remember(key);
  if (found)
    it->second = std::move(value);
  else
    _values.emplace_hint(it, key, std::move(value));
  _dirty.insert(key);
}

void PreferencesValues::Erase(const std::string& key) {
  const auto it = _values.find(key);
  // A key whose row could not be read has no value here, yet erasing it must still count as a
  // change.
  if (it == _values.end() && !_unreadable.contains(key)) return;
  Remember(key);
  if (it != _values.end()) _values.erase(it);
  _dirty.insert(key);
}

void PreferencesValues::EraseAll() {
  for (const auto& [key, value] : _values) {
    Remember(key);
    _dirty.insert(key);
  }
  for (const std::string& key : _unreadable) {
    Remember(key);
    _dirty.insert(key);
  }
  _values.clear();
}

void PreferencesValues::MarkClean() {
  assert(_frames.empty() && "the file may only take the values of committed batches");
  _dirty.clear();
}

void PreferencesValues::Begin() { _frames.emplace_back(); }

void PreferencesValues::Commit() {
  assert(!_frames.empty() && "commit without an open batch");
  Frame done = std::move(_frames.back());
  _frames.pop_back();
  if (_frames.empty()) return;
  // The outer batch keeps its own, older record of a key both touched.
  for (auto& [key, undo] : done) _frames.back().try_emplace(key, std::move(undo));
}

void PreferencesValues::Rollback() {
  assert(!_frames.empty() && "rollback without an open batch");
  for (auto& [key, undo] : _frames.back()) {
    // An undo record without a value means the key did not exist when the batch first touched it.
    if (undo.value)
      _values.insert_or_assign(key, std::move(*undo.value));
    else
      _values.erase(key);
    if (undo.dirty)
      _dirty.insert(key);
    else
      _dirty.erase(key);
  }
  _frames.pop_back();
}

void PreferencesValues::Remember(const std::string& key) {
  if (_frames.empty()) return;
  const auto [undo, first] = _frames.back().try_emplace(key);
  // Only the first touch in a batch is recorded; a later one would save a value the batch itself
  // had set.
  if (!first) return;
  if (const Value* current = Find(key)) undo->second.value = *current;
  undo->second.dirty = _dirty.contains(key);
}

}  // namespace Engine

#pragma once
// Components in the order the scene's phases reach them: objects in creation order, then each
// object's components in the order they were added. The Scene keeps one list per kind of
// per-frame work, so a phase visits only the components that have some.
#include <cstddef>
#include <vector>

namespace Engine {

class Component;

// A component's fixed place in the walk: neither objects nor components are ever reordered.
struct WalkOrder {
  unsigned long long object = 0;     // creation serial of the owning object
  unsigned long long component = 0;  // adding serial of the component, unique scene-wide
  bool operator<(const WalkOrder& o) const { return object != o.object ? object < o.object : component < o.component; }
  bool operator==(const WalkOrder& o) const = default;
};

class ComponentList {
 public:
  // Adds `c` at its place; no effect when it is listed already.
  void Insert(Component* c, WalkOrder at);
  // Takes `c` out; no effect when it is not listed.
  void Remove(WalkOrder at);
  size_t size() const;  // listed components (linear: for tests and benchmarks)

  // Calls keep(c) for each listed component in order; a false result drops c. keep may insert
  // and remove: what lands after the component being visited is visited in this walk, what
  // lands before it is not (as a walk over the scene itself would behave).
  template <typename Keep>
  void Walk(Keep keep) {
    ++_walking;
    for (size_t i = 0; i < _items.size();) {
      const Entry entry = _items[i];
      if (!entry.component) {
        ++i;
        continue;
      }
      const unsigned long long version = _version;
      const bool kept = keep(*entry.component);
      // Nothing is erased mid-walk, but an insert before this entry shifts it.
      if (_version != version) i = Find(entry.at);
      if (!kept) _items[i].component = nullptr;
      ++i;
    }
    if (--_walking == 0) Compact();
  }

 private:
  struct Entry {
    WalkOrder at;
    Component* component;  // nullptr: dropped during a walk, erased when it ends
  };
  size_t Find(WalkOrder at) const;  // first entry not before `at`
  void Compact();

  std::vector<Entry> _items;  // sorted by `at`
  unsigned long long _version = 0;  // bumped by every insert and removal
  int _walking = 0;
};

}  // namespace Engine

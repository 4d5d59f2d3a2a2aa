#include "engine/scene/ComponentList.h"

#include <algorithm>

namespace Engine {

size_t ComponentList::Find(WalkOrder at) const {
  auto it = std::lower_bound(_items.begin(), _items.end(), at, [](const Entry& e, WalkOrder w) { return e.at < w; });
  return size_t(it - _items.begin());
}

void ComponentList::Insert(Component* c, WalkOrder at) {
  const size_t i = Find(at);
  if (i < _items.size() && _items[i].at == at) {
    _items[i].component = c;  // revives an entry dropped earlier in the running walk
    return;
  }
  _items.insert(_items.begin() + std::ptrdiff_t(i), Entry{at, c});
  ++_version;
}

void ComponentList::Remove(WalkOrder at) {
  const size_t i = Find(at);
  if (i == _items.size() || !(_items[i].at == at)) return;
  // A running walk holds positions: leave a gap for it to skip and erase it afterwards.
  if (_walking > 0) {
    _items[i].component = nullptr;
  } else {
    _items.erase(_items.begin() + std::ptrdiff_t(i));
    ++_version;
  }
}

size_t ComponentList::size() const {
  return size_t(std::count_if(_items.begin(), _items.end(), [](const Entry& e) { return e.component != nullptr; }));
}

void ComponentList::Compact() {
  std::erase_if(_items, [](const Entry& e) { return !e.component; });
}

}  // namespace Engine

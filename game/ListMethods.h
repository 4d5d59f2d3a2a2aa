#pragma once
// List helpers shared by the game.
#include <utility>
#include <vector>

#include "game/ThreadSafeRandom.h"

class ListMethods {
 public:
  // In place: each position from the end is swapped with a uniformly chosen position at or
  // before it (the calling thread's generator).
  template <typename T>
  static void Shuffle(std::vector<T>& list) {
    auto& random = ThreadSafeRandom::ThisThreadsRandom();
    int n = static_cast<int>(list.size());
    while (n > 1) {
      int k = random.Next(0, n);
      --n;
      std::swap(list[k], list[n]);
    }
  }
};

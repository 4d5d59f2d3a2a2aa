#pragma once
// The preferences as the program sees them: every value in memory (reads never touch the file),
// the keys whose value differs from the file's (so a save writes only those), and an undo record
// per open batch. Used by Preferences only.
// Depends on: nothing.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace Engine {

class PreferencesValues {
 public:
  // The alternative's index plus one is the stored type code (1 int, 2 float, 3 string).
  using Value = std::variant<int, float, std::string>;
  using Map = std::map<std::string, Value>;

  PreferencesValues() = default;
  // `loaded` is the file's state; `unreadable` the keys of rows in the file that hold no usable
  // value (they are absent here, and DeleteAll removes them from the file too).
  PreferencesValues(Map loaded, std::set<std::string> unreadable);

  const Value* Find(const std::string& key) const;
  const Map& All() const { return _values; }

  // A value equal to the current one (bit for bit, so -0.0 differs from 0.0) changes nothing.
  void Set(const std::string& key, Value value);
  void Erase(const std::string& key);
  void EraseAll();

  // Keys to write to the file: those present in All() are upserted, the others deleted.
  const std::set<std::string>& Dirty() const { return _dirty; }
  // The file now holds All(). Only outside batches: a batch's writes reach the file whole.
  void MarkClean();

  // Batches nest; Rollback undoes the innermost one, Commit folds it into the one around it.
  void Begin();
  void Commit();
  void Rollback();
  int Depth() const { return static_cast<int>(_frames.size()); }

 private:
  struct Undo {
    std::optional<Value> value;
    bool dirty = false;
  };
  using Frame = std::unordered_map<std::string, Undo>;
  void Remember(const std::string& key);

  Map _values;
  std::set<std::string> _dirty;
  std::set<std::string> _unreadable;
  std::vector<Frame> _frames;
};

}  // namespace Engine

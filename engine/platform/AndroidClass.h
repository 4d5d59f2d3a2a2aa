#pragma once
// The bridge to Android classes: create an object by class name, call its methods, read and
// write its fields, and reach a class's static members.
//
// Classes are found in a registry by name. On an Android build the JNI side registers a
// class that forwards to Java; elsewhere an in-process implementation (a stand-in in
// services/ or tests/) registers under the same name. Creating an unregistered class, calling
// a method the object does not have or asking a typed call for a result of another type
// throws AndroidException, as a Java exception reaches the engine's caller.
//
// Values cross as the boxed Java types: boolean, int (32-bit), long (64-bit), float, double,
// String and object references. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace Engine {

class AndroidObject;
using AndroidObjectRef = std::shared_ptr<AndroidObject>;
// std::monostate is Java's void (a method without a result) or null.
using AndroidValue = std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string, AndroidObjectRef>;
using AndroidArgs = std::vector<AndroidValue>;

class AndroidException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "boolean", "int", "long", "float", "double", "String", "Object" or "void".
const char* AndroidTypeName(const AndroidValue& value);

// One Android object. Implementations override Invoke, GetField and SetField.
class AndroidObject {
 public:
  virtual ~AndroidObject() = default;
  virtual std::string ClassName() const = 0;
  virtual AndroidValue Invoke(const std::string& method, const AndroidArgs& args) = 0;
  virtual AndroidValue GetField(const std::string& field) = 0;
  virtual void SetField(const std::string& field, const AndroidValue& value) = 0;

  // Typed calls; each throws AndroidException when the result has another type.
  void Call(const std::string& method, const AndroidArgs& args = {});
  std::string CallString(const std::string& method, const AndroidArgs& args = {});
  int32_t CallInt(const std::string& method, const AndroidArgs& args = {});
  int64_t CallLong(const std::string& method, const AndroidArgs& args = {});
  float CallFloat(const std::string& method, const AndroidArgs& args = {});
  bool CallBool(const std::string& method, const AndroidArgs& args = {});
};

// One Android class: its constructor and static side.
class AndroidClass {
 public:
  virtual ~AndroidClass() = default;
  virtual AndroidObjectRef New(const AndroidArgs& args) = 0;
  // Static members; by default the class has none (throws).
  virtual AndroidValue InvokeStatic(const std::string& method, const AndroidArgs& args);
  virtual AndroidValue GetStaticField(const std::string& field);
  virtual void SetStaticField(const std::string& field, const AndroidValue& value);

  // The engine's Android player class; its static field "currentActivity" is the app's
  // current activity.
  static constexpr const char* kPlayerClassName = "org.blockpuzzle.engine.AndroidPlayer";

  // Registry. Registering a name again replaces the class.
  static void Register(const std::string& className, std::shared_ptr<AndroidClass> androidClass);
  static void Unregister(const std::string& className);
  static std::shared_ptr<AndroidClass> Find(const std::string& className);
  // New(args) of the registered class; throws AndroidException when none is registered.
  static AndroidObjectRef Create(const std::string& className, const AndroidArgs& args = {});
  static AndroidValue GetStatic(const std::string& className, const std::string& field);
  static AndroidValue CallStatic(const std::string& className, const std::string& method, const AndroidArgs& args = {});
};

// An AndroidClass made of functions, for stand-ins: a factory and optional static fields.
class AndroidClassOf final : public AndroidClass {
 public:
  explicit AndroidClassOf(std::function<AndroidObjectRef(const AndroidArgs&)> factory) : _factory(std::move(factory)) {}
  AndroidObjectRef New(const AndroidArgs& args) override { return _factory(args); }
  AndroidValue GetStaticField(const std::string& field) override;
  void SetStaticField(const std::string& field, const AndroidValue& value) override;

 private:
  std::function<AndroidObjectRef(const AndroidArgs&)> _factory;
  std::vector<std::pair<std::string, AndroidValue>> _statics;
};

}  // namespace Engine

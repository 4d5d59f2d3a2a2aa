/*
 * Looks up Android classes by name in one process-wide map and checks the types of what their
 * methods return. The static helpers Create, GetStatic and CallStatic go through Required, which
 * turns a missing class into an AndroidException, and then call the virtual members of the class
 * found. The typed Call methods of AndroidObject pass the result of Invoke to Expect, which either
 * unwraps it or throws. A class must therefore be registered before its name is first used.
 */
#include "engine/platform/AndroidClass.h"

#include <map>

namespace Engine {
namespace {

// A function-local static is built on first use, so classes can register even from static
// initializers of other source files.
std::map<std::string, std::shared_ptr<AndroidClass>>& Registry() {
  static std::map<std::string, std::shared_ptr<AndroidClass>> classes;
  return classes;
}

// Takes the value out only if the variant holds exactly T; numbers are not converted. An int
// result asked for through CallLong throws with "... returned int, not long", and a null String is
// reported as "void".
template <class T>
T Expect(AndroidValue result, const AndroidObject& object, const std::string& method, const char* wanted) {
  if (T* value = std::get_if<T>(&result)) return std::move(*value);
  throw AndroidException(object.ClassName() + "." + method + " returned " + AndroidTypeName(result) + ", not " + wanted);
}

}  // namespace

const char* AndroidTypeName(const AndroidValue& value) {
  // Indexed by the variant's position, so the order must follow the alternatives of AndroidValue:
  // an int64_t has index 3 and gives "long". A new alternative needs a name at the same place.
  static constexpr const char* names[] = {"void", "boolean", "int", "long", "float", "double", "String", "Object"};
  return names[value.index()];
}

// Accepts a result of whatever type and drops it, so methods that return something can be called
// for their effect.
void AndroidObject::Call(const std::string& method, const AndroidArgs& args) { Invoke(method, args); }

std::string AndroidObject::CallString(const std::string& method, const AndroidArgs& args) {
  return Expect<std::string>(Invoke(method, args), *this, method, "String");
}

int32_t AndroidObject::CallInt(const std::string& method, const AndroidArgs& args) {
  return Expect<int32_t>(Invoke(method, args), *this, method, "int");
}

int64_t AndroidObject::CallLong(const std::string& method, const AndroidArgs& args) {
  return Expect<int64_t>(Invoke(method, args), *this, method, "long");
}

float AndroidObject::CallFloat(const std::string& method, const AndroidArgs& args) {
  return Expect<float>(Invoke(method, args), *this, method, "float");
}

bool AndroidObject::CallBool(const std::string& method, const AndroidArgs& args) {
  return Expect<bool>(Invoke(method, args), *this, method, "boolean");
}

// Subclasses override the static members they support. AndroidClassOf does not override this one,
// so a CallStatic on it ends here.
AndroidValue AndroidClass::InvokeStatic(const std::string& method, const AndroidArgs&) {
  throw AndroidException("no static method " + method);
}

AndroidValue AndroidClass::GetStaticField(const std::string& field) { throw AndroidException("no static field " + field); }

void AndroidClass::SetStaticField(const std::string& field, const AndroidValue&) {
  throw AndroidException("no static field " + field);
}

void AndroidClass::Register(const std::string& className, std::shared_ptr<AndroidClass> androidClass) {
  // Replacing a class only drops the map's reference; the old one lives on while a caller still
  // holds it from Find. A null pointer registered here makes the name look unregistered.
  Registry()[className] = std::move(androidClass);
}

void AndroidClass::Unregister(const std::string& className) { Registry().erase(className); }

std::shared_ptr<AndroidClass> AndroidClass::Find(const std::string& className) {
  const auto found = Registry().find(className);
  return found == Registry().end() ? nullptr : found->second;
}

static std::shared_ptr<AndroidClass> Required(const std::string& className) {
  std::shared_ptr<AndroidClass> found = AndroidClass::Find(className);
  if (!found) throw AndroidException("class not found: " + className);
  // Returned as a shared_ptr so that the class outlives the call made on it, even if that call
  // unregisters the name.
  return found;
}

AndroidObjectRef AndroidClass::Create(const std::string& className, const AndroidArgs& args) {
  AndroidObjectRef object = Required(className)->New(args);
  // A factory may return null to refuse; turning that into an exception means callers of Create
  // need no null check.
  if (!object) throw AndroidException("cannot construct " + className);
  return object;
}

AndroidValue AndroidClass::GetStatic(const std::string& className, const std::string& field) {
  return Required(className)->GetStaticField(field);
}

AndroidValue AndroidClass::CallStatic(const std::string& className, const std::string& method, const AndroidArgs& args) {
  return Required(className)->InvokeStatic(method, args);
}

AndroidValue AndroidClassOf::GetStaticField(const std::string& field) {
  for (const auto& [name, value] : _statics)
    if (name == field) return value;
  // A field exists only once it has been set, so reading one earlier throws instead of giving a
  // void value.
  throw AndroidException("no static field " + field);
}

void AndroidClassOf::SetStaticField(const std::string& field, const AndroidValue& value) {
  for (auto& [name, stored] : _statics)
    if (name == field) {
      stored = value;
      return;
    }
  // The first write creates the field. Names stay unique because an existing one was overwritten
  // above.
  _statics.emplace_back(field, value);
}

}  // namespace Engine

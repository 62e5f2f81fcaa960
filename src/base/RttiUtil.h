#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

namespace lumbrix {

// Root of every class that is created by name. Its class name is the C++ class name without
// the namespace ("TJsonSourceOptions").
class TObject {
 public:
  TObject() = default;
  virtual ~TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  std::string ClassName() const;
};

// Class name of a C++ type as the registry shows it: demangled, without namespaces.
std::string ClassNameOf(const std::type_info& type);
template <class T>
std::string ClassNameOf() {
  return ClassNameOf(typeid(T));
}

// Process-wide registry of classes by qualified name ("UX.TX" for a class TX). Names are
// compared without letter case. Entries stay for the life of the process, except the window
// classes of the user interface, which leave with it. Main thread only.
class TRttiUtil {
 public:
  // The owner is handed to component constructors; plain classes ignore it. Not owned.
  using TCreator = std::function<std::unique_ptr<TObject>(TObject* owner)>;

  // "TJsonSourceOptions" -> "UJsonSourceOptions.TJsonSourceOptions".
  static std::string QualifiedName(std::string_view className);

  static void RegisterCreator(std::string_view qualifiedName, TCreator creator);
  // Registers T under the qualified name built from its class name.
  template <class T>
  static void RegisterClass() {
    RegisterClassAs<T>(QualifiedName(ClassNameOf<T>()));
  }
  template <class T>
  static void RegisterClassAs(std::string_view qualifiedName) {
    RegisterCreator(qualifiedName,
                    [](TObject*) -> std::unique_ptr<TObject> { return std::make_unique<T>(); });
  }
  // Registers a component class whose constructor takes its owner.
  template <class T>
  static void RegisterComponent(std::string_view qualifiedName) {
    RegisterCreator(qualifiedName, [](TObject* owner) -> std::unique_ptr<TObject> {
      return std::make_unique<T>(owner);
    });
  }

  static bool IsRegistered(std::string_view qualifiedName);
  // Nothing happens for a name that is not registered.
  static void Unregister(std::string_view qualifiedName);

  // Raise "Can not find class type: " + name (also logged at Error on "Global") for an
  // unknown name.
  static std::unique_ptr<TObject> CreateObject(std::string_view qualifiedName);
  static std::unique_ptr<TObject> CreateComponent(std::string_view qualifiedName, TObject* owner);

  // Creates and checks the class: an object of another class raises "Cast Error: TObject to "
  // + expected + ", Real type: " + actual.
  template <class T>
  static std::unique_ptr<T> CreateAs(std::string_view qualifiedName, TObject* owner = nullptr) {
    return CheckedCast<T>(CreateComponent(qualifiedName, owner));
  }

  template <class T>
  static std::unique_ptr<T> CheckedCast(std::unique_ptr<TObject> object) {
    if (T* typed = dynamic_cast<T*>(object.get())) {
      object.release();
      return std::unique_ptr<T>(typed);
    }
    RaiseCastError(ClassNameOf<T>(), *object);
  }

 private:
  [[noreturn]] static void RaiseCastError(const std::string& expected, const TObject& actual);
};

}  // namespace lumbrix

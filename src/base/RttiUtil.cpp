/*
 * Turns C++ type information into bare class names and keeps a case-insensitive map from qualified
 * names to creator functions, so objects can be made by name. Registering stores or replaces a
 * creator. CreateObject and CreateComponent look one up and call it with the owner, and a class
 * mismatch found by the header's casts is raised through RaiseCastError.
 */
#include "base/RttiUtil.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>

#include "base/Errors.h"
#include "base/Log.h"
#include "base/StrUtils.h"

namespace lumbrix {

std::string ClassNameOf(const std::type_info& type) {
  int status = 0;
  // status is 0 only when demangling succeeds; otherwise the raw name is kept. free does nothing
  // with a null pointer, so both outcomes end in the same free.
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = (status == 0 && demangled) ? demangled : type.name();
  std::free(demangled);
  // Strip namespaces, but not the ones inside template arguments.
  const std::size_t angle = name.find('<');
  // Searching back from the first '<' finds the last "::" before any template arguments:
  // "lumbrix::TFoo<lumbrix::TBar>" becomes "TFoo<lumbrix::TBar>". With no '<', the whole name is
  // searched.
  const std::size_t colons = name.rfind("::", angle);
  if (colons != std::string::npos)
    name.erase(0, colons + 2);
  return name;
}

std::string TObject::ClassName() const {
  return ClassNameOf(typeid(*this));
}

namespace {

std::map<std::string, TRttiUtil::TCreator, TextLess>& Classes() {
  // A function-local static is built on first use, so registrations run during the static
  // initialization of other files find it ready.
  static std::map<std::string, TRttiUtil::TCreator, TextLess> classes;
  return classes;
}

}  // namespace

std::string TRttiUtil::QualifiedName(std::string_view className) {
  std::string_view bare = className;
  // Only one leading 'T' is dropped, so "TFoo" and "Foo" both give "UFoo.TFoo".
  if (!bare.empty() && bare.front() == 'T')
    bare.remove_prefix(1);
  std::string name = "U";
  name += bare;
  name += ".T";
  name += bare;
  return name;
}

void TRttiUtil::RegisterCreator(std::string_view qualifiedName, TCreator creator) {
  // operator[] overwrites the creator of a name that is already registered, so the last
  // registration wins.
  Classes()[std::string(qualifiedName)] = std::move(creator);
}

bool TRttiUtil::IsRegistered(std::string_view qualifiedName) {
  return Classes().find(qualifiedName) != Classes().end();
}

void TRttiUtil::Unregister(std::string_view qualifiedName) {
  const auto it = Classes().find(qualifiedName);
  if (it != Classes().end())
    Classes().erase(it);
}

std::unique_ptr<TObject> TRttiUtil::CreateObject(std::string_view qualifiedName) {
  return CreateComponent(qualifiedName, nullptr);
}

std::unique_ptr<TObject> TRttiUtil::CreateComponent(std::string_view qualifiedName,
                                                    TObject* owner) {
  const auto it = Classes().find(qualifiedName);
  if (it == Classes().end()) {
    const std::string message = "Can not find class type: " + std::string(qualifiedName);
    // The message is logged before the throw, so it reaches the log even if the exception is
    // caught silently.
    TLog::GetLogger("Global").Error(message);
    throw ELumbrixError(message);
  }
  return it->second(owner);
}

void TRttiUtil::RaiseCastError(const std::string& expected, const TObject& actual) {
  throw ELumbrixError("Cast Error: TObject to " + expected + ", Real type: " + actual.ClassName());
}

}  // namespace lumbrix

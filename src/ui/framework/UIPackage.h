#pragma once

#include <QObject>
#include <QString>
#include <QWidget>

#include <string>
#include <typeinfo>

#include "base/RttiUtil.h"

namespace lumbrix::ui {

// Finds the controls of one page area on a form by their object names and holds them (not
// owned: the form owns its controls). Binding is the only time a package looks at a form.
class TUIPackage {
 public:
  TUIPackage() = default;
  virtual ~TUIPackage();
  TUIPackage(const TUIPackage&) = delete;
  TUIPackage& operator=(const TUIPackage&) = delete;

  virtual void BindComponents(QWidget* owner);
  // The class name without namespace ("TConvertMiscUIPackage").
  std::string ClassName() const { return ClassNameOf(typeid(*this)); }

  // The control named `name` anywhere below `owner`, null when there is none.
  static QObject* FindComponent(const QWidget* owner, const QString& name);
  // Raises "Can not find '" + name + "' in '" + owner's name + "'" when there is none.
  static QObject* FindComponentRequired(const QWidget* owner, const QString& name);

  // The required control checked as class T: another class raises
  // "Cast Error: QObject to " + T + ", Real type: " + actual class.
  template <class T>
  static T* FindRequired(const QWidget* owner, const QString& name) {
    return CheckControl<T>(FindComponentRequired(owner, name));
  }
  // As FindRequired, but null when the owner has no control of that name.
  template <class T>
  static T* FindOptional(const QWidget* owner, const QString& name) {
    QObject* control = FindComponent(owner, name);
    return control ? CheckControl<T>(control) : nullptr;
  }

 private:
  template <class T>
  static T* CheckControl(QObject* control) {
    if (T* typed = qobject_cast<T*>(control))
      return typed;
    RaiseControlCastError(T::staticMetaObject.className(), control->metaObject()->className());
  }
  [[noreturn]] static void RaiseControlCastError(const char* expected, const char* actual);
};

// The package of one area of a session (source, target, field map, rows, run...). A bare
// TPartUIPackage stands for an area without controls.
class TPartUIPackage : public TUIPackage {};

[[noreturn]] void RaisePackageCastError(const std::string& expected, const TPartUIPackage* actual);

// The controllers' checked cast of the package they were given: a package of another class
// raises "Cast Error: TPartUIPackage to " + expected + ", Real type: " + actual.
template <class T>
T* PackageCast(TPartUIPackage* package) {
  if (T* typed = dynamic_cast<T*>(package))
    return typed;
  RaisePackageCastError(ClassNameOf<T>(), package);
}

}  // namespace lumbrix::ui

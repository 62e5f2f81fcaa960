/*
 * Looks up controls inside a package's owner widget by object name. It raises the framework's
 * error when a lookup fails or a control or package has the wrong class. The error texts name the
 * expected and actual classes without their namespace.
 */
#include "ui/framework/UIPackage.h"

#include "base/Errors.h"

namespace lumbrix::ui {

namespace {

// "lumbrix::ui::TFileNameEdit" -> "TFileNameEdit".
std::string WithoutNamespace(const char* className) {
  const std::string name(className);
  const std::size_t colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace

TUIPackage::~TUIPackage() = default;

void TUIPackage::BindComponents(QWidget* /*owner*/) {}

QObject* TUIPackage::FindComponent(const QWidget* owner, const QString& name) {
  // A null owner or an empty name finds nothing, rather than matching some child.
  if (owner == nullptr || name.isEmpty())
    return nullptr;
  // findChild searches recursively, so the first control of that name anywhere below the owner is
  // returned.
  return owner->findChild<QObject*>(name);
}

QObject* TUIPackage::FindComponentRequired(const QWidget* owner, const QString& name) {
  if (QObject* control = FindComponent(owner, name))
    return control;
  const QString ownerName = owner ? owner->objectName() : QString();
  throw ELumbrixError("Can not find '" + name.toStdString() + "' in '" + ownerName.toStdString() +
                      "'");
}

void TUIPackage::RaiseControlCastError(const char* expected, const char* actual) {
  throw ELumbrixError("Cast Error: QObject to " + WithoutNamespace(expected) +
                      ", Real type: " + WithoutNamespace(actual));
}

void RaisePackageCastError(const std::string& expected, const TPartUIPackage* actual) {
  const std::string real = actual ? ClassNameOf(typeid(*actual)) : std::string("nil");
  throw ELumbrixError("Cast Error: TPartUIPackage to " + expected + ", Real type: " + real);
}

}  // namespace lumbrix::ui

/*
 * Starts import wizards. It builds a UI factory over the global core factory and the wizard
 * registry, picks the wizard for the session's convert type, then either runs it fresh or opens a
 * saved session in it.
 */
#include "ui/wizards/WizardEntry.h"

#include <QFileInfo>

#include <memory>
#include <string>

#include "base/Errors.h"
#include "session/ConvertTypeOptions.h"
#include "session/SessionObjectFactory.h"
#include "ui/framework/WizardRegistry.h"
#include "ui/wizards/ConvertWizard.h"
#include "ui/wizards/NToOneWizard.h"
#include "ui/wizards/OneToOneWizard.h"
#include "ui/wizards/SessionUIFactory.h"

namespace lumbrix::ui {

namespace {

// Throws when no global factory exists, instead of dereferencing null.
TConvertSessionObjectFactory& CoreFactory() {
  TConvertSessionObjectFactory* factory = GlobalSessionObjectFactory();
  if (factory == nullptr)
    throw ELumbrixError("The session object factory is not available.");
  return *factory;
}

// Any kind other than N-to-1 gets the 1-to-1 wizard.
std::unique_ptr<TConvertWizard> NewWizard(const TSessionUIFactory& factory,
                                          const TConvertTypeOptions& options, QWidget* parent) {
  if (options.IsNTo1())
    return TNTo1Wizard::Create(factory, options, parent);
  return T1To1Wizard::Create(factory, options, parent);
}

// The kind from the file's own section, else from its extension.
std::unique_ptr<TConvertTypeOptions> SessionKind(const std::string& fileName) {
  if (auto options = TConvertTypeOptions::CreateFromFile(fileName))
    return options;
  // "a.jif" gives ".jif", which the core factory maps to a convert type; an empty answer means the
  // extension names no session kind.
  const std::string extension =
      "." + QFileInfo(QString::fromStdString(fileName)).suffix().toStdString();
  const std::string convertType = CoreFactory().GetConvertTypeOfExtension(extension);
  if (convertType.empty())
    throw ELumbrixError("Not a session file: " + fileName);
  return TConvertTypeOptions::CreateFromConvertType(convertType);
}

}  // namespace

void RunNewImport(QWidget* parent, const TConvertTypeOptions& options) {
  // The factory holds only references, and it stays alive on the stack for the whole blocking
  // wizard run.
  const TSessionUIFactory factory(CoreFactory(), TWizardRegistry::Instance());
  NewWizard(factory, options, parent)->Execute();
}

void RunSession(QWidget* parent, const QString& fileName) {
  const TSessionUIFactory factory(CoreFactory(), TWizardRegistry::Instance());
  const std::unique_ptr<TConvertTypeOptions> options = SessionKind(fileName.toStdString());
  NewWizard(factory, *options, parent)->OpenSession(fileName.toStdString());
}

}  // namespace lumbrix::ui

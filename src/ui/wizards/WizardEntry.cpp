#include "ui/wizards/WizardEntry.h"

#include <QFileInfo>

#include "session/ConvertTypeOptions.h"
#include "ui/wizards/WizardFrame.h"

namespace lumbrix::ui {

namespace {

const char* const kPagesNote =
    "The pages of this wizard are not part of this version yet; they come in a later one.";

void ShowFrame(QWidget* parent, const QString& title, const QString& detail) {
  TWizardFrame frame(title, detail.isEmpty() ? kPagesNote : detail + "\n\n" + kPagesNote, parent);
  frame.exec();
}

}  // namespace

QString WizardTitle(const QString& convertType) {
  if (convertType == "JsonSetToTable")
    return "Import N Files to 1 Table";
  return "Import 1 File to 1 Table";
}

void RunNewImport(QWidget* parent, const TConvertTypeOptions& options) {
  QString detail;
  if (!options.SourceStoreType.empty())
    detail = "From: " + QString::fromStdString(options.SourceStoreType);
  ShowFrame(parent, WizardTitle(QString::fromStdString(options.ConvertType)), detail);
}

void RunSession(QWidget* parent, const QString& fileName) {
  const bool nTo1 = QFileInfo(fileName).suffix().compare("jin", Qt::CaseInsensitive) == 0;
  ShowFrame(parent, WizardTitle(nTo1 ? "JsonSetToTable" : "JsonToTable"), "Session: " + fileName);
}

}  // namespace lumbrix::ui

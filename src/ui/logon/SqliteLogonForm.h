#pragma once

#include "ui/logon/LogonFormBase.h"

class QLineEdit;

namespace lumbrix {
class TSqliteDBLogonOption;
}

namespace lumbrix::ui {

// The SQLite logon: the database file, picked with a file dialog; a missing file is created
// only after the user agreed to it.
class TSqliteLogonForm : public TLogonFormBase {
 public:
  TSqliteLogonForm() : TLogonFormBase("Sqlite") {}

  // The question asked before a missing database file is created.
  static QString CreateQuestion(const QString& fileName);

 protected:
  void BuildFields(QWidget& page, QFormLayout& form) override;
  bool ValidateInput() override;
  void LoadFromOption() override;
  void SaveToOption() override;
  QString HelpTopic() const override { return "logon-sqlite"; }

 private:
  TSqliteDBLogonOption& SqliteOption() const;
  void Browse();

  QLineEdit* FDatabase = nullptr;
  // The user agreed to create the missing file named in the field.
  bool FCreateAgreed = false;
};

}  // namespace lumbrix::ui

#pragma once

#include <QPointer>

#include <memory>
#include <string>
#include <vector>

#include "app/UserInterface.h"
#include "base/StrUtils.h"
#include "db/tablecreate/CreateTableCommand.h"

class QWidget;

namespace lumbrix::ui {

class TCreateTableForm;

// The "Create Table" dialog as the core's table-creation commands see it. The core may make
// it before the Qt application exists, so it only remembers what it is given until Prepare
// builds the window. The creator and the dictionary are not owned and must outlive the
// dialog's use; the window is owned. Main thread only.
class TCreateTableDlg : public TCreateTableDialog {
 public:
  TCreateTableDlg();
  ~TCreateTableDlg() override;

  // The object tree's "View Table Struct": shows the structure and creates nothing.
  void SetViewOnly(bool viewOnly) { FViewOnly = viewOnly; }
  // The window's parent when it is built; the active window when none is given.
  void SetParentWidget(QWidget* parent) { FParent = parent; }

  void SetDictionary(TDBDictionary* dictionary) override { FDictionary = dictionary; }
  void SetTableCreator(TTableCreator* creator) override { FCreator = creator; }
  void SetTableName(const std::string& name) override;
  void SetFieldTypes(const TNameValueList& fieldTypes) override;
  void SetTableInfo(const TTableInfo& info) override;
  void Prepare() override;
  bool ShowModal() override;
  std::string GetCreatedTableName() const override;

  // Null until Prepare.
  TCreateTableForm* Form() const;

 private:
  TDBDictionary* FDictionary = nullptr;
  TTableCreator* FCreator = nullptr;
  std::string FTableName;
  TNameValueList FFieldTypes;
  std::unique_ptr<TTableInfo> FTableInfo;  // set when the last setter was SetTableInfo
  bool FViewOnly = false;
  QPointer<QWidget> FParent;
  QPointer<TCreateTableForm> FForm;
};

// The "Create Table" dialog, for the core's table-creation commands to make by registered
// name.
void AppendCreateTableWindowClass(std::vector<TWindowClass>& classes);

}  // namespace lumbrix::ui

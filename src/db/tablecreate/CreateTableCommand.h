#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/RttiUtil.h"
#include "base/StrUtils.h"
#include "db/tablecreate/FieldTypeNameMap.h"

namespace lumbrix {

class TChildTableOptions;
class TDBDictionary;
class TDBObjectFactory;
class TSourceOptions;
class TTableCreator;
class TTableInfo;

// Proposes the column types of a new table from the source's field types.
class TTableCreateHelper {
 public:
  // fieldTypes: FieldName=field type name ("ftString"); kind: the database kind.
  void MapTypes(const TNameValueList& fieldTypes, const std::string& kind);
  bool HasMappedTypes() const { return !FMappedTypes.Empty(); }

  std::string FSchema;
  std::string FTableName;
  TNameValueList FMappedTypes;  // FieldName=database type
  std::vector<std::string> FFieldNames;

 private:
  TFieldTypeNameMap FTypeMap;
};

// The "Create Table" dialog as the command sees it; the user-interface library implements it
// and registers it under "UCreateTableDlg.TCreateTableDlg".
class TCreateTableDialog : public TObject {
 public:
  // None of these are owned.
  virtual void SetDictionary(TDBDictionary* dictionary) = 0;
  // The dialog takes the type names, field type modes and the Supports answers from it.
  virtual void SetTableCreator(TTableCreator* creator) = 0;
  virtual void SetTableName(const std::string& name) = 0;
  virtual void SetFieldTypes(const TNameValueList& fieldTypes) = 0;
  virtual void SetTableInfo(const TTableInfo& info) = 0;
  virtual void Prepare() = 0;
  // True when the table was created.
  virtual bool ShowModal() = 0;
  virtual std::string GetCreatedTableName() const = 0;
};

// Connects a table creator, a type proposal and the dialog. The creator, the helper and the
// dictionary are not owned; the dialog is.
class TCreateTableCommand {
 public:
  // Without a dialog the one registered by the user interface is made on first use.
  explicit TCreateTableCommand(std::unique_ptr<TCreateTableDialog> dialog = nullptr);
  ~TCreateTableCommand();

  void SetDictionary(TDBDictionary* dictionary) { FDictionary = dictionary; }
  void SetTableCreator(TTableCreator* creator);
  void SetCreateHelper(TTableCreateHelper* helper) { FCreateHelper = helper; }
  bool Execute();
  bool ExecuteWithTableInfo(const TTableInfo& info);
  std::string GetCreatedTableName() const;

  // FieldName=type handed to the dialog by the last Execute.
  const TNameValueList& FieldTypes() const { return FFieldTypes; }

 private:
  TCreateTableDialog& Dialog();
  void BuildFieldTypes();

  std::unique_ptr<TCreateTableDialog> FDialog;
  TNameValueList FFieldTypes;
  TTableCreator* FTableCreator = nullptr;
  TTableCreateHelper* FCreateHelper = nullptr;
  TDBDictionary* FDictionary = nullptr;
};

// The destination page's entry: a table for the session's source, in the chosen schema, on
// the destination factory (not owned).
class TDestTableCreator {
 public:
  explicit TDestTableCreator(TDBObjectFactory& factory,
                             std::unique_ptr<TCreateTableDialog> dialog = nullptr);
  ~TDestTableCreator();

  void SetSourceOptions(TSourceOptions* options) { FSourceOptions = options; }
  // Not owned; with array levels chosen the table is proposed as the parent of child tables.
  void SetChildTableOptions(const TChildTableOptions* options) { FChildOptions = options; }
  bool Execute();
  std::string GetCreatedTableName() const { return FCommand.GetCreatedTableName(); }
  TTableCreator& TableCreator() { return *FTableCreator; }

  std::string FSchema;

 private:
  void ProposeParentOfChildTables();

  std::string FKind;
  TSourceOptions* FSourceOptions = nullptr;
  const TChildTableOptions* FChildOptions = nullptr;
  TTableCreateHelper FHelper;
  std::unique_ptr<TTableCreator> FTableCreator;
  TCreateTableCommand FCommand;
};

// The main window's entry: an empty proposal on the given factory.
class TNewTableCreator {
 public:
  static bool Execute(TDBObjectFactory& factory,
                      std::unique_ptr<TCreateTableDialog> dialog = nullptr);
};

}  // namespace lumbrix

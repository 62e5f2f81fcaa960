#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;

namespace lumbrix::ui {

// "Options": the type new tables give their text columns ("Default Field Type"), kept in
// config.ini of the user's data folder.
class TLoadOptionDlg : public QDialog {
  Q_OBJECT
 public:
  explicit TLoadOptionDlg(QWidget* parent = nullptr);

  // The type names of the destination kind's table creator and its current default type.
  void SetFieldTypes(const QStringList& typeNames, const QString& current);
  // Fills the list from the table creator of a database kind ("DB2", "Sqlite").
  void LoadFromKind(const std::string& kind);
  QComboBox* FieldTypeBox() const { return FFieldType; }

  // Stores the chosen type and writes config.ini; called by OK.
  void SaveSettings();

 private:
  QComboBox* FFieldType = nullptr;
};

}  // namespace lumbrix::ui

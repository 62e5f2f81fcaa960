#pragma once

#include <QDialog>

#include <functional>

class QLineEdit;

namespace lumbrix::ui {

// "Configure DB2 CLI Driver": the folder the DB2 provider loads the CLI library from, kept
// with the recent DB2 servers.
class TConfigCliDlg : public QDialog {
  Q_OBJECT
 public:
  using TMessageSink = std::function<void(const QString& text)>;

  explicit TConfigCliDlg(QWidget* parent = nullptr);

  // Fills the folder with the stored one, shows the dialog modally; true on "OK".
  bool Execute();
  // "OK": refuses an empty folder, else stores it and closes with success.
  void OkClicked();
  QLineEdit& FolderEdit() const { return *FFolder; }
  void SetMessageSink(TMessageSink sink) { FShowMessage = std::move(sink); }

 private:
  void Browse();

  QLineEdit* FFolder = nullptr;
  TMessageSink FShowMessage;
};

}  // namespace lumbrix::ui

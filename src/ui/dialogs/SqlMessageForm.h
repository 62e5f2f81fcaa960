#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QsciScintilla;

namespace lumbrix::ui {

// "Sql Message": a statement and what became of it, red when it failed.
class TSqlMessageForm : public QDialog {
  Q_OBJECT

 public:
  explicit TSqlMessageForm(QWidget* parent = nullptr);

  void SetSql(const QString& text);
  void SetMessage(const QString& text, bool isError);

  QString Sql() const;
  QString Message() const;
  bool IsError() const { return FIsError; }

 private:
  QLabel* FMessage;
  QsciScintilla* FSql;
  QPushButton* FClose;
  bool FIsError = false;
};

}  // namespace lumbrix::ui

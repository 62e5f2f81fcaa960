#pragma once

#include <QString>
#include <QWidget>

namespace lumbrix {
class TDBObjectFactory;
}

namespace lumbrix::ui {

// An SQL window: an editor over one database connection, its statements run on request and
// their results shown below. Lives as a child window of the main window's MDI area.
class TSqlForm : public QWidget {
  Q_OBJECT
 public:
  explicit TSqlForm(QWidget* parent = nullptr);
  ~TSqlForm() override;

  // The factory whose connection the window runs on; not owned, must outlive the window.
  void SetDBObjectFactory(TDBObjectFactory* factory);
  // Loads an SQL file into the editor.
  void LoadSqlFile(const QString& fileName);
  // Puts the statement into the editor and runs it at once.
  void SetSqlAndRun(const QString& sql);

 private:
  TDBObjectFactory* FFactory = nullptr;
};

}  // namespace lumbrix::ui

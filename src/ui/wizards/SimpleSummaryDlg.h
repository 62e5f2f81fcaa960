#pragma once

#include <QString>

#include "ui/framework/SummaryDlg.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QSpinBox;
class QVBoxLayout;

namespace lumbrix {
class TConvertSession;
}

namespace lumbrix::ui {

class TFileNameEdit;

// The summary step: what the session reads and where it writes ("From : " / "To : "), what
// will happen to the target table, which rows are converted ("Convert Rows " All or Part,
// with the rows to skip), how many errors a run allows and the run's log file.
class TSimpleSummaryDlg : public TSummaryDlg {
  Q_OBJECT
 public:
  explicit TSimpleSummaryDlg(QWidget* parent = nullptr);

  void SetSession(TConvertSession* session) override;

  // "append to T", "empty T first, then append", "update T by key K", ... for a table
  // target; empty text for other targets.
  static QString TargetActionText(const TConvertSession& session);

  QPlainTextEdit* SummaryMemo() const { return FSummary; }
  QLabel* TargetActionLabel() const { return FTargetAction; }

 protected:
  // Where a derived page adds its controls, between the summary and the row choice.
  QVBoxLayout* MiddleLayout() const { return FMiddle; }

 private:
  QPlainTextEdit* FSummary = nullptr;
  QLabel* FTargetAction = nullptr;
  QVBoxLayout* FMiddle = nullptr;
};

}  // namespace lumbrix::ui

#pragma once

#include "ui/framework/WizardDlg.h"

namespace lumbrix::ui {

// The JSON source page: one JSON file, its node structure as a tree or its text, the records
// node and the sublevel, and a preview of the first rows. Its controls carry the names its
// package looks up; the page itself only lays them out.
class TOpenJsonDlg : public TWizardDlg {
  Q_OBJECT

 public:
  explicit TOpenJsonDlg(QWidget* parent = nullptr);

  // The file edit's dialog filter.
  static const char* const FileFilter;
};

}  // namespace lumbrix::ui

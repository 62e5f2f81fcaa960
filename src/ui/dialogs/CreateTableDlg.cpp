#include "ui/dialogs/CreateTableDlg.h"

namespace lumbrix::ui {

void AppendCreateTableWindowClass(std::vector<TWindowClass>&) {}

}  // namespace lumbrix::ui

#pragma once

class QWidget;

namespace lumbrix::ui {

// The about box: version and the licences of the libraries the program uses.
void ShowAboutDialog(QWidget* parent);

}  // namespace lumbrix::ui

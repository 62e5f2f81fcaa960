#pragma once

#include <QString>

class QWidget;

namespace lumbrix {
class TConvertTypeOptions;
}

namespace lumbrix::ui {

// Starts the import wizard that fits the options' convert type ("JsonToTable" for one file,
// "JsonSetToTable" for a folder) on a new import. Returns when the wizard has closed.
void RunNewImport(QWidget* parent, const TConvertTypeOptions& options);

// Opens a saved session file (.jif or .jin) in the wizard of its kind, on its summary page
// (or on the web-address page of a downloaded source). Returns when the wizard has closed.
// A file that cannot be loaded raises its error.
void RunSession(QWidget* parent, const QString& fileName);

}  // namespace lumbrix::ui

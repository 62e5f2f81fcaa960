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

// Opens a saved session file (.jif or .jin) in the wizard of its kind. Returns when the
// wizard has closed.
void RunSession(QWidget* parent, const QString& fileName);

// The title of the wizard for a convert type.
QString WizardTitle(const QString& convertType);

}  // namespace lumbrix::ui

#pragma once

#include <vector>

#include "app/UserInterface.h"

namespace lumbrix {
class TDBConvertApp;
}

namespace lumbrix::ui {

// The logon dialogs of every database kind, for the core to make by registered name
// (GetDBClassName(kind, "LogonForm") for "DB2" and "Sqlite").
void AppendLogonWindowClasses(std::vector<TWindowClass>& classes);

// Logs the destination database on through its logon dialog. When the user picks another
// kind in the dialog, the destination becomes that kind (TDBConvertApp::ReplaceDestDBType)
// and the new kind's dialog is shown in its place, until the user logs on or closes a
// dialog. The destination's factory may therefore be another object afterwards: read
// app.DestDBFactory() again. True when connected.
bool LogonDestViaDialog(TDBConvertApp& app);

}  // namespace lumbrix::ui

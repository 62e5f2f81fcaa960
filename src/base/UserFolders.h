#pragma once

#include <string>
#include <string_view>

// The per-user folders, after the XDG base-directory rules. An XDG variable that is unset,
// empty or not an absolute path is ignored, as the rules require.
namespace lumbrix {

// $HOME, or the user's entry in the password database when HOME is unset.
std::string GetHomeFolder();

// $XDG_CONFIG_HOME (default ~/.config), without a trailing "/"; not created here.
std::string GetConfigHome();

// $XDG_DATA_HOME/<name>/ (default ~/.local/share/<name>/), with the trailing "/"; the folder
// is created when missing. Failure raises ELumbrixError "Cannot create \"<folder>\"".
std::string GetAppDataFolder(std::string_view name);

// $XDG_CONFIG_HOME/<name>/ (default ~/.config/<name>/), with the trailing "/"; created when
// missing, failing as GetAppDataFolder does.
std::string GetConfigFolder(std::string_view name);

// The user's documents folder, without a trailing "/": $XDG_DOCUMENTS_DIR, else the
// XDG_DOCUMENTS_DIR line of $XDG_CONFIG_HOME/user-dirs.dirs, else ~/Documents. It is not
// created here.
std::string GetDocumentsFolder();

}  // namespace lumbrix

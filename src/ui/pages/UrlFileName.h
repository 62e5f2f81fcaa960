#pragma once

#include <string>
#include <string_view>

namespace lumbrix::ui {

// The local file that the web-address page proposes for an address: the address's last
// segment without its query and extension (or "a" when there is none), in `folder` (ending
// with "/"), with the source type's extension: the type in lower case, "xls" for "Excel".
// The name never holds a "/", so the file stays inside the folder whatever the address.
std::string ProposeSaveToFileName(std::string_view url, std::string_view sourceType,
                                  std::string_view folder);

}  // namespace lumbrix::ui

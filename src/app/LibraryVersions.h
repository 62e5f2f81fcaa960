#pragma once

#include <string>
#include <vector>

namespace lumbrix {

// One library the program is linked with: its name, its licence and the version the
// process loaded (empty when the library offers no way to ask).
struct TLibraryInfo {
  std::string Name;
  std::string Licence;
  std::string Version;
};

// The libraries of the core, asked at run time so the text names what is really loaded,
// not what the program was built against. The windows add their own (Qt, QScintilla).
std::vector<TLibraryInfo> CoreLibraries();

// One line per library, "Name Version (Licence)", for "--version" and the about box.
std::string FormatLibraryList(const std::vector<TLibraryInfo>& libraries);

}  // namespace lumbrix

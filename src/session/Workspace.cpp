/*
 * Reads and writes a workspace list, one path per line, in binary mode so that line ends are
 * handled here.
 */
#include "session/Workspace.h"

#include <cerrno>
#include <fstream>

#include "base/Errors.h"

namespace lumbrix {

std::vector<std::string> TWorkspace::ReadFileNames(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in)
    throw EInOutError("Can not open workspace file: " + fileName, errno);
  std::vector<std::string> names;
  std::string line;
  while (std::getline(in, line)) {
    // Binary mode keeps the CR of a CRLF line; stripping it gives the same names as an LF file.
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    names.push_back(line);
  }
  return names;
}

void TWorkspace::WriteFileNames(const std::string& fileName,
                                const std::vector<std::string>& names) {
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  for (const std::string& name : names)
    if (!name.empty())
      out << name << "\n";
  // The stream's state carries both a failed open and a failed write, so one check after flush
  // catches either.
  if (!out.flush())
    throw EInOutError("Can not write workspace file: " + fileName, errno);
}

}  // namespace lumbrix

#include "ui/pages/UrlFileName.h"

#include "base/StrUtils.h"

namespace lumbrix::ui {

namespace {

std::string_view AfterLast(std::string_view text, std::string_view delimiters) {
  const std::size_t at = text.find_last_of(delimiters);
  return at == std::string_view::npos ? text : text.substr(at + 1);
}

// The extension with its dot, as a file name's last "." starts it; empty without one.
std::string_view ExtensionOf(std::string_view fileName) {
  const std::size_t dot = fileName.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : fileName.substr(dot);
}

}  // namespace

std::string ProposeSaveToFileName(std::string_view url, std::string_view sourceType,
                                  std::string_view folder) {
  std::string_view segment = AfterLast(url, "/");
  if (const std::size_t query = segment.find('?'); query != std::string_view::npos)
    segment = segment.substr(0, query);
  std::string name = segment.empty() ? std::string("a") : std::string(segment);
  name = std::string(AfterLast(name, "/\\"));
  // The first occurrence of the extension goes, which need not be the last one.
  if (const std::string extension(ExtensionOf(name)); !extension.empty())
    name.erase(name.find(extension), extension.size());
  const std::string type = SameText(sourceType, "Excel") ? "xls" : LowerCase(sourceType);
  return std::string(folder) + name + "." + type;
}

}  // namespace lumbrix::ui

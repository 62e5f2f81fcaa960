/*
 * Shared file handling for readers of one source file. SetFileName checks that the file exists and
 * is not empty, takes its line count from the source caches unless it is compressed, and refreshes
 * the stored "FileName" value. ColumnName, ColumnValue and ColumnCount place that extra column
 * just after the real ones when it is enabled. The bad-row file name is built from the source
 * path, and LogFileInfo writes each file's details once, skipping files the debug helper has
 * already marked.
 */
#include "source/reader/FileReader.h"

#include <filesystem>
#include <system_error>

#include "base/Errors.h"
#include "base/Log.h"
#include "source/SourceCaches.h"
#include "source/text/ByteSource.h"
#include "source/text/TextFileUtils.h"

namespace lumbrix {

namespace {

constexpr std::string_view kFileNameColumn = "FileName";

// Position of the extension's dot in `path`, or npos when its last component has none.
std::size_t ExtensionDot(std::string_view path) {
  const std::size_t dot = path.find_last_of('.');
  const std::size_t slash = path.find_last_of('/');
  // A dot before the last slash belongs to a folder: in "data.v1/file" the dot at 4 comes before
  // the slash at 7, so the result is npos.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
    return std::string_view::npos;
  }
  return dot;
}

}  // namespace

void TFileReader::SetFileName(const std::string& fileName) {
  if (IsStandardInput(fileName)) {
    // Read once, front to back: nothing to check or count beforehand.
    FFileName = fileName;
    FLineCount = 0;
    UpdateFileNameValue();
    return;
  }
  std::error_code error;
  const std::filesystem::path path(fileName);
  // The error-code overload does not throw, so a failed check counts as a missing file; a folder's
  // name also raises "Can not find file".
  if (fileName.empty() || !std::filesystem::is_regular_file(path, error)) {
    throw ELumbrixError("Can not find file: " + fileName);
  }
  // When the size cannot be read, error is set and the empty check is passed over.
  if (std::filesystem::file_size(path, error) == 0 && !error) {
    throw ELumbrixError("The file is empty: " + fileName);
  }
  FFileName = fileName;
  // The lines of a compressed file are only logged: not worth a pass of decompression.
  FLineCount = 0;
  if (CountsLines() && !IsCompressedFile(fileName)) {
    FLineCount = TSourceCaches::Process().LineCounts().GetCount(FFileName);
  }
  UpdateFileNameValue();
}

void TFileReader::SetFileNameWithoutExt(bool value) {
  FFileNameWithoutExt = value;
  UpdateFileNameValue();
}

void TFileReader::UpdateFileNameValue() {
  // Recomputed whenever the name or the without-extension flag changes, so ColumnValue can return
  // a view of a stored string rather than of a temporary.
  FFileNameValue = FFileNameWithoutExt ? lumbrix::FileNameWithoutExt(FFileName)
                                       : std::filesystem::path(FFileName).filename().string();
}

void TFileReader::LogFileInfo() {
  if (TDebugHelper::IsMarked(FFileName)) {
    return;
  }
  TLogger& log = TLog::GetLogger("Global");
  if (IsStandardInput(FFileName)) {
    log.Debug("Standard input, read once as one JSON record per line");
    TDebugHelper::Mark(FFileName);
    return;
  }
  log.Debug(FFileName);
  log.Debug(FileSizeText(FFileName));
  if (CountsLines()) {
    log.Debug(std::to_string(FLineCount) + " lines");
  }
  if (LogsFileContent()) {
    log.Debug(FileExcerpt(FFileName, FLineCount));
  }
  TDebugHelper::Mark(FFileName);
}

int TFileReader::ColumnCount() {
  return RealColumnCount() + (FAddFileNameColumn ? 1 : 0);
}

std::string_view TFileReader::ColumnName(int index) {
  // The extra column sits at the index just past the real ones: with 3 real columns, index 3 is
  // "FileName".
  if (FAddFileNameColumn && index == RealColumnCount()) {
    return kFileNameColumn;
  }
  return FColumnNames.at(static_cast<std::size_t>(index));
}

std::string_view TFileReader::ColumnValue(int index) {
  if (FAddFileNameColumn && index == RealColumnCount()) {
    return FFileNameValue;
  }
  return ColumnValueNoFileName(index);
}

std::string TFileReader::GetDescription() {
  return "From File: " + FFileName;
}

std::string TFileReader::GetBadFileName() {
  if (IsStandardInput(FFileName)) {
    return "stdin_bad.txt";  // in the working folder
  }
  const std::size_t dot = ExtensionDot(FFileName);
  const std::string_view path(FFileName);
  // "/in/a.xlsx" gives the stem "/in/a" and "/in/a_bad.csv"; "/in/a.json" gives "/in/a_bad.txt";
  // "/in/a", with no extension, also gives "/in/a_bad.txt".
  const std::string_view extension = dot == std::string_view::npos ? "" : path.substr(dot);
  const std::string_view stem = dot == std::string_view::npos ? path : path.substr(0, dot);
  const bool sheetOrText = extension == ".txt" || extension == ".xls" || extension == ".xlsx";
  return std::string(stem) + "_bad" + (sheetOrText ? ".csv" : ".txt");
}

}  // namespace lumbrix

#include "session/BadFileCreator.h"

#include <algorithm>
#include <exception>
#include <filesystem>

#include "base/Errors.h"
#include "base/Log.h"
#include "base/UserFolders.h"
#include "source/reader/DataReader.h"

namespace lumbrix {

namespace fs = std::filesystem;

namespace {

// A bad row that is not kept is a lost row, so these failures are errors, not traces.
std::string LogError(std::string text) {
  TLog::GetLogger("Global").Error(text);
  return text;
}

}  // namespace

TBadFileCreator::TBadFileCreator() : FWriter(std::make_unique<TTxtWriter>()) {
  FWriter->SetEncoding("UTF-8 + BOM");
}

TBadFileCreator::~TBadFileCreator() = default;

void TBadFileCreator::SetReader(TDataReader* reader) {
  FReader = reader;
  FTargetFileName = reader->GetBadFileName();
  FFileName = FTargetFileName;
  FColumnCount = reader->ColumnCount();
  std::vector<std::string> names;
  names.reserve(static_cast<std::size_t>(FColumnCount));
  for (int i = 0; i < FColumnCount; ++i)
    names.emplace_back(reader->ColumnName(i));
  FWriter->SetSeparator(",");
  FWriter->SetQuote('"');
  FWriter->SetWithHeader(reader->GetHasColumnNames());
  FWriter->SetFieldNames(std::move(names));
}

void TBadFileCreator::StartCreate() {
  FHasRows = false;
  FCreateFailed = false;
  FCreateError.clear();
  FLostRowCount = 0;
  FLostRowsError.clear();
  FFileName = FTargetFileName;
}

void TBadFileCreator::NoteLostRow(const std::string& error) {
  if (FLostRowCount++ == 0)
    FLostRowsError = error;
}

void TBadFileCreator::CreateWriter() {
  // The name comes from the source file's: a "#" in it is no date placeholder, and the
  // file written must be the one the messages name.
  FWriter->SetLiteralFileName(FFileName);
  try {
    FWriter->Open();
  } catch (const std::exception& besideSource) {
    DiscardUnfinishedFile();
    const fs::path fallback =
        fs::path(GetDocumentsFolder()) / "Lumbrix" / fs::path(FFileName).filename();
    FWriter->SetLiteralFileName(fallback.string());
    try {
      FWriter->Open();  // creates the folder when missing
    } catch (const std::exception& inDocuments) {
      DiscardUnfinishedFile();
      // Both places are named: the user has to free one of them.
      throw ELumbrixError(std::string(besideSource.what()) + "; " + inDocuments.what());
    }
    FFileName = FWriter->FileName();
  }
}

void TBadFileCreator::DiscardUnfinishedFile() {
  // Open created the file but could not write its start (a full disk): an empty file would
  // only suggest that there is nothing in it to look at.
  if (!FWriter->IsOpen())
    return;
  try {
    FWriter->Close();
  } catch (const std::exception&) {
    // The file is removed next; what its close says does not matter any more.
  }
  std::error_code ignored;
  if (fs::is_regular_file(fs::symlink_status(FWriter->FileName(), ignored)))
    fs::remove(FWriter->FileName(), ignored);
}

bool TBadFileCreator::EnsureCreated() {
  if (FCreated)
    return true;
  if (FCreateFailed)
    return false;
  if (FFileName.empty()) {  // no reader was set for this item
    FCreateFailed = true;
    FCreateError = LogError("Create bad file error: no file name");
    return false;
  }
  FHasRows = false;
  try {
    CreateWriter();
    FCreated = true;
  } catch (const std::exception& e) {
    FCreateFailed = true;
    FCreateError = LogError(std::string("Create bad file error: ") + e.what());
  }
  return FCreated;
}

template <class TGetValue>
void TBadFileCreator::WriteRow(int count, TGetValue getValue) {
  if (!EnsureCreated()) {
    NoteLostRow(FCreateError);
    return;
  }
  try {
    FWriter->BeginRow();
    for (int i = 0; i < count; ++i)
      FWriter->SetValue(i, getValue(i));
    FWriter->WriteRow();
    FHasRows = true;
  } catch (const std::exception& e) {
    // A full disk fails every further row the same way: one Error line tells it.
    std::string text = std::string("Write bad file error: ") + e.what();
    NoteLostRow(FLostRowCount == 0 ? LogError(std::move(text)) : text);
  }
}

void TBadFileCreator::AddBadRow() {
  if (!FReader)
    return;
  WriteRow(FColumnCount, [this](int i) { return FReader->ColumnValue(i); });
}

void TBadFileCreator::AddBadRow(const std::vector<std::string>& values) {
  const int count = std::max(FColumnCount, static_cast<int>(values.size()));
  WriteRow(count, [&values](int i) {
    return i < static_cast<int>(values.size()) ? std::string_view(values[i]) : std::string_view();
  });
}

void TBadFileCreator::EndCreate() {
  if (FCreated) {
    FCreated = false;
    try {
      FWriter->Close();
    } catch (const std::exception& e) {
      LogError(std::string("Close bad file error: ") + e.what());
    }
  }
  // Only a file is removed: a folder, link or device of that name is not ours to delete.
  std::error_code ignored;
  if (!FHasRows && !FFileName.empty() &&
      fs::is_regular_file(fs::symlink_status(FFileName, ignored)))
    fs::remove(FFileName, ignored);
}

}  // namespace lumbrix

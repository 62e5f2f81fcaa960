#include "session/BadFileCreator.h"

#include <algorithm>
#include <exception>
#include <filesystem>

#include "app/Log.h"
#include "app/UserFolders.h"
#include "source/reader/DataReader.h"

namespace lumbrix {

namespace fs = std::filesystem;

namespace {

void LogDebug(std::string_view prefix, const std::exception& e) {
  TLog::GetLogger("Global").Debug(std::string(prefix) + e.what());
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
  FFileName = FTargetFileName;
}

void TBadFileCreator::CreateWriter() {
  FWriter->SetFileName(FFileName);
  try {
    FWriter->Open();
  } catch (const std::exception&) {
    const fs::path fallback =
        fs::path(GetDocumentsFolder()) / "Lumbrix" / fs::path(FFileName).filename();
    FWriter->SetFileName(fallback.string());
    FWriter->Open();  // creates the folder when missing
    FFileName = FWriter->FileName();
  }
}

bool TBadFileCreator::EnsureCreated() {
  if (FCreated)
    return true;
  if (FCreateFailed)
    return false;
  if (FFileName.empty()) {  // no reader was set for this item
    FCreateFailed = true;
    TLog::GetLogger("Global").Debug("Create bad file error: no file name");
    return false;
  }
  FHasRows = false;
  try {
    CreateWriter();
    FCreated = true;
  } catch (const std::exception& e) {
    FCreateFailed = true;
    LogDebug("Create bad file error: ", e);
  }
  return FCreated;
}

template <class TGetValue>
void TBadFileCreator::WriteRow(int count, TGetValue getValue) {
  if (!EnsureCreated())
    return;
  try {
    FWriter->BeginRow();
    for (int i = 0; i < count; ++i)
      FWriter->SetValue(i, getValue(i));
    FWriter->WriteRow();
    FHasRows = true;
  } catch (const std::exception& e) {
    LogDebug("Write bad file error: ", e);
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
      LogDebug("Close bad file error: ", e);
    }
  }
  if (!FHasRows && !FFileName.empty()) {
    std::error_code ignored;
    fs::remove(FFileName, ignored);
  }
}

}  // namespace lumbrix

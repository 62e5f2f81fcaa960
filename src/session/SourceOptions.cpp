/*
 * Loads and saves a source's column selection and, for file sources, its file path and optional
 * URL. PrepareConvert drives a run's setup. It reads the column names and some sample rows through
 * the data reader, checks the selection against them, and falls back to all columns minus a
 * left-out list. It then hands the selection to the table structure and the reader. Selections are
 * kept as two aligned lists, zero-based indices as text and the matching column names; names, when
 * present, take precedence over indices when the filtered reader is made. File sources may
 * download their file while loading.
 */
#include "session/SourceOptions.h"

#include <algorithm>
#include <filesystem>

#include "base/Errors.h"
#include "base/Log.h"
#include "base/ProgressMonitor.h"
#include "base/RunContext.h"
#include "base/SettingsStore.h"
#include "base/StrUtils.h"
#include "source/download/FileDownloader.h"
#include "source/parsers/ConvertError.h"
#include "source/reader/FileReader.h"

namespace lumbrix {

namespace {

// The download limit in megabytes, from the per-user value "MaxDownloadMB" of the program's
// settings key (0 for none); the downloader's default when it is not set.
std::int64_t MaxDownloadBytes() {
  try {
    TSettingsStore store;
    // With the value present, megabytes are shifted into bytes (5 gives 5242880), and a negative
    // value counts as 0.
    if (store.OpenKey("Software\\Corvane\\Lumbrix", false) && store.ValueExists("MaxDownloadMB"))
      return std::int64_t(std::max(0, store.ReadInteger("MaxDownloadMB"))) << 20;
  } catch (const std::exception& e) {
    // A settings store that fails only logs; the downloader default is then used.
    TLog::GetLogger("Global").Debug(std::string("MaxDownloadMB: ") + e.what());
  }
  return TFileDownloader::kDefaultMaxBytes;
}

int StrToIntOrRaise(const std::string& text) {
  const std::optional<std::int64_t> value = TryStrToInt64(text);
  // Values outside the int range raise like text that is no number, e.g. "3000000000".
  if (!value || *value < INT32_MIN || *value > INT32_MAX)
    throw EConvertError("'" + text + "' is not a valid integer value");
  return static_cast<int>(*value);
}

std::string JoinLines(const std::vector<std::string>& lines) {
  return JoinStrings(lines, "\r\n");
}

// Closes the reader however the structure read ends.
class TReaderCloser {
 public:
  explicit TReaderCloser(TDataReader& reader) : FReader(reader) {}
  // Errors from Close are dropped so they cannot replace an error already leaving the read.
  ~TReaderCloser() {
    try {
      FReader.Close();
    } catch (...) {  // NOLINT(bugprone-empty-catch): the read's own error matters more
    }
  }
  TReaderCloser(const TReaderCloser&) = delete;
  TReaderCloser& operator=(const TReaderCloser&) = delete;

 private:
  TDataReader& FReader;
};

}  // namespace

// ---------------------------------------------------------------------------------------
// TSourceOptions

TSourceOptions::TSourceOptions() {
  CreateTableStruct();
}

TSourceOptions::~TSourceOptions() = default;

void TSourceOptions::CreateTableStruct() {
  FTableStruct = std::make_unique<TTableStruct>();
}

void TSourceOptions::SaveToIni(TIniFile& ini, const std::string& section) {
  std::vector<std::string> oneBased;
  oneBased.reserve(FSelectedColumns.size());
  // Indices are zero-based in memory and one-based in the file: "0" is written as "1".
  for (const std::string& index : FSelectedColumns)
    oneBased.push_back(std::to_string(StrToIntOrRaise(index) + 1));
  ini.WriteString(section, "Columns", JoinIniList(oneBased));
  ini.WriteString(section, "SelectedColumnNames", JoinIniList(FSelectedColumnNames));
  ini.WriteBool(section, "MapColumns", MapColumns);
}

void TSourceOptions::LoadFromIni(const TIniFile& ini, const std::string& section) {
  MapColumns = ini.ReadBool(section, "MapColumns", false);
  std::vector<std::string> columns;
  // Only a present list replaces the selection; the file's "1" becomes "0" in memory.
  if (ReadIniList(ini, section, "Columns", columns)) {
    for (std::string& entry : columns)
      entry = std::to_string(StrToIntOrRaise(entry) - 1);
    FSelectedColumns = std::move(columns);
  }
  ReadIniList(ini, section, "SelectedColumnNames", FSelectedColumnNames);
}

bool TSourceOptions::SameAs(const TDataConvertModel& other) const {
  const auto* o = dynamic_cast<const TSourceOptions*>(&other);
  // The typeid check makes options of a subclass differ from those of its base even with equal
  // fields.
  return o && typeid(*o) == typeid(*this) && FSelectedColumns == o->FSelectedColumns &&
         FSelectedColumnNames == o->FSelectedColumnNames && MapColumns == o->MapColumns;
}

void TSourceOptions::GetDescription(std::string& text) const {
  TDataConvertModel::GetDescription(text);
  std::string name;
  GetSourceName(name);
  text += "\r\nSource:" + name;
}

TDataReader* TSourceOptions::GetDataReader() {
  // The reader is returned as is unless the selection differs from the source columns.
  if (!NeedsColumnFilter())
    return FDataReader.get();
  // Names are mapped to current indices first, so a reordered source still feeds the right
  // columns.
  ResolveSelectedNames();
  return FColumnAdapter.GetReader(FDataReader.get(), FSelectedColumns);
}

void TSourceOptions::ApplySelectionToTableStruct() {
  FTableStruct->SetFieldNames(FSelectedColumnNames);
}

void TSourceOptions::ValidateSelection() {
  // Needs the column count, so it only means something after ReadStructure.
  const int count = GetSourceColumnCount();
  for (const std::string& entry : FSelectedColumns)
    if (StrToIntOrRaise(entry) >= count) {
      // One out-of-range index drops the whole selection, not just that entry.
      FSelectedColumns.clear();
      return;
    }
}

int TSourceOptions::IndexOfSourceColumn(std::string_view name) const {
  for (std::size_t i = 0; i < FSourceColumns.size(); ++i)
    if (SameText(FSourceColumns[i], name))
      return static_cast<int>(i);
  return -1;
}

void TSourceOptions::PrepareConvert(const std::function<std::vector<std::string>()>& leftOut) {
  BeforePrepareConvert();
  // Structure first: validation and SelectAll both depend on the column names just read.
  ReadStructure();
  ValidateSelection();
  if (GetSelectedColumnCount() == 0) {
    SelectAll();
    // The left-out list is fetched only when the selection was empty and every column was just
    // selected.
    if (leftOut)
      LeaveOut(leftOut());
  }
  // Runs in every case, so the table structure gets the final selected names before the reader is
  // configured.
  ApplySelectionToTableStruct();
  ConfigureDataReader();
}

void TSourceOptions::ReadStructure() {
  ClearStructure();
  PrepareReaderForStructure();
  TDataReader& reader = *FDataReader;
  reader.OpenFirst(kSampleRowCount);
  // Made after OpenFirst succeeds, so a failed open is not closed and any later exit closes the
  // reader.
  TReaderCloser closer(reader);
  const std::int64_t rows = reader.RowCount();
  const int columns = reader.ColumnCount();
  FSourceColumns.reserve(columns);
  for (int c = 0; c < columns; ++c)
    FSourceColumns.emplace_back(reader.ColumnName(c));
  // Each pass counts toward this limit, so a record skipped for a parse error is not replaced by a
  // later one.
  const std::int64_t samples = std::min<std::int64_t>(rows, kSampleRowCount);
  for (std::int64_t r = 0; r < samples; ++r) {
    if (r > 0) {
      try {
        reader.Next();
      } catch (const ERecordReadError&) {
        // A record that does not parse is no sample; the run reports it as a row error.
        continue;
      }
      // Standard input may end before the samples do: its row count was not known.
      if (!reader.HasNext())
        break;
    }
    // The first sample row is the one OpenFirst leaves current, hence no Next for r = 0.
    std::vector<std::string>& row = FSampleRows.emplace_back();
    row.reserve(columns);
    for (int c = 0; c < columns; ++c)
      row.emplace_back(reader.ColumnValue(c));
  }
}

void TSourceOptions::ClearStructure() {
  FSourceColumns.clear();
  FSampleRows.clear();
  FTableStruct->Clear();
}

void TSourceOptions::SelectAll() {
  FSelectedColumns.clear();
  // Three source columns give "0", "1", "2", with their names in the same order.
  for (int i = 0; i < GetSourceColumnCount(); ++i)
    FSelectedColumns.push_back(std::to_string(i));
  FSelectedColumnNames = FSourceColumns;
}

void TSourceOptions::LeaveOut(const std::vector<std::string>& names) {
  if (names.empty())
    return;
  std::vector<std::string> columns;
  std::vector<std::string> kept;
  for (std::size_t i = 0; i < FSelectedColumnNames.size(); ++i) {
    // Exact name comparison; both lists are filtered together so entry i of each still describes
    // the same column.
    if (std::find(names.begin(), names.end(), FSelectedColumnNames[i]) != names.end())
      continue;
    columns.push_back(FSelectedColumns[i]);
    kept.push_back(FSelectedColumnNames[i]);
  }
  FSelectedColumns = std::move(columns);
  FSelectedColumnNames = std::move(kept);
}

void TSourceOptions::ResolveSelectedNames() {
  if (FSelectedColumnNames.empty())
    return;
  FSelectedColumns.clear();
  // A name missing from the source gives "-1", which GetSelectedSourceNames later skips.
  for (const std::string& name : FSelectedColumnNames)
    FSelectedColumns.push_back(std::to_string(IndexOfSourceColumn(name)));
}

bool TSourceOptions::NeedsColumnFilter() const {
  // The lists are joined with CR LF and trimmed, so order matters: selecting a,c or c,b,a from
  // a,b,c both need the filter.
  if (CompareSelectionByNames() && !FSelectedColumnNames.empty())
    return Trim(JoinLines(FSelectedColumnNames)) != Trim(JoinLines(FSourceColumns));
  // Otherwise only the number of selected entries is compared with the number of source columns.
  return FSelectedColumns.size() != FSourceColumns.size();
}

int TSourceOptions::IndexOfSelected(int index) const {
  // Matches by text, so an entry must be in the plain decimal form std::to_string writes.
  const std::string text = std::to_string(index);
  for (std::size_t i = 0; i < FSelectedColumns.size(); ++i)
    if (FSelectedColumns[i] == text)
      return static_cast<int>(i);
  return -1;
}

void TSourceOptions::ClearSelectionIfUnmapped() {
  // A mapped selection survives; an unmapped one is cleared.
  if (!MapColumns)
    ClearSelection();
}

void TSourceOptions::ClearSelection() {
  FSelectedColumns.clear();
  FSelectedColumnNames.clear();
}

void TSourceOptions::AddSelected(int index, const std::string& name) {
  FSelectedColumns.push_back(std::to_string(index));
  FSelectedColumnNames.push_back(name);
}

std::vector<std::string> TSourceOptions::GetSelectedSourceNames() const {
  std::vector<std::string> names;
  names.reserve(FSelectedColumns.size());
  for (const std::string& entry : FSelectedColumns) {
    const std::optional<std::int64_t> index = TryStrToInt64(entry);
    // Entries that do not parse or fall outside the column range, such as "-1", are skipped rather
    // than raised.
    if (index && *index >= 0 && *index < GetSourceColumnCount())
      names.push_back(FSourceColumns[static_cast<std::size_t>(*index)]);
  }
  return names;
}

// ---------------------------------------------------------------------------------------
// TFileSourceOptions

void TFileSourceOptions::SaveToIni(TIniFile& ini, const std::string& section) {
  TSourceOptions::SaveToIni(ini, section);
  // The base saves the column selection first; the path goes through the stored-path helper.
  ini.WriteString(section, "SourceFile", FStoredSourceFile.ToStore(ini, SourceFile));
  ini.WriteString(section, "SourceUrl", SourceUrl);
}

void TFileSourceOptions::LoadFromIni(const TIniFile& ini, const std::string& section) {
  TSourceOptions::LoadFromIni(ini, section);
  SetSourceFile(
      FStoredSourceFile.Load(ini, ReadIniStringFallback(ini, section, "SourceFile", "DataFile")));
  SourceUrl = ini.ReadString(section, "SourceUrl", "");
  // Loading may therefore reach the network and raise.
  DownloadIfNeeded();
}

void TFileSourceOptions::DownloadIfNeeded() {
  if (SourceUrl.empty())
    return;
  const bool commandLine = RunContext().IsCommandLineMode();
  std::error_code ec;
  // The command line downloads every time; the interactive run only when the file is missing.
  if (!commandLine && std::filesystem::exists(SourceFile, ec))
    return;
  TLogger& log = TLog::GetLogger("cmdline");
  log.Info("Start download");
  log.Info("From " + SourceUrl);
  log.Info("To " + SourceFile);
  std::string failure;
  try {
    TMockProgressMonitor monitor;
    TFileDownloader downloader;
    downloader.SetMonitor(&monitor);
    downloader.SetMaxBytes(MaxDownloadBytes());
    downloader.Download(SourceUrl, SourceFile);
    if (!downloader.KeptFileName().empty())
      log.Info("The file that stood at " + SourceFile + " was kept as " +
               downloader.KeptFileName());
  } catch (const std::exception& e) {
    // Collected instead of rethrown so "End download" is always logged before the error is raised.
    failure = e.what();
  }
  log.Info("End download");
  if (!failure.empty())
    throw ELumbrixError("Download exception: " + failure);
}

bool TFileSourceOptions::SameAs(const TDataConvertModel& other) const {
  const auto* o = SameClassAs(*this, other);
  if (!o)
    return false;
  // Only a 1-to-1 source compares its source, and a set URL is compared instead of the file.
  if (SetType == "SetType1To1") {
    const bool sameSource =
        SourceUrl.empty() ? SourceFile == o->SourceFile : SourceUrl == o->SourceUrl;
    if (!sameSource)
      return false;
  }
  return TSourceOptions::SameAs(other);
}

void TFileSourceOptions::ValidateSelection() {
  // A selection by names is resolved later, so indices are not checked here.
  if (!FSelectedColumnNames.empty())
    return;
  const int count = GetSourceColumnCount();
  for (const std::string& entry : FSelectedColumns) {
    const int index = StrToIntOrRaise(entry);
    // Raises instead of clearing; for index 4 with 3 columns the message names column 5 and 3
    // columns.
    if (index >= count)
      throw ELumbrixError("Selected column " + std::to_string(index + 1) +
                          " does not exist: the source has " + std::to_string(count) + " columns.");
  }
}

void TFileSourceOptions::ConfigureDataReader() {
  // Other reader kinds keep their own settings.
  if (auto* reader = dynamic_cast<TFileReader*>(FDataReader.get())) {
    reader->SetAddFileNameColumn(AddFileNameColumn);
    reader->SetFileNameWithoutExt(FileNameWithoutExt);
  }
}

void TFileSourceOptions::SelectAllForTable() {
  SelectAll();
  FTableStruct->SetFieldNames(GetSelectedSourceNames());
  // Field types are guessed from the sample rows ReadStructure collected.
  FTableStruct->ReadSourceSampleForFieldTypes(FSampleRows);
}

void TFileSourceOptions::GetSourceName(std::string& text) const {
  text = SourceUrl.empty() ? SourceFile : SourceUrl;
}

void TFileSourceOptions::GetItemName(std::string& text) const {
  std::string file;
  GetSourceFile(file);
  text = std::filesystem::path(file).filename().string();
}

void TFileSourceOptions::SetSourceByKind(std::string_view kind, const std::string& value) {
  // Only "url" is set; other kinds are ignored.
  if (SameText(kind, "url"))
    SourceUrl = value;
}

void TFileSourceOptions::GetSourceByKind(std::string_view kind, std::string& text) const {
  // Any other kind leaves text unchanged.
  if (SameText(kind, "url"))
    text = SourceUrl;
  else if (SameText(kind, "datafile"))
    text = SourceFile;
}

void TFileSourceOptions::SetSourceFile(const std::string& fileName) {
  SourceFile = fileName;
  // Only the final extension goes: "orders.json_old.json" is titled "orders.json_old",
  // where dropping the first ".json" found would give "orders_old.json".
  FSourceTitle = std::filesystem::path(fileName).stem().string();
  // The default destination name follows the title each time the file changes.
  FDefaultDestName = FSourceTitle;
}

}  // namespace lumbrix

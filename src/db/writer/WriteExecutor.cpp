#include "db/writer/WriteExecutor.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <sstream>

#include "base/DBKindNames.h"
#include "base/Errors.h"
#include "base/Log.h"
#include "base/RttiUtil.h"
#include "base/StrUtils.h"
#include "base/Utf8.h"
#include "db/access/DBConnection.h"
#include "db/access/DBParam.h"
#include "db/access/DBQuery.h"
#include "db/dictionary/DBHelper.h"
#include "db/sql/SqlCreator.h"
#include "source/parsers/ConvertError.h"

namespace lumbrix {

namespace {

const int kDateLogRecords = 20;

bool IsNoNumber(std::string_view trimmed) {
  return trimmed.empty() || trimmed == "-" || trimmed == "--" ||
         (trimmed.size() == 3 && SameText(trimmed, "N/A"));
}

// The platform's boolean reading of "true"/"false" in any case; any other text goes through
// the number notations ("yes", "1", "0"), and a text none of them reads is refused: "maybe"
// is no "false".
std::optional<bool> ReadBoolean(std::string_view value) {
  const std::string_view t = TrimView(value);
  if (SameText(t, "true"))
    return true;
  if (SameText(t, "false"))
    return false;
  return std::nullopt;
}

// A plain decimal text ("-12.50") as a 64-bit integer when it is a whole number in range.
std::optional<std::int64_t> WholeNumber(std::string_view plain) {
  std::int64_t n = 0;
  const char* last = plain.data() + plain.size();
  const auto [end, error] = std::from_chars(plain.data(), last, n);
  if (error != std::errc())
    return std::nullopt;
  if (end != last) {
    // "12.000" is twelve; "12.5" is no integer.
    if (*end != '.' ||
        std::string_view(end + 1, last - end - 1).find_first_not_of('0') != std::string_view::npos)
      return std::nullopt;
  }
  return n;
}

bool IsTextOption(const TNameValueList& options, std::string_view name) {
  const std::string value = Trim(options.Value(name));
  return SameText(value, "true") || (TryStrToInt64(value).value_or(0) != 0);
}

}  // namespace

TDBWriteExecutor::~TDBWriteExecutor() = default;

TOneByOneExecutor::TOneByOneExecutor() = default;
TOneByOneExecutor::~TOneByOneExecutor() = default;

void TOneByOneExecutor::SetDataSet(TDBQuery* query) {
  TDBWriteExecutor::SetDataSet(query);
  FDBHelper = TRttiUtil::CreateAs<TDBHelper>(
      GetDBClassName(query->Connection()->ProviderName(), "DBHelper"));
}

const std::string& TOneByOneExecutor::StatementText() const {
  return FDataSet->SQL();
}

void TOneByOneExecutor::Prepare() {
  TDBConnection& connection = *FDataSet->Connection();
  FDateLog.clear();
  FProviderName = LowerCase(connection.ProviderName());
  FCommitCount = FDBHelper->GetCommitCount();
  FUncommitted = 0;
  FUseUnicode = IsTextOption(connection.SpecificOptions(), "UseUnicode");
  if (FOwnsTransaction && FDBHelper->UsesTransactions() && connection.InTransaction())
    connection.Rollback();
  if (FDataSet->Prepared())
    FDataSet->Unprepare();
  FDataSet->SetSQL(FSqlCreator->GetWriteSql());
  try {
    if (!FSqlCreator->HasLobFields())
      FDataSet->Prepare();
    if (FOwnsTransaction && FDBHelper->UsesTransactions())
      connection.StartTransaction();
    const std::size_t count = FFieldNames->size();
    FParams.assign(count, nullptr);
    FFieldTypes.assign(count, ftUnknown);
    for (std::size_t i = 0; i < count; ++i) {
      FParams[i] = &FDataSet->ParamByName(FSqlCreator->GetParamName(static_cast<int>(i)));
      FFieldTypes[i] = FSqlCreator->GetFieldType(static_cast<int>(i));
    }
  } catch (const std::exception& e) {
    throw ELumbrixError(StatementText() + "\r\n" + e.what());
  }
}

void TOneByOneExecutor::Finish() {
  TDBConnection& connection = *FDataSet->Connection();
  if (FOwnsTransaction && FDBHelper->UsesTransactions())
    connection.Commit();
  FUncommitted = 0;
  if (!FSqlCreator->HasLobFields())
    FDataSet->Unprepare();
  FDateLog.clear();
}

void TOneByOneExecutor::RollbackUncommitted() {
  FUncommitted = 0;
  if (!FOwnsTransaction || !FDBHelper->UsesTransactions())
    return;
  TDBConnection& connection = *FDataSet->Connection();
  try {
    connection.Rollback();
    connection.StartTransaction();
  } catch (const std::exception& e) {
    // Expected when the connection is gone: the server has dropped the transaction already,
    // and the next statement or commit reports the loss.
    TLog::GetLogger("Global").Debug(std::string("TOneByOneExecutor.RollbackUncommitted: ") +
                                    e.what());
  }
}

void TOneByOneExecutor::Execute(int recordIndex) {
  FCurrentRecord = recordIndex;
  try {
    FDataSet->Execute();
    if (FOwnsTransaction && FDBHelper->UsesTransactions()) {
      // The record that ends a batch is not counted as uncommitted: when its commit fails it
      // raises, and the converter does not count it as written either.
      if ((recordIndex + 1) % FCommitCount == 0) {
        TDBConnection& connection = *FDataSet->Connection();
        CommitBatch(connection);
        FUncommitted = 0;
        connection.StartTransaction();
      } else {
        ++FUncommitted;
      }
    }
  } catch (const std::exception& e) {
    if (FCurrentRecord <= kDateLogRecords && !FDateLog.empty()) {
      TLog::GetLogger("Global").Error("In TUniDBWriter.Write, All Date: " + FDateLog);
      FDateLog.clear();
    }
    if (const auto* db = dynamic_cast<const EDBError*>(&e)) {
      EDBError error(StatementText() + "\r\n" + e.what(), db->SqlState(), db->NativeError());
      if (db->TransactionEnded())
        error.SetTransactionEnded();
      throw error;
    }
    throw ELumbrixError(StatementText() + "\r\n" + e.what());
  }
  FDateLog.clear();
}

// A commit the server refuses (a deferred constraint, a full log) ends the transaction with
// a rollback whatever its state says: the batch's records are gone, which the converter must
// know instead of taking the failure for one bad record.
void TOneByOneExecutor::CommitBatch(TDBConnection& connection) {
  try {
    connection.Commit();
  } catch (const EDBError& e) {
    EDBError error(e.what(), e.SqlState(), e.NativeError());
    error.SetTransactionEnded();
    throw error;
  } catch (const std::exception& e) {
    EDBError error(e.what());
    error.SetTransactionEnded();
    throw error;
  }
}

void TOneByOneExecutor::SetValue(int recordIndex, int fieldIndex, std::string_view value) {
  try {
    ConvertValue(recordIndex, fieldIndex, value);
  } catch (const std::exception& e) {
    throw ELumbrixError("TOneByOneExecutor.SetValue " +
                        (*FFieldNames)[static_cast<std::size_t>(fieldIndex)] + "\r\n" + e.what());
  }
}

void TOneByOneExecutor::SetTypedNull(TDBParam& p, TFieldType type) {
  p.Clear();
  p.SetDataType(type);
}

void TOneByOneExecutor::SetLargeObject(TDBParam& p, TFieldType type, std::string_view value) {
  if (IsTextLargeObjectType(type) && FUseUnicode) {
    p.SetParamType(TParamType::ptInput);
    std::string units;
    AppendUtf8AsUtf16Bytes(value, false, units);
    std::istringstream stream(units);
    p.LoadFromStream(stream, type == ftOraClob ? ftWideMemo : type);
  } else if (type == ftVarBytes) {
    p.SetAsString(value);
  } else {
    p.SetParamType(TParamType::ptInput);
    std::istringstream stream{std::string(value)};
    // The stream holds 8-bit text here; read as a wide type it would be taken for UTF-16.
    p.LoadFromStream(stream, type == ftWideMemo ? ftMemo : type);
  }
}

void TOneByOneExecutor::SetInteger(int index, TDBParam& p, TFieldType type,
                                   std::string_view value) {
  const std::string_view trimmed = TrimView(value);
  if (IsNoNumber(trimmed)) {
    SetTypedNull(p, type);
    return;
  }
  if (trimmed.size() <= 9 && FSqlCreator->IsPlainForBinding(index, trimmed) &&
      trimmed.find('.') == std::string_view::npos) {
    std::int32_t n = 0;
    std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), n);
    p.SetAsInteger(n);
    return;
  }
  const std::optional<std::string> t = FSqlCreator->ReadNumber(index, trimmed);
  // No integer column holds more than 64 bits or a fraction: such a value is refused here
  // rather than rounded or truncated on its way. A value beyond the column's own width is
  // refused by the database.
  const auto n = t ? WholeNumber(*t) : std::nullopt;
  if (!n)
    throw EConvertError("'" + std::string(trimmed) + "' is not a valid integer value");
  if (*n >= INT32_MIN && *n <= INT32_MAX)
    p.SetAsInteger(static_cast<std::int32_t>(*n));
  else
    p.SetAsLargeInt(*n);
}

void TOneByOneExecutor::SetFloat(int index, TDBParam& p, TFieldType type, std::string_view value) {
  const std::string_view trimmed = TrimView(value);
  if (IsNoNumber(trimmed)) {
    SetTypedNull(p, type);
    return;
  }
  if (type == ftFloat && FSqlCreator->IsPlainForBinding(index, trimmed)) {
    double number = 0;
    std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), number);
    p.SetAsFloat(number);
    return;
  }
  const std::optional<std::string> number = FSqlCreator->ReadNumber(index, trimmed);
  if (!number)
    throw EConvertError("'" + std::string(trimmed) + "' is not a valid " +
                        (type == ftLargeint ? "integer" : "floating point") + " value");
  const std::string& t = *number;
  switch (type) {
    case ftLargeint: {
      const auto n = WholeNumber(t);
      if (!n)
        throw EConvertError("'" + std::string(trimmed) + "' is not a valid integer value");
      p.SetAsLargeInt(*n);
      return;
    }
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
      // Exact decimals keep every digit: a double would round money beyond 15 digits.
      CheckDecimalFits(index, trimmed, t);
      p.SetAsDecimal(t);
      return;
    default: {
      double number = 0;
      const char* last = t.data() + t.size();
      const auto [end, error] = std::from_chars(t.data(), last, number);
      if (error != std::errc() || end != last || !std::isfinite(number))
        throw EConvertError("'" + std::string(trimmed) + "' is not a valid floating point value");
      p.SetAsFloat(number);
    }
  }
}

// The database would round a fraction longer than the column's scale without a word, so such
// a value is refused here; so is one with more integer digits than the column holds, which
// SQLite would otherwise keep.
void TOneByOneExecutor::CheckDecimalFits(int index, std::string_view value,
                                         const std::string& plain) const {
  const auto& shape = FSqlCreator->DecimalShape(index);
  if (!shape)
    return;
  const std::size_t start = plain.starts_with('-') ? 1 : 0;
  const std::size_t point = plain.find('.');
  const std::size_t integerDigits = (point == std::string::npos ? plain.size() : point) - start;
  const std::size_t fractionDigits = point == std::string::npos ? 0 : plain.size() - point - 1;
  const bool zeroInteger = plain.compare(start, integerDigits, "0") == 0;
  if (static_cast<int>(fractionDigits) > shape->Scale ||
      (!zeroInteger && static_cast<int>(integerDigits) > shape->Precision - shape->Scale))
    throw EConvertError("'" + std::string(value) + "' does not fit DECIMAL(" +
                        std::to_string(shape->Precision) + "," + std::to_string(shape->Scale) +
                        ")");
}

void TOneByOneExecutor::ConvertValue(int recordIndex, int index, std::string_view value) {
  const auto i = static_cast<std::size_t>(index);
  TDBParam& p = *FParams[i];
  const TFieldType ft = FFieldTypes[i];
  p.Clear();
  if (value == "null" || value == "(null)" || FSqlCreator->IsNullMarkerAt(index, value)) {
    p.SetDataType(ft);
    if (IsLargeObjectType(ft))
      p.SetParamType(TParamType::ptInput);
    return;
  }
  switch (ft) {
    case ftVarBytes:
    case ftBlob:
    case ftOraBlob:
    case ftMemo:
    case ftWideMemo:
    case ftOraClob:
      SetLargeObject(p, ft, value);
      return;
    case ftSmallint:
    case ftInteger:
    case ftWord:
      SetInteger(index, p, ft, value);
      return;
    case ftBoolean: {
      const std::string_view trimmed = TrimView(value);
      if (trimmed.empty() || SameText(trimmed, "N/A")) {
        SetTypedNull(p, ft);
        return;
      }
      std::optional<bool> flag = ReadBoolean(trimmed);
      if (!flag) {
        const auto n = WholeNumber(FSqlCreator->FormatNumber(index, trimmed, "DB"));
        if (!n || (*n != 0 && *n != 1))
          throw EConvertError("'" + std::string(trimmed) + "' is not a valid boolean value");
        flag = *n != 0;
      }
      p.SetAsBoolean(*flag);
      return;
    }
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
    case ftLargeint:
      SetFloat(index, p, ft, value);
      return;
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
    case ftTimeStampOffset: {
      const std::string_view trimmed = TrimView(value);
      // The dates of a record are only reported when one of the first records fails.
      if (recordIndex <= kDateLogRecords) {
        const std::string& name = (*FFieldNames)[i];
        FDateLog.append(name).append("=>\"").append(trimmed).append("\"    ");
      }
      if (TSqlCreator::IsNullDate(trimmed))
        SetTypedNull(p, ft);
      else
        p.SetAsString(FSqlCreator->ConvertDateAt(index, trimmed));
      return;
    }
    default:
      if (FUseUnicode) {
        p.SetParamType(TParamType::ptInput);
        p.SetAsWideString(value);
      } else {
        p.SetAsString(value);
      }
  }
}

}  // namespace lumbrix

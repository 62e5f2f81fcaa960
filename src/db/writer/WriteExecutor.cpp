#include "db/writer/WriteExecutor.h"

#include <charconv>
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

// Sign, digits with one decimal point (the given separator) and an exponent: a number the
// database can read from text.
bool IsNumberText(std::string_view text, std::string_view separator) {
  std::size_t i = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
  const auto digits = [&] {
    const std::size_t from = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
      ++i;
    return i - from;
  };
  std::size_t count = digits();
  if (!separator.empty() && text.substr(i).starts_with(separator)) {
    i += separator.size();
    count += digits();
  }
  if (count == 0)
    return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
      ++i;
    if (digits() == 0)
      return false;
  }
  return i == text.size();
}

// A number written in parentheses counts by what stands between them; they give no sign.
std::string_view InsideParentheses(std::string_view value) {
  const std::size_t open = value.find('(');
  if (open == std::string_view::npos)
    return value;
  const std::size_t close = value.find(')', open + 1);
  return value.substr(open + 1,
                      close == std::string_view::npos ? std::string_view::npos : close - open - 1);
}

// The platform's boolean reading: "true"/"false" in any case or an integer (non-zero true);
// false for anything else.
bool ReadBoolean(std::string_view value) {
  const std::string_view t = TrimView(value);
  if (SameText(t, "true"))
    return true;
  if (SameText(t, "false"))
    return false;
  if (const auto n = TryStrToInt64(t))
    return *n != 0;
  return false;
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
  if (FDBHelper->UsesTransactions() && connection.InTransaction())
    connection.Rollback();
  if (FDataSet->Prepared())
    FDataSet->Unprepare();
  FDataSet->SetSQL(FSqlCreator->GetWriteSql());
  try {
    if (!FSqlCreator->HasLobFields())
      FDataSet->Prepare();
    if (FDBHelper->UsesTransactions())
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
  if (FDBHelper->UsesTransactions())
    connection.Commit();
  FUncommitted = 0;
  if (!FSqlCreator->HasLobFields())
    FDataSet->Unprepare();
  FDateLog.clear();
}

void TOneByOneExecutor::RollbackUncommitted() {
  FUncommitted = 0;
  if (!FDBHelper->UsesTransactions())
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
    if (FDBHelper->UsesTransactions()) {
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
  const std::string_view inner = InsideParentheses(trimmed);
  if (inner.size() <= 9 && FSqlCreator->IsPlainForBinding(index, inner) &&
      inner.find('.') == std::string_view::npos) {
    std::int32_t n = 0;
    std::from_chars(inner.data(), inner.data() + inner.size(), n);
    p.SetAsInteger(n);
    return;
  }
  const std::string t = FSqlCreator->FormatNumber(index, inner, "DB");
  // Ten digits and more may not fit 32 bits: the database converts the text itself. Only a
  // number goes that way: SQLite would keep any other text in the integer column as it is.
  if (t.size() > 9) {
    if (!IsNumberText(t, FSqlCreator->NumberParser().DecimalSeparator()))
      throw EConvertError("'" + t + "' is not a valid integer value");
    p.SetAsString(t);
    return;
  }
  const auto n = TryStrToInt64(t);
  if (!n)
    throw EConvertError("'" + t + "' is not a valid integer value");
  p.SetAsInteger(static_cast<std::int32_t>(*n));
}

void TOneByOneExecutor::SetFloat(int index, TDBParam& p, TFieldType type, std::string_view value) {
  const std::string_view trimmed = TrimView(value);
  if (IsNoNumber(trimmed)) {
    SetTypedNull(p, type);
    return;
  }
  const std::string_view inner = InsideParentheses(trimmed);
  if (type != ftLargeint && FSqlCreator->IsPlainForBinding(index, inner)) {
    double number = 0;
    std::from_chars(inner.data(), inner.data() + inner.size(), number);
    p.SetAsFloat(number);
    return;
  }
  std::string t = FSqlCreator->FormatNumber(index, inner, "DB");
  // A 64-bit integer keeps every digit; through a double it would lose those past 2^53.
  if (type == ftLargeint) {
    if (const auto n = TryStrToInt64(t)) {
      p.SetAsLargeInt(*n);
      return;
    }
  }
  const std::string& separator = FSqlCreator->NumberParser().DecimalSeparator();
  if (separator != ".")
    t = ReplaceAll(t, separator, ".");
  double number = 0;
  const char* last = t.data() + t.size();
  const auto [end, error] = std::from_chars(t.data(), last, number);
  if (t.empty() || error != std::errc() || end != last)
    throw EConvertError("'" + t + "' is not a valid floating point value");
  p.SetAsFloat(number);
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
      if (!trimmed.empty() && !SameText(trimmed, "N/A"))
        p.SetAsBoolean(ReadBoolean(value));
      else
        SetTypedNull(p, ft);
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

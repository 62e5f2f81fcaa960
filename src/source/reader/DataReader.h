#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/Errors.h"
#include "base/RttiUtil.h"

namespace lumbrix {

// A record that Next or GotoIndex could not read (text that does not parse). The reader
// stays usable: the row loop counts the record, copies its text to the bad-row file and
// goes on with the next one.
class ERecordReadError : public ELumbrixError {
 public:
  ERecordReadError(const std::string& message, std::int64_t lineNo)
      : ELumbrixError(message), FLineNo(lineNo) {}
  // The source line the record starts on.
  std::int64_t LineNo() const { return FLineNo; }

 private:
  std::int64_t FLineNo;
};

// The one interface through which the executor, the bad-row file, the source options and
// the previews see a source: a current row, a fixed list of named columns, every value as
// text. Rows are numbered from 1, columns from 0.
//
// Views returned by ColumnName, ColumnValue and FilteredValue stay valid until the next
// Next, GotoIndex, Open or Close on the reader.
class TDataReader : public TObject {
 public:
  virtual std::int64_t GetRowNo() const { return FRowNo; }
  virtual std::string GetPositionText() const;
  virtual bool GetHasColumnNames() const { return FHasColumnNames; }
  virtual std::string GetInfo();
  // Prepares the columns and positions on the first row.
  virtual void Open() = 0;
  virtual void Close() = 0;
  virtual void OpenAll() { Open(); }
  // A reader that can fetch only the first rows for a preview may override this.
  virtual void OpenFirst(int count);
  virtual void GotoIndex(std::int64_t index) = 0;
  virtual bool HasNext() = 0;
  virtual void Next() = 0;
  virtual std::string_view ColumnName(int index) = 0;
  virtual std::string_view ColumnValue(int index) = 0;
  // The value the executor hands to the writer.
  virtual std::string_view FilteredValue(int index) { return ColumnValue(index); }
  virtual std::int64_t RowCount() = 0;
  virtual int ColumnCount() = 0;
  // When true the executor neither positions on row 1 nor stops at RowCount.
  virtual bool IsRowCountUnknown() { return false; }
  virtual std::string GetDescription() = 0;
  virtual std::string GetBadFileName() = 0;
  // The raw text of the record the last Next or GotoIndex failed on, for the bad-row file;
  // null when that step succeeded or the reader keeps no text.
  virtual const std::string* UnreadRecordText() const { return nullptr; }
  // After Open: why the source has nothing to read from (a records path that leads nowhere),
  // naming what is missing and where; empty when it has. A preview shows such a source as
  // empty, a conversion stops on it.
  virtual std::string NoDataReason() { return {}; }

 protected:
  bool FHasColumnNames = false;
  std::int64_t FRowNo = 0;
};

// Forwards everything to a wrapped reader, which it does not own: the inner reader must
// outlive the decorator.
class TFilterDataReader : public TDataReader {
 public:
  explicit TFilterDataReader(TDataReader* inner = nullptr) : FInner(inner) {}
  TDataReader* Inner() const { return FInner; }
  void SetInner(TDataReader* inner) { FInner = inner; }

  std::int64_t GetRowNo() const override { return FInner->GetRowNo(); }
  std::string GetPositionText() const override { return FInner->GetPositionText(); }
  bool GetHasColumnNames() const override { return FInner->GetHasColumnNames(); }
  std::string GetInfo() override;
  void Open() override { FInner->Open(); }
  void Close() override { FInner->Close(); }
  void GotoIndex(std::int64_t index) override { FInner->GotoIndex(index); }
  bool HasNext() override { return FInner->HasNext(); }
  void Next() override { FInner->Next(); }
  std::string_view ColumnName(int index) override { return FInner->ColumnName(index); }
  std::string_view ColumnValue(int index) override { return FInner->ColumnValue(index); }
  std::string_view FilteredValue(int index) override { return FInner->FilteredValue(index); }
  std::int64_t RowCount() override { return FInner->RowCount(); }
  int ColumnCount() override { return FInner->ColumnCount(); }
  std::string GetDescription() override { return FInner->GetDescription(); }
  std::string GetBadFileName() override { return FInner->GetBadFileName(); }
  const std::string* UnreadRecordText() const override { return FInner->UnreadRecordText(); }
  std::string NoDataReason() override { return FInner->NoDataReason(); }

 protected:
  TDataReader* FInner;
};

}  // namespace lumbrix

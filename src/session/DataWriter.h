#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "base/RttiUtil.h"
#include "session/WriteOutcomeSink.h"
#include "source/parsers/DateFormatParser.h"

namespace lumbrix {

class TDataReader;
class TTableStruct;

// The destination side of the row loop: the converter announces the work, hands every
// record over field by field as text, asks for it to be written and ends the work. The
// database writer, the SQL file writer and the file writers implement it.
class TDataWriter : public TObject {
 public:
  // The destination field names in write order; their count is the writer's column count.
  virtual const std::vector<std::string>& GetFieldNames() = 0;
  virtual void BeforeWork() {}
  virtual void AfterWork() {}
  // Called before the first SetValue of every record.
  virtual void BeginRecord() {}
  // Field index from 0.
  virtual void SetValue(int /*index*/, std::string_view /*value*/) {}
  virtual void Write() {}
  // Whether Write may keep the record to send it later with others; its outcome then goes
  // to the sink (set before BeforeWork), and FlushWrites sends all kept records. Known after
  // BeforeWork. A failure raised by Write or FlushWrites is then always fatal to the work.
  virtual bool DefersWrites() const { return false; }
  virtual void SetOutcomeSink(TWriteOutcomeSink* /*sink*/) {}
  virtual void FlushWrites() {}
  // True when a failure raised by Write leaves the writer unable to write any later record
  // (its database connection is gone) or took the records of the open transaction with it
  // (the server rolled it back). The converter then ends the item with that failure instead
  // of taking every record left for a bad row.
  virtual bool IsFatalWriteError(const std::exception& /*error*/) const { return false; }
  // True for a fatal write error after which the writer's connection is gone: no later item
  // of a file set can be written either.
  virtual bool IsConnectionLostError(const std::exception& /*error*/) const { return false; }
  // Records written but not yet committed; after a fatal write error they are gone.
  virtual std::int64_t UncommittedRecordCount() const { return 0; }
  // Gives up the records written since the last commit (after a fatal write error), so that
  // no later commit keeps records the run no longer counts.
  virtual void RollbackUncommitted() {}
  virtual std::string GetDescription() { return {}; }
  // The source's own reader, before any row window wraps it (not owned), for a writer that
  // reads more of a record than its columns (the arrays that go into child tables).
  virtual void SetSourceReader(TDataReader* /*reader*/) {}
  virtual bool NeedsInitBySourceTableStruct() { return true; }
  // The structure is the source options'; it is not owned.
  virtual void InitBySourceTableStruct(TTableStruct& /*sourceTableStruct*/) {}
  virtual bool NeedsSourceSample() { return false; }
  // A set of files always reads the sample; a single file only when the writer needs it to
  // settle what the session left open (fields whose date format is "Auto Detect").
  virtual bool NeedsSourceSampleForOneFile() { return NeedsSourceSample(); }
  virtual void ReadSourceSample(const TSampleRows& /*samples*/) {}

  std::string GetWriterInfo() {
    return "DataWriter class " + ClassName() + "\r\n Desc: " + GetDescription();
  }
};

}  // namespace lumbrix

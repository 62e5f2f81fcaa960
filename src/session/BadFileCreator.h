#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "session/FlatFileWriter.h"

namespace lumbrix {

class TDataReader;

// Copies the rows that failed to convert into a comma-separated UTF-8 file beside the
// source (every value quoted, a header of the column names when the source has them). One
// creator serves a whole session and is reused for every item. It never raises: failures
// are logged at Error on "Global" and the conversion goes on. A bad row that could not be
// kept is counted (LostRowCount), so that the converter can tell the run it is gone instead
// of pointing at a bad-row file that does not hold it.
//
// The file is created only at the first bad row of an item, and removed again at the end of
// an item that wrote none. When it cannot be created beside the source, it goes to the
// folder "Lumbrix" in the user's documents folder under the same name; FileName then tells
// where it went.
class TBadFileCreator {
 public:
  TBadFileCreator();
  ~TBadFileCreator();
  TBadFileCreator(const TBadFileCreator&) = delete;
  TBadFileCreator& operator=(const TBadFileCreator&) = delete;

  // Takes the file name and the columns from an opened reader, which is not owned and must
  // outlive the item.
  void SetReader(TDataReader* reader);
  void StartCreate();
  // Copies the reader's current row (raw values, not the filtered ones).
  void AddBadRow();
  // Copies a row from given texts, for a source record that never became a reader row (for
  // example one that could not be parsed: its raw text goes in the first column). Missing
  // columns are written empty.
  void AddBadRow(const std::vector<std::string>& values);
  void EndCreate();

  bool HasRows() const { return FHasRows; }
  const std::string& FileName() const { return FFileName; }
  // Bad rows of the current item that reached no file, and the first failure's message
  // ("Create bad file error: ..." or "Write bad file error: ...").
  int LostRowCount() const { return FLostRowCount; }
  const std::string& LostRowsError() const { return FLostRowsError; }

 private:
  bool EnsureCreated();
  void CreateWriter();
  void DiscardUnfinishedFile();
  template <class TGetValue>
  void WriteRow(int count, TGetValue getValue);
  void NoteLostRow(const std::string& error);

  std::string FTargetFileName;  // beside the source, before any fallback
  std::string FFileName;        // where the file actually is
  bool FCreated = false;
  bool FCreateFailed = false;  // per item: do not retry for every further row
  bool FHasRows = false;
  int FLostRowCount = 0;
  std::string FLostRowsError;
  std::string FCreateError;  // why the file could not be created in this item
  TDataReader* FReader = nullptr;
  int FColumnCount = 0;
  std::unique_ptr<TTxtWriter> FWriter;
};

}  // namespace lumbrix

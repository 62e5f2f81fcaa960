#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumbrix {

// A text file written line by line in one of the encodings "ANSI", "UTF-8", "UTF-8 + BOM",
// "Unicode" (UTF-16 little-endian) and "Unicode Big Endian".
//
// Every line reaches the file in a single write, and a line that cannot be written whole is
// cut off again, so a crash or a full disk never leaves half a line in the file. Nothing is
// buffered in the process: what WriteText returned from is in the operating system's hands.
class TFileWriter {
 public:
  TFileWriter() = default;
  virtual ~TFileWriter();
  TFileWriter(const TFileWriter&) = delete;
  TFileWriter& operator=(const TFileWriter&) = delete;

  // Takes the name as given; "#yyyy#", "#mm#", "#dd#", "#hh#", "#mi#" and "#ss#" (any letter
  // case) are replaced by the current local date and time in FileName.
  void SetFileName(std::string_view name);
  // Takes the name exactly as given: for names made from another file's name, whose "#"
  // is part of that name and no placeholder.
  void SetLiteralFileName(std::string_view name);
  const std::string& FileName() const { return FFileName; }
  const std::string& RawFileName() const { return FRawFileName; }

  void SetEncoding(std::string name) { FEncoding = std::move(name); }
  const std::string& Encoding() const { return FEncoding; }

  void SetFieldNames(std::vector<std::string> names) { FFieldNames = std::move(names); }
  const std::vector<std::string>& FieldNames() const { return FFieldNames; }

  // Creates the folder when missing, keeps an existing regular file as its backup (see
  // MoveAsideAsBackup: an earlier backup is replaced only when the program wrote it),
  // creates the file and writes the encoding's byte-order mark. A device or pipe of that
  // name is written in place (a pipe without a reader is an error). A link at the name is
  // never followed: it is an error. Raises EInOutError when any step fails.
  virtual void Open();
  virtual void Close();
  bool IsOpen() const { return FHandle >= 0; }

  virtual std::string GetDescription() const { return "To File: " + FFileName; }

  // Encodes whole lines (their line breaks included) and writes them in one piece, so that a
  // statement of several lines is never cut either. Raises EInOutError.
  void WriteText(std::string_view text);

 private:
  void WriteBytes(std::string_view bytes);

  std::vector<std::string> FFieldNames;
  std::string FEncoding = "ANSI";
  std::string FRawFileName;
  std::string FFileName;
  int FHandle = -1;
  std::int64_t FFileSize = 0;  // bytes of whole lines written so far
  std::string FEncoded;        // reused for UTF-16 output
};

// Expands the date and time placeholders of a file name with the given local time.
std::string ExpandFileNameDate(std::string_view name, int year, int month, int day, int hour,
                               int minute, int second);

}  // namespace lumbrix

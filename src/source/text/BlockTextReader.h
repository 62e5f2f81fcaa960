#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace lumbrix {

class TByteSource;

// Encoding names as the rest of the program spells them.
inline constexpr std::string_view kEncodingUtf8 = "UTF-8";
inline constexpr std::string_view kEncodingUnicode = "Unicode";  // UTF-16 little-endian
inline constexpr std::string_view kEncodingUnicodeBigEndian = "Unicode Big Endian";
inline constexpr std::string_view kEncodingAnsi = "Ansi";
inline constexpr std::string_view kEncodingAutoDetect = "Auto Detect";

// Reads a text file line by line with bounded memory, whatever its size. Lines end at CR LF,
// LF or CR; a line break at the very end of the file does not make an empty last line.
// Every line comes out as UTF-8: UTF-16 files are decoded once as they are read, and bytes of
// a UTF-8 or "Ansi" file that are not valid UTF-8 are taken as Windows-1252. A byte-order
// mark at the start of the first line is dropped.
//
// A compressed file (gzip or zstd, told by its first bytes) reads as its content, and the name
// "-" as standard input. Both are read front to back: FileSize is then unknown (the largest
// 64-bit value) until the end is reached, and going back to the start reads the file again,
// which standard input cannot (see Reset).
//
// The file is read in blocks into one reusable buffer; a line that straddles two blocks is
// delivered whole (the buffer grows to hold a line longer than a block). Small files stay in
// the buffer, so Reset on them reads nothing again.
class TBlockTextReader {
 public:
  static constexpr std::size_t DefaultBlockSize = 1 << 20;

  // blockSize: the largest single read in bytes; tests pass tiny sizes to put block
  // boundaries everywhere.
  explicit TBlockTextReader(std::size_t blockSize = DefaultBlockSize);
  ~TBlockTextReader();
  TBlockTextReader(const TBlockTextReader&) = delete;
  TBlockTextReader& operator=(const TBlockTextReader&) = delete;

  // Opens the file, reads its byte-order mark and selects the encoding it names. Raises
  // EInOutError when the file cannot be opened. Reading a compressed file raises
  // ESourceStreamError where its stream is corrupt or cut.
  void Open(const std::string& fileName);
  // Empty or "Auto Detect": the encoding of the byte-order mark ("Ansi" without one). Any other
  // name is kept as given and decoded as "UTF-8", "Unicode", "Unicode Big Endian", or else as
  // "Ansi" (UTF-8 with the Windows-1252 fallback). Reading starts again from the start position.
  void SetEncoding(std::string_view name);
  // Byte position where reading starts and where Reset returns.
  void SetStartPosition(std::int64_t position);
  // Makes reading stop after `bytes` bytes from the start position (0: no limit). A line cut
  // by the limit is delivered as far as it was read, with CurrentLineCut() true.
  void SetReadLimit(std::int64_t bytes);
  // Back to the start position. Standard input can go back only while the buffer still holds
  // its start; beyond that Reset raises ELumbrixError.
  void Reset();
  void Close();

  // For a stream, finding its end may take a read.
  bool HasMoreLines();
  // Makes the next line CurrentLine() (empty when there is none) and counts it in LineNo().
  void ReadLine();
  // The next line without copying: valid until the next call on this reader. The text is the
  // decoded line with invalid UTF-8 left as it stands (ReadLine repairs it). Returns false, and
  // counts nothing, when no line is left.
  bool NextLineView(std::string_view& line);

  // Appends a line from NextLineView to `out` as valid UTF-8 (what ReadLine would make of it).
  void AppendLineText(std::string& out, std::string_view line) const;
  // Repairs text built from several NextLineView lines in one pass, as AppendLineText would
  // have repaired each of them.
  void MakeValidText(std::string& text) const;

  const std::string& CurrentLine() const { return FCurrentLine; }
  // Number of lines read since the last Open, Reset or change of encoding or start.
  std::int64_t LineNo() const { return FLineNo; }
  bool CurrentLineCut() const { return FLineCut; }
  const std::string& FileName() const { return FFileName; }
  const std::string& EncodingName() const { return FEncodingName; }
  const std::string& BomBytes() const { return FBomBytes; }
  std::int64_t FileSize() const { return FFileSize; }
  bool IsOpen() const { return FFile >= 0 || FSource != nullptr; }
  // Bytes taken from the file since Open, over all resets.
  std::int64_t BytesRead() const { return FBytesRead; }

 private:
  enum class TDecoding : std::uint8_t { Utf8, Utf16LE, Utf16BE };

  bool SourceDone() const { return FFilePos >= FReadEnd && FCarryCount == 0; }
  void Restart();
  bool Refill();
  void MakeRoom(std::size_t bytes);
  std::size_t NextReadSize() const;
  void DecodeUtf16(const unsigned char* data, std::size_t size, bool final);
  void OpenSequential();
  // Up to `want` bytes at `offset` of the file (the stream's next bytes for a sequential
  // source); 0 at the end.
  std::size_t ReadSome(unsigned char* target, std::size_t want, std::int64_t offset);
  std::size_t FindBreak();

  std::string FFileName;
  std::string FCurrentLine;
  std::int64_t FLineNo = 0;
  int FFile = -1;
  // Set for a file read front to back (compressed, or standard input).
  std::unique_ptr<TByteSource> FSource;
  bool FSequential = false;
  std::int64_t FFileSize = 0;
  std::int64_t FStartPosition = 0;
  std::int64_t FReadLimit = 0;
  std::string FEncodingName;
  std::string FBomBytes;
  TDecoding FDecoding = TDecoding::Utf8;
  std::size_t FBlockSize;

  // Decoded text: [FPos, FEnd) not yet handed out. FHoldsStart: FBuf[0] is the text at the
  // start position, so Reset needs no reading.
  std::unique_ptr<char[]> FBuf;
  std::size_t FCap = 0;
  std::size_t FPos = 0;
  std::size_t FEnd = 0;
  bool FHoldsStart = true;
  // No CR or LF in [FPos, FBreakMark); at the mark there is one, or the mark is FEnd. Keeps
  // the search linear when a long line arrives over many reads.
  std::size_t FBreakMark = 0;
  bool FLineCut = false;

  // File side: next byte to read, where reading stops, and the size of the last read.
  std::int64_t FFilePos = 0;
  std::int64_t FReadEnd = 0;
  std::size_t FLastRead = 0;
  std::int64_t FBytesRead = 0;
  // UTF-16 bytes read but not yet decoded: an odd byte or a high surrogate waiting for its pair.
  std::unique_ptr<unsigned char[]> FRaw;
  unsigned char FCarry[4] = {};
  std::size_t FCarryCount = 0;
};

}  // namespace lumbrix

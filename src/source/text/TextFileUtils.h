#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// File services around text files: byte-order marks and encodings, sizes and stamps, and the
// excerpts of a file written to the log.
namespace lumbrix {

// Opens a file for reading and returns its descriptor; raises EInOutError with the message
// "Cannot open file \"<name>\". <reason>" when that fails. The caller closes it.
int OpenFileForReading(const std::string& fileName);
std::int64_t FileSizeOfDescriptor(int file, const std::string& fileName);

// The byte-order mark that starts `head` (EF BB BF, FF FE or FE FF), or empty text.
std::string BomOfHead(std::string_view head);
// The byte-order mark of the file; raises EInOutError for a file that cannot be opened.
std::string ReadBom(const std::string& fileName);
// "UTF-8", "Unicode", "Unicode Big Endian" for the three marks, "Ansi" for anything else.
std::string EncodingOfBom(std::string_view bytes);
std::string GuessEncodingWithoutBom(const std::string& fileName);
std::string DetectFileEncoding(const std::string& fileName);

// Raises EInOutError for a missing file.
std::int64_t FileSize(const std::string& fileName);
// "1023 Bytes", "1.000 KB", "   1.000 MB" (decimal separator of the numeric locale).
std::string FileSizeText(std::int64_t size);
std::string FileSizeText(const std::string& fileName);

using TFileTime = std::chrono::system_clock::time_point;
// Last write time; the epoch when it cannot be read.
TFileTime FileModifiedTime(const std::string& fileName);

// The whole file decoded (byte-order mark honoured), lines rejoined with CR LF and a CR LF
// after the last line.
std::string LoadFileText(const std::string& fileName);
std::string FirstLine(const std::string& fileName);
// Up to `count` lines in the given encoding, trailing whitespace removed.
void ReadFirstLines(const std::string& fileName, int count, std::vector<std::string>& list,
                    std::string_view encodingName);
std::string FirstLinesText(const std::string& fileName, int count);
std::string LastLinesText(const std::string& fileName, int count);
// The first `count` characters of LoadFileText, reading only as much of the file as needed.
std::string FileHeadText(const std::string& fileName, int count);
// What the log shows of a source file with `lineCount` lines.
std::string FileExcerpt(const std::string& fileName, std::int64_t lineCount);
// The file name without folder and without its last extension.
std::string FileNameWithoutExt(std::string_view path);

}  // namespace lumbrix

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// File services for small settings files that several objects or processes rewrite: whole
// reads, crash-safe whole writes and a cheap "did it change?" stamp.
namespace lumbrix {

// Identity and state of a file as seen by stat(). A rewrite through WriteFileAtomically
// always gives a new inode, so two stamps that compare equal mean an unchanged file.
struct TFileStamp {
  bool Exists = false;
  std::uint64_t Device = 0;
  std::uint64_t Inode = 0;
  std::int64_t Size = 0;
  std::int64_t ModifiedNs = 0;
  bool operator==(const TFileStamp&) const = default;
};

TFileStamp GetFileStamp(const std::string& fileName);

// The whole content, or nullopt when the file (or a folder on its path) does not exist.
// Any other failure raises EInOutError "Cannot read \"<file>\": <reason>".
std::optional<std::string> ReadFileIfExists(const std::string& fileName);

// Replaces the file's content so that a crash leaves either the old or the new content, never
// a mix: a temporary file in the same folder is written and flushed to disk, then renamed over
// the target. Other readers see the new content as soon as the call returns. The folder is not
// flushed after the rename: that would only make the newest content survive a power cut too,
// at about 40% more per write (measured), and a power cut already leaves a whole file, the
// old or the new one. A symbolic link is followed (the link stays), an existing file keeps
// its permission bits, and a file the user may not write is refused as the platform's own
// writer would refuse it. The folder must exist.
// Failure raises EInOutError "Unable to write to \"<file>\": <reason>".
void WriteFileAtomically(const std::string& fileName, std::string_view content);

}  // namespace lumbrix

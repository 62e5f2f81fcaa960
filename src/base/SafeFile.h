#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <sys/types.h>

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
// `privateFile` is for files that may hold a password: a new file is created 0600, and an
// existing one loses every permission of its group and of others.
void WriteFileAtomically(const std::string& fileName, std::string_view content,
                         bool privateFile = false);

// How OpenOutputFile treats a file that exists.
enum class TOutputOpen {
  Truncate,  // emptied and written from the start
  Append,    // written at its end
  CreateNew  // an error (EEXIST)
};

// Opens a file that the program writes beside the user's data (a log, a bad-row file, an
// SQL file, a script) for writing, without ever following a symbolic link: a link planted at
// the name, whether it leads to a file or nowhere, is an error (ELOOP), so its target is
// never created, emptied or written. Names under /dev/ and /proc/self/fd/ are the exception:
// the user names a device or a descriptor there, and no one else plants links in them. A
// missing file is created exclusively with `mode` (less the umask). A pipe without a reader
// is an error (ENXIO) instead of a wait. Returns the descriptor, or -1 with errno set.
int OpenOutputFile(const std::string& fileName, TOutputOpen how, mode_t mode = 0666);

// A message for an errno of OpenOutputFile; ELOOP says that a link was not followed.
std::string OutputFileErrorText(int error);

// Moves an existing regular file out of the way so that a new one can take its name, and
// returns the name it got: fileName + ".bak", replacing an earlier backup only when the
// program wrote that one (its files carry a mark, see MarkAsProgramFile); a ".bak" of the
// user's is kept and the first free fileName + ".bak" + n is taken instead. Returns an
// empty text when there is nothing to move (no file, or a link, device, pipe or folder).
// Raises EInOutError "I/O error <n>: <reason> (<file>)" when the move fails.
std::string MoveAsideAsBackup(const std::string& fileName);

// Marks a file the program created, so that a later run may replace it as a backup.
// Best effort: a file system without user attributes keeps no mark, and then no backup
// is ever replaced.
void MarkAsProgramFile(int fd);

// Creates the folder and every missing folder above it with mode 0700 (less the umask), for
// folders that hold passwords. Folders that exist keep their mode. Returns false on failure.
bool CreatePrivateFolders(const std::string& folder);

// Writes a copy of a file's content as `fileName` with the given permission bits, through a
// temporary file renamed over the name: a link at the name is replaced, never followed.
// Raises EInOutError "Unable to write to \"<file>\": <reason>".
void WriteCopyFile(const std::string& fileName, std::string_view content, mode_t mode);

}  // namespace lumbrix

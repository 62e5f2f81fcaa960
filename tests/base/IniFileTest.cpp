/*
 * Exercises the INI reader and writer through temporary files: each test writes raw text to disk,
 * opens a TIniFile or TMyIniFile on it, and checks both what the read calls return and the exact
 * bytes the write calls leave behind. Reads follow the file on disk, so two objects on one path
 * see each other's writes, and they also see edits made by other code. Writes rewrite the file in
 * place and keep comments, blank lines, the byte-order mark and the line endings. With auto-update
 * off, writes stay pending until UpdateFile. Bad names or values and I/O failures raise
 * EIniFileException or EInOutError with exact messages.
 */
#include "base/IniFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "support/TestSupport.h"

namespace lumbrix {
namespace {

using test::ReadWholeFile;
using test::TempDir;
using test::WriteWholeFile;

// One row of the read table: the file text to write, the section and key to look up, and what
// ReadString must return. "<default>" means the key is not found and the passed default comes
// back.
struct ReadCase {
  const char* Name;
  const char* Text;
  const char* Section;
  const char* Key;
  const char* Expected;
};

TEST(IniFileTest, ReadsValuesWithTheProfileRules) {
  // Each row isolates one parsing rule. Blanks around names and values are trimmed, and then one
  // matching pair of outer quotes is removed, so " x " keeps its inner spaces. Names compare
  // without case, the first of two duplicate keys wins, and a repeated section header adds its
  // keys to the same section.
  const ReadCase cases[] = {
      {"plain", "[Load]\nA=1\n", "Load", "A", "1"},
      {"blanks around value", "[Load]\nA =   x y  \t\n", "Load", "A", "x y"},
      {"double quotes dropped", "[Load]\nA= \" x \" \n", "Load", "A", " x "},
      {"single quotes dropped", "[Load]\nA='x'\n", "Load", "A", "x"},
      {"only one pair dropped", "[Load]\nA=\"\"x\"\"\n", "Load", "A", "\"x\""},
      {"mismatched quotes kept", "[Load]\nA=\"x'\n", "Load", "A", "\"x'"},
      {"lone quote kept", "[Load]\nA=\"\n", "Load", "A", "\""},
      {"inner quotes kept", "[Load]\nA=a \"b\" c\n", "Load", "A", "a \"b\" c"},
      {"section and key without case", "[LOAD]\ndatafile=f\n", "load", "DataFile", "f"},
      {"blanks around names", "  [ Load ]  \n  A  =v\n", "Load", "A", "v"},
      {"value holding =", "[Load]\nA=b=c\n", "Load", "A", "b=c"},
      {"first duplicate wins", "[Load]\nA=1\nA=2\n", "Load", "A", "1"},
      {"duplicated section is read too", "[Load]\nA=1\n[X]\n[load]\nB=2\n", "Load", "B", "2"},
      {"empty value", "[Load]\nA=\n", "Load", "A", ""},
      {"comment is no key", "[Load]\n;A=1\n", "Load", ";A", "<default>"},
      {"line before first section is no key", "A=1\n[Load]\n", "Load", "A", "<default>"},
      {"key of another section", "[Load]\nA=1\n[SourceDB]\n", "SourceDB", "A", "<default>"},
      {"line without = is no key", "[Load]\nA\n", "Load", "A", "<default>"},
      {"no final line break", "[Load]\nA=1", "Load", "A", "1"},
  };
  TempDir dir;
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The same file name is rewritten for every row, and a new TIniFile is built each time, so no
    // state carries over from the previous row.
    const std::string file = dir.File("read.ini");
    WriteWholeFile(file, c.Text);
    TIniFile ini(file);
    EXPECT_EQ(ini.ReadString(c.Section, c.Key, "<default>"), c.Expected);
  }
}

TEST(IniFileTest, ReadsCrLfBomAndLegacyBytes) {
  TempDir dir;
  const std::string file = dir.File("s.jif");
  // The text starts with the UTF-8 byte-order mark and uses CRLF endings; B holds bytes that are
  // not valid UTF-8, while C is already valid UTF-8.
  WriteWholeFile(file, "\xEF\xBB\xBF[Load]\r\nA=1\r\nB=caf\xE9 \x80\r\nC=\xC3\xA9t\xC3\xA9\r\n");
  TIniFile ini(file);
  EXPECT_EQ(ini.ReadString("Load", "A", ""), "1");
  EXPECT_EQ(ini.ReadString("Load", "B", ""), "caf\xC3\xA9 \xE2\x82\xAC");  // café €
  EXPECT_EQ(ini.ReadString("Load", "C", ""), "\xC3\xA9t\xC3\xA9");
  // The byte-order mark does not become part of the first section name.
  EXPECT_EQ(ini.ReadSections(), std::vector<std::string>{"Load"});

  // A rewrite keeps the byte-order mark and the CRLF line ending.
  ini.WriteString("Load", "A", "2");
  // B is written back in the UTF-8 form it was read as, so the rewrite saves the text as read,
  // together with the mark and the CRLF endings.
  EXPECT_EQ(ReadWholeFile(file),
            "\xEF\xBB\xBF[Load]\r\nA=2\r\nB=caf\xC3\xA9 \xE2\x82\xAC\r\nC=\xC3\xA9t\xC3\xA9\r\n");

  // Text that is not UTF-8 is stored as it will read back, not as bytes that would change.
  ini.WriteString("Load", "D", "\xE9");
  EXPECT_EQ(ini.ReadString("Load", "D", ""), "\xC3\xA9");
  // Reading through a fresh object confirms that the converted form, not the raw byte, reached the
  // disk.
  EXPECT_EQ(TIniFile(file).ReadString("Load", "D", ""), "\xC3\xA9");
}

TEST(IniFileTest, WritesInPlaceAndKeepsEverythingElse) {
  TempDir dir;
  const std::string file = dir.File("s.jif");
  WriteWholeFile(file,
                 "; saved by an older version\n"
                 "[Load]\n"
                 "ConvertType = JsonToTable\n"
                 "; the source\n"
                 "OldKey=keep me\n"
                 "\n"
                 "; logon of the source\n"
                 "[SourceDB]\n"
                 "Hostname=h\n");
  TIniFile ini(file);
  // Section and key match without case, so this replaces the existing ConvertType line in place.
  // The line keeps the stored spelling of the key and loses the blanks around =, and the comment
  // lines around it stay.
  ini.WriteString("load", "converttype", "JsonSetToTable");
  // A new key goes after the last key of its section, ahead of the blank line and the comment that
  // precede the next section header.
  ini.WriteString("Load", "DestTable", "T1");
  // A section that does not exist yet is appended at the end of the file.
  ini.WriteInteger("TargetDB", "Port", 50000);
  // Booleans are stored as 1 or 0.
  ini.WriteBool("Load", "Recursive", true);
  EXPECT_EQ(ReadWholeFile(file),
            "; saved by an older version\n"
            "[Load]\n"
            "ConvertType=JsonSetToTable\n"
            "; the source\n"
            "OldKey=keep me\n"
            "DestTable=T1\n"
            "Recursive=1\n"
            "\n"
            "; logon of the source\n"
            "[SourceDB]\n"
            "Hostname=h\n"
            "[TargetDB]\n"
            "Port=50000\n");
}

TEST(IniFileTest, WriteReachesTheDiskAtOnceAndLeavesNoTemporaryFile) {
  TempDir dir;
  const std::string file = dir.File("new.ini");
  TIniFile ini(file);
  EXPECT_FALSE(std::filesystem::exists(file));  // reading alone creates nothing
  // A missing file reads as empty, so the default comes back.
  EXPECT_EQ(ini.ReadString("Load", "A", "d"), "d");
  ini.WriteString("Load", "A", "1");
  // The first write creates the file with LF endings.
  EXPECT_EQ(ReadWholeFile(file), "[Load]\nA=1\n");
  int entries = 0;
  // Only the INI file itself is in the folder, so the rewrite left no helper file beside it.
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path()))
    ++entries;
  EXPECT_EQ(entries, 1);
}

TEST(IniFileTest, TwoObjectsOnOneFileSeeEachOthersWrites) {
  TempDir dir;
  const std::string file = dir.File("s.jif");
  TIniFile first(file);
  TIniFile second(file);
  first.WriteString("Load", "A", "1");
  // second was constructed before this write and still sees it, so its reads are not limited to
  // the state at construction.
  EXPECT_EQ(second.ReadString("Load", "A", ""), "1");
  second.WriteString("Load", "B", "2");
  first.WriteString("Load", "C", "3");  // must not drop B
  // Each write merges into the current file content, so the lines appear in the order they were
  // written.
  EXPECT_EQ(ReadWholeFile(file), "[Load]\nA=1\nB=2\nC=3\n");
  WriteWholeFile(file, "[Load]\nA=changed elsewhere\n");
  // A change made by other code is picked up on the next read.
  EXPECT_EQ(first.ReadString("Load", "A", ""), "changed elsewhere");
}

TEST(IniFileTest, AutoUpdateOffWritesOnUpdateFile) {
  TempDir dir;
  const std::string file = dir.File("s.jif");
  WriteWholeFile(file, "[Load]\nA=1\n");
  TIniFile ini(file);
  // Turns off writing each change to disk at once.
  ini.SetAutoUpdate(false);
  ini.WriteString("Load", "A", "2");
  ini.WriteString("Load", "B", "3");
  // After two writes the disk still holds the old content.
  EXPECT_EQ(ReadWholeFile(file), "[Load]\nA=1\n");
  // Reads on the same object already return the pending value.
  EXPECT_EQ(ini.ReadString("Load", "A", ""), "2");
  // Both pending changes reach the disk in one rewrite.
  ini.UpdateFile();
  EXPECT_EQ(ReadWholeFile(file), "[Load]\nA=2\nB=3\n");
}

TEST(IniFileTest, LongValuesLoadWhole) {
  TempDir dir;
  const std::string file = dir.File("long.jif");
  // 307,200 is where the platform's long-value reader would cut; beyond it nothing is lost.
  for (std::size_t length :
       {std::size_t{100000}, std::size_t{307200}, std::size_t{307201}, std::size_t{1000000}}) {
    SCOPED_TRACE(length);
    std::string value;
    value.reserve(length);
    while (value.size() < length)
      value += "Col" + std::to_string(value.size()) + "|";
    value.resize(length);
    WriteWholeFile(file, "[Load]\nDestFields=" + value + "\nLoadRows=5\n");
    TMyIniFile ini(file);
    EXPECT_EQ(ini.ReadString("Load", "DestFields", ""), value);
    // The key after the long line must still parse, which shows the long line did not swallow the
    // next one.
    EXPECT_EQ(ini.ReadInteger("Load", "LoadRows", 0), 5);
    ini.WriteString("Load", "Other", value);
    // The long value is written and read back through a new object, which checks the write path as
    // well.
    EXPECT_EQ(TMyIniFile(file).ReadString("Load", "Other", ""), value);
  }
}

TEST(IniFileTest, ReadsIntegersAndBooleans) {
  struct Case {
    const char* Text;
    int Integer;  // read with default -7
    bool Bool;    // read with default true
  };
  // Integers accept surrounding blanks, a leading minus, and hex via 0x, 0X or $, so $10 gives 16.
  // 0xFFFFFFFF fills all 32 bits and reads as -1. 99999999999 exceeds int and gives the default,
  // as do 0x alone, letters and an empty value. Quoted "3" reads as 3 because the quotes are
  // removed before parsing. ReadBool gives false only for 0; text that does not parse gives the
  // default true.
  const Case cases[] = {
      {"12", 12, true},         {" -5 ", -5, true},
      {"0", 0, false},          {"0x1F", 31, true},
      {"0XfF", 255, true},      {"$10", 16, true},
      {"0xFFFFFFFF", -1, true}, {"0x", -7, true},
      {"abc", -7, true},        {"", -7, true},
      {"12a", -7, true},        {"99999999999", -7, true},
      {"\"3\"", 3, true},       {"2147483647", 2147483647, true},
  };
  TempDir dir;
  const std::string file = dir.File("n.ini");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    WriteWholeFile(file, std::string("[S]\nK=") + c.Text + "\n");
    // A new object for each row, since the file is rewritten each time.
    TIniFile ini(file);
    EXPECT_EQ(ini.ReadInteger("S", "K", -7), c.Integer);
    EXPECT_EQ(ini.ReadBool("S", "K", true), c.Bool);
  }
  TIniFile ini(file);
  ini.WriteBool("S", "T", true);
  ini.WriteBool("S", "F", false);
  ini.WriteInteger("S", "I", -42);
  EXPECT_EQ(ini.ReadString("S", "T", ""), "1");
  EXPECT_EQ(ini.ReadString("S", "F", ""), "0");
  EXPECT_EQ(ini.ReadInteger("S", "I", 0), -42);
  // Writes store true as 1, false as 0 and integers in decimal; a missing key returns the ReadBool
  // default.
  EXPECT_FALSE(ini.ReadBool("S", "Missing", false));
}

TEST(IniFileTest, ListsErasesAndDeletes) {
  TempDir dir;
  const std::string file = dir.File("s.jif");
  // Load appears twice, the second time as LOAD. The first occurrence holds a comment, a quoted
  // value and a duplicate key a/A. Empty is a section with no keys.
  WriteWholeFile(file,
                 "[Load]\nA=1\n;c\nb= \"two\" \na=dup\n[Empty]\n[SourceDB]\nUser=u\n"
                 "; about load\n[LOAD]\nC=3\n");
  TIniFile ini(file);
  // Each section is listed once, in order of first appearance, with its first spelling.
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Load", "Empty", "SourceDB"}));
  // Keys of both Load occurrences are merged. A and a count as one key, so only the first spelling
  // A is listed.
  EXPECT_EQ(ini.ReadSection("load"), (std::vector<std::string>{"A", "b", "C"}));
  const TNameValueList values = ini.ReadSectionValues("Load");
  // Three pairs: A, b and C. B is looked up without case and two loses its quotes; a returns the
  // first value 1, not dup.
  ASSERT_EQ(values.Count(), 3u);
  EXPECT_EQ(values.Value("B"), "two");
  EXPECT_EQ(values.Value("a"), "1");
  // Section lookup ignores case and finds a section that has no keys.
  EXPECT_TRUE(ini.SectionExists("empty"));
  EXPECT_FALSE(ini.SectionExists("TargetDB"));
  // C is found in the second occurrence of Load.
  EXPECT_TRUE(ini.ValueExists("Load", "c"));
  // User belongs to SourceDB, so it is not found in Load.
  EXPECT_FALSE(ini.ValueExists("Load", "User"));

  ini.DeleteKey("Load", "a");  // every occurrence, so the duplicate does not surface
  EXPECT_FALSE(ini.ValueExists("Load", "A"));
  ini.EraseSection("load");  // both occurrences with their comments
  // The ";c" line inside the first Load goes with it. The "; about load" line sits above the LOAD
  // header and stays, now at the end of the file.
  EXPECT_EQ(ReadWholeFile(file), "[Empty]\n[SourceDB]\nUser=u\n; about load\n");
}

TEST(IniFileTest, RefusesWhatWouldNotReadBack) {
  struct Case {
    const char* Section;
    const char* Key;
    const char* Value;
    const char* Message;
  };
  // A value with CR or LF could start a new line or section. A key name that contains =, starts
  // with ; or [, or is blank after trimming would not read back as the same key. A section name
  // that holds ] or a line break, or is empty, is refused too. Messages show the key after
  // trimming, so " " is reported as an empty name.
  const Case cases[] = {
      {"Load", "A", "x\n[Evil]", "The value of INI key \"A\" contains a line break"},
      {"Load", "A", "x\ry", "The value of INI key \"A\" contains a line break"},
      {"Load", "A=B", "x", "Invalid INI key name \"A=B\""},
      {"Load", ";A", "x", "Invalid INI key name \";A\""},
      {"Load", "[A", "x", "Invalid INI key name \"[A\""},
      {"Load", " ", "x", "Invalid INI key name \"\""},
      {"Lo]ad", "A", "x", "Invalid INI section name \"Lo]ad\""},
      {"Lo\nad", "A", "x", "Invalid INI section name \"Lo\nad\""},
      {"", "A", "x", "Invalid INI section name \"\""},
  };
  TempDir dir;
  const std::string file = dir.File("s.jif");
  WriteWholeFile(file, "[Load]\nA=1\n");
  TIniFile ini(file);
  // The same object is reused for every row, after each refused write.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Message);
    try {
      ini.WriteString(c.Section, c.Key, c.Value);
      ADD_FAILURE() << "no exception";
    } catch (const EIniFileException& e) {
      EXPECT_EQ(std::string(e.what()), c.Message);
    }
  }
  // None of the refused writes changed the file.
  EXPECT_EQ(ReadWholeFile(file), "[Load]\nA=1\n");
}

TEST(IniFileTest, WriteFailuresReachTheCaller) {
  TempDir dir;
  // The parent folders do not exist, so the write cannot create the file.
  TIniFile missingFolder(dir.File("no/such/folder/s.jif"));
  try {
    missingFolder.WriteString("Load", "A", "1");
    ADD_FAILURE() << "no exception";
  } catch (const EInOutError& e) {
    // The message holds the path in quotes followed by the system error text.
    EXPECT_EQ(std::string(e.what()), "Unable to write to \"" + dir.File("no/such/folder/s.jif") +
                                         "\": No such file or directory");
  }
  // After a failed write the object reads what is on disk, not the lost value.
  EXPECT_EQ(missingFolder.ReadString("Load", "A", "none"), "none");

  // A path naming a directory makes even a read raise EInOutError, unlike a missing file, which
  // reads as empty.
  TIniFile folder(dir.Path().string());
  EXPECT_THROW(folder.ReadString("Load", "A", ""), EInOutError);
}

TEST(IniFileTest, ReadOnlyFileIsNotReplaced) {
  TempDir dir;
  const std::string file = dir.File("readonly.jif");
  WriteWholeFile(file, "[Load]\nA=1\n");
  ::chmod(file.c_str(), 0444);
  // The folder stays writable, so a rename over the file would succeed: the writer has to
  // refuse the read-only file itself, as the platform's writer does.
  ::chmod(dir.Path().c_str(), 0777);
  // The superuser may write any file, so the write runs as an ordinary user in a child.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  // The child reports its outcome through its exit code, because an assertion in a forked child
  // does not reach the parent. As root it switches to uid 65534 so that the permission checks
  // apply.
  if (pid == 0) {
    if (::geteuid() == 0 && ::setuid(65534) != 0)
      ::_exit(2);
    try {
      // Any return from WriteString means the read-only file was rewritten.
      TIniFile(file).WriteString("Load", "A", "2");
      ::_exit(3);
    } catch (const EInOutError& e) {
      const std::string expected = "Unable to write to \"" + file + "\": Permission denied";
      ::_exit(e.what() == expected ? 0 : 4);
    } catch (...) {
      ::_exit(5);
    }
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "2: no ordinary user, 3: written, 4: other message";
  // Whatever the child did, the file content must be unchanged.
  EXPECT_EQ(ReadWholeFile(file), "[Load]\nA=1\n");
}

TEST(IniFileTest, RewriteKeepsSymbolicLinkAndPermissions) {
  TempDir dir;
  const std::string real = dir.File("real.jif");
  const std::string link = dir.File("link.jif");
  WriteWholeFile(real, "[Load]\nA=1\n");
  ::chmod(real.c_str(), 0640);
  // The link target is relative, so it resolves against the link's own folder.
  std::filesystem::create_symlink("real.jif", link);
  TIniFile ini(link);
  // Writing through the link must update the target file rather than put a regular file in the
  // link's place.
  ini.WriteString("Load", "A", "2");
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadWholeFile(real), "[Load]\nA=2\n");
  struct stat st {};
  ASSERT_EQ(::stat(real.c_str(), &st), 0);
  // The 0640 mode set above survives the rewrite.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

}  // namespace
}  // namespace lumbrix

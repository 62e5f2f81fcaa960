#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace lumbrix::test {

// A fresh folder under the system's temporary folder, removed with everything in it when
// the object goes away.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return FPath; }
  std::string File(const std::string& name) const { return (FPath / name).string(); }

 private:
  std::filesystem::path FPath;
};

// Path of a file under tests/fixtures.
std::string FixturePath(const std::string& relative);

// The message of the project error (ELumbrixError or a subclass) that action raises, or
// "(no error)" when it raises none. Other exceptions pass through.
std::string ErrorOf(const std::function<void()>& action);

std::string ReadWholeFile(const std::string& fileName);
void WriteWholeFile(const std::string& fileName, const std::string& content);

// Points HOME and the XDG folders at a temporary folder for the life of the object, so that
// tests never touch the real user's settings.
class ScopedUserHome {
 public:
  ScopedUserHome();
  ~ScopedUserHome();
  const std::filesystem::path& Path() const { return FDir.Path(); }

 private:
  TempDir FDir;
  std::string FOldHome, FOldConfig, FOldData, FOldDocuments;
};

}  // namespace lumbrix::test

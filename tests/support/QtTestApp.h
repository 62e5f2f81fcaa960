#pragma once

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

namespace lumbrix::test {

// The one Qt application of a window test program, offscreen. It is made before the first
// test and destroyed after the last, before the process's own exit handlers run: Qt's
// clean-up needs the application gone by then, so a static one would crash at exit.
class TQtTestEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
      qputenv("QT_QPA_PLATFORM", "offscreen");
    FApp = std::make_unique<QApplication>(FArgc, FArgv);
  }
  void TearDown() override { FApp.reset(); }

 private:
  int FArgc = 1;
  char FName[13] = "lumbrix-test";
  char* FArgv[2] = {FName, nullptr};
  std::unique_ptr<QApplication> FApp;
};

// Including this header registers the environment once in the test program.
inline ::testing::Environment* const kQtTestEnvironment =
    ::testing::AddGlobalTestEnvironment(new TQtTestEnvironment);

}  // namespace lumbrix::test

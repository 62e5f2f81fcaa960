// lumbrix-test-labels: gui
// lumbrix-test-libs: lumbrix_ui
#include "ui/main/MainForm.h"

#include <gtest/gtest.h>
#include <QApplication>

TEST(MainFormTest, ShowsTitledMainWindowOffscreen) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int argc = 1;
  char name[] = "lumbrix-test";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  lumbrix::ui::TMainForm form;
  form.show();
  QApplication::processEvents();
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.windowTitle().toStdString(), "Lumbrix");
  EXPECT_EQ(form.objectName().toStdString(), "MainForm");
}

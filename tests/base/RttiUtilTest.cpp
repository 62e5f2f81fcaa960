/*
 * Checks creating objects by a qualified "Unit.Class" name. A suite fixture registers the test
 * classes once. The tests then create objects by name, cast them to a requested type and pass an
 * owner to a component constructor. They also check the exact error text, and the log line for an
 * unknown name.
 */
#include "base/RttiUtil.h"

#include <gtest/gtest.h>

#include "base/Errors.h"
#include "base/Log.h"

using namespace lumbrix;

namespace lumbrix {
class TTestBase : public TObject {};
class TTestDerived : public TTestBase {
 public:
  int Value = 7;
};
class TTestOther : public TObject {};
class TTestComponent : public TObject {
 public:
  explicit TTestComponent(TObject* owner) : Owner(owner) {}
  // Set from the constructor, so the test can see that the owner was passed through.
  TObject* Owner;
};
}  // namespace lumbrix

namespace {

class TCollectingAppender : public TLogAppender {
 public:
  void Append(const std::string& line) override { Lines.push_back(line); }
  std::vector<std::string> Lines;
};

class RttiUtilTest : public ::testing::Test {
 protected:
  // Plain classes get a name built from the class, such as UTestDerived.TTestDerived; the
  // component's name is given explicitly.
  static void SetUpTestSuite() {
    TRttiUtil::RegisterClass<TTestDerived>();
    TRttiUtil::RegisterClass<TTestOther>();
    TRttiUtil::RegisterComponent<TTestComponent>("UTestComponent.TTestComponent");
  }
};

}  // namespace

TEST_F(RttiUtilTest, QualifiedNamesAndClassNames) {
  // The unit name is the class name with U in front.
  EXPECT_EQ(TRttiUtil::QualifiedName("TJsonSourceOptions"),
            "UJsonSourceOptions.TJsonSourceOptions");
  EXPECT_EQ(ClassNameOf<TTestDerived>(), "TTestDerived");
  // Registered names are looked up without case.
  EXPECT_TRUE(TRttiUtil::IsRegistered("utestderived.TTESTDERIVED"));
}

TEST_F(RttiUtilTest, CreatesByNameAndChecksTheClass) {
  auto base = TRttiUtil::CreateAs<TTestBase>("UTestDerived.TTestDerived");
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(base->ClassName(), "TTestDerived");
  EXPECT_EQ(dynamic_cast<TTestDerived&>(*base).Value, 7);

  TTestOther owner;
  auto component = TRttiUtil::CreateAs<TTestComponent>("UTestComponent.TTestComponent", &owner);
  EXPECT_EQ(component->Owner, &owner);

  try {
    // A registered class that is not a TTestBase raises a cast error naming the requested type and
    // the real one.
    TRttiUtil::CreateAs<TTestBase>("UTestOther.TTestOther");
    FAIL();
  } catch (const ELumbrixError& e) {
    EXPECT_STREQ(e.what(), "Cast Error: TObject to TTestBase, Real type: TTestOther");
  }
}

TEST_F(RttiUtilTest, UnknownNameIsLoggedAndRaised) {
  TCollectingAppender errors;
  errors.SetLevelError();
  TLog::GetLogger("Global").AddAppender(&errors);
  try {
    TRttiUtil::CreateObject("UNoSuch.TNoSuch");
    FAIL();
  } catch (const ELumbrixError& e) {
    EXPECT_STREQ(e.what(), "Can not find class type: UNoSuch.TNoSuch");
  }
  // The unknown name is logged once at error level as well as raised.
  ASSERT_EQ(errors.Lines.size(), 1u);
  EXPECT_EQ(errors.Lines[0], "[error]\tCan not find class type: UNoSuch.TNoSuch");
}

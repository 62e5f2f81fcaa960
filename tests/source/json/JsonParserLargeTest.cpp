// lumbrix-test-labels: slow
#include <gtest/gtest.h>

#include <string>

#include "source/json/JsonDocument.h"

namespace lumbrix {
namespace {

// A string longer than a node's length field holds takes the wide-entry path.
TEST(JsonParserLargeTest, StringsBeyondTheCompactLengthKeepTheirText) {
  const std::size_t length = (std::size_t(1) << 27) + 5;
  std::string text = "{\"big\":\"";
  text.append(length, 'x');
  text += "\",\"after\":[1,\"y\"]}";
  TJsonDocument doc;
  const TdwsJSONValue root = doc.ParseOwnedText(std::move(text));
  const std::string_view big = root.MemberByName("big").AsText();
  EXPECT_EQ(big.size(), length);
  EXPECT_EQ(big.find_first_not_of('x'), std::string_view::npos);
  EXPECT_EQ(root.MemberByName("after").ToJsonText(), "[1,\"y\"]");
}

}  // namespace
}  // namespace lumbrix

// The JSON reader's cases once more, with every whole document read as a stream wherever its
// records node is an array of objects: the rows must be the same as from the parsed document.
#include <gtest/gtest.h>

#include "source/json/JsonStreamCursor.h"

namespace {

class TStreamEveryDocument : public ::testing::Environment {
 public:
  void SetUp() override { lumbrix::SetWholeDocumentStreamThreshold(0); }
};

const ::testing::Environment* const gStreamEveryDocument =
    ::testing::AddGlobalTestEnvironment(new TStreamEveryDocument);

}  // namespace

#include "JsonReaderTest.cpp"  // NOLINT(bugprone-suspicious-include)

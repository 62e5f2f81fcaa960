#pragma once

#include "base/Errors.h"

namespace lumbrix {

// A record that a writer refused as a whole while its fields were all accepted: one of the
// rows it writes besides the record's own (a child row) failed. The message names where the
// failing value is (its JSON path, table and column); the bad-row file keeps it beside the
// record's values, so that the record can be found and mended.
class ERecordWriteError : public ELumbrixError {
 public:
  using ELumbrixError::ELumbrixError;
};

}  // namespace lumbrix

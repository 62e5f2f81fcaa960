/*
 * Supplies default reader texts: the position as " Row N", and info that names the class followed
 * by the description or, for a decorator, the wrapped reader's own info.
 */
#include "source/reader/DataReader.h"

namespace lumbrix {

std::string TDataReader::GetPositionText() const {
  return " Row " + std::to_string(GetRowNo());
}

std::string TDataReader::GetInfo() {
  return "DataReader class " + ClassName() + "\r\n Desc: " + GetDescription();
}

void TDataReader::OpenFirst(int /*count*/) {
  Open();
}

std::string TFilterDataReader::GetInfo() {
  return "FilterDataReader class " + ClassName() + "\r\n " + FInner->GetInfo();
}

}  // namespace lumbrix

/*
 * Writes each record as a standalone SQL statement in a text file. BeforeWork builds a template
 * from the creator's write statement and opens the file. Per record, BeginRecord copies the
 * template, SetValue swaps parameters for literals, and Write appends the text. SetTableStruct
 * must come first.
 */
#include "db/writer/SqlWriter.h"

#include "db/sql/SqlCreator.h"
#include "source/reader/TableStruct.h"

namespace lumbrix {

TSqlWriter::TSqlWriter() : FSqlCreator(std::make_unique<TSqlCreator>()) {}

TSqlWriter::~TSqlWriter() = default;

// The pointer is dereferenced at once, so it must not be null; the field names also go to the file
// writer.
void TSqlWriter::SetTableStruct(TTableStruct* table) {
  FTableStruct = table;
  FSqlCreator->SetTableStruct(table);
  FFieldNames = table->FieldNames();
  FFile.SetFieldNames(FFieldNames);
}

const std::vector<std::string>& TSqlWriter::GetFieldNames() {
  return FFieldNames;
}

void TSqlWriter::BeforeWork() {
  FTemplate = FSqlCreator->GetWriteSql() + ";\r\n";
  FFile.Open();
  // An SQL file never holds TRUNCATE: the file may be run where it cannot be undone.
  if (LowerCase(FTableStruct->LoadType()) == "replace")
    FFile.WriteText("delete from " + FSqlCreator->GetQualifiedTableName() + ";\r\n");
}

void TSqlWriter::AfterWork() {
  FFile.Close();
}

void TSqlWriter::BeginRecord() {
  FCurrentStatement = FTemplate;
}

void TSqlWriter::SetValue(int index, std::string_view value) {
  // Each call rewrites the whole string, so values fill the copy made at BeginRecord and never
  // touch FTemplate.
  FCurrentStatement = FSqlCreator->ReplaceParamByLiteral(FCurrentStatement, index, value);
}

void TSqlWriter::Write() {
  FFile.WriteText(FCurrentStatement);
}

void TSqlWriter::InitBySourceTableStruct(TTableStruct& sourceTableStruct) {
  FSqlCreator->SetNumericFieldsByTypes(sourceTableStruct.GetFieldTypeNames());
}

void TSqlWriter::ReadSourceSample(const TSampleRows& samples) {
  FSqlCreator->ReadSourceSampleForToFile(samples);
}

}  // namespace lumbrix

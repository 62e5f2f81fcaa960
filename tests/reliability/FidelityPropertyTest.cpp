// lumbrix-test-labels: sqlite
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "source/parsers/DateFormatDetector.h"
#include "support/SqliteImport.h"
#include "support/ValueNotations.h"

namespace lumbrix {
namespace {

struct TIntended {
  std::string Integer;
  std::string Real;
  std::string Date;
};

// A date written in one of the detector's formats that detection reads back as that format
// (a value that fits an earlier format, such as 01/02 for month first, is drawn again), with
// the moment it names.
test::TDateSample DrawDate(std::mt19937_64& random, TDateFormatDetector& detector) {
  for (;;) {
    const std::size_t entry = random() % detector.EntryCount();
    const std::string& format = detector.FormatName(entry);
    // Its name says day first, its pattern reads year first: no text can mean what it says.
    if (format == "dd-mm-yy hh24:mi")
      continue;
    test::TMoment m;
    m.Year = 2000 + static_cast<int>(random() % 70);
    m.Month = 1 + static_cast<int>(random() % 12);
    m.Day = 1 + static_cast<int>(random() % test::DaysInMonth(m.Year, m.Month));
    m.Hour = static_cast<int>(random() % 24);
    m.Minute = static_cast<int>(random() % 60);
    m.Second = static_cast<int>(random() % 60);
    m.Millisecond = static_cast<int>(random() % 1000);
    const int offset = (static_cast<int>(random() % 57) - 28) * 30;
    test::TDateSample sample = test::WriteDate(format, m, offset, static_cast<unsigned>(random()));
    if (!sample.Text.empty() && detector.DetectFormat(sample.Text) == format)
      return sample;
  }
}

// Records with random numbers in every notation the number parser knows and random dates in
// the detector's formats, imported by the real program: every stored value is the one meant,
// or its record is in the bad-row file. There is no third outcome.
TEST(FidelityPropertyTest, EveryValueIsStoredAsMeantOrItsRowRefused) {
  std::mt19937_64 random(20261213);
  TDateFormatDetector detector;
  const int records = 400;
  std::string source;
  std::map<std::string, TIntended> intended;
  for (int k = 0; k < records; ++k) {
    const std::int64_t integer =
        static_cast<std::int64_t>(random() % 18'000'000'000'000'000ULL) - 9'000'000'000'000'000LL;
    const std::int64_t cents =
        static_cast<std::int64_t>(random() % 2'000'000'000'000ULL) - 1'000'000'000'000LL;
    const test::TNumberSample i =
        test::WriteNumber(integer / static_cast<std::int64_t>(1 + random() % 1'000'000'000), 0,
                          static_cast<unsigned>(random()));
    const test::TNumberSample r = test::WriteNumber(cents, 2, static_cast<unsigned>(random()));
    const test::TDateSample d = DrawDate(random, detector);
    source += "{\"K\":" + std::to_string(k) + ",\"I\":" + i.Member + ",\"R\":" + r.Member +
              ",\"D\":\"" + d.Text + "\"}\n";
    intended[std::to_string(k)] = {i.Plain, r.Plain, test::IsoText(d.Utc)};
  }
  test::TSqliteImport import(LUMBRIX_EXE,
                             "CREATE TABLE P (K INTEGER, I INTEGER, R DOUBLE, D TIMESTAMP);");
  import.Run(source, "P", "K**|I**|R**|D**detect per record*");

  std::map<std::string, int> outcomes;
  for (const auto& row : import.Rows("select K, I, R, D from P")) {
    ++outcomes[row[0]];
    const TIntended& want = intended.at(row[0]);
    SCOPED_TRACE("record " + row[0]);
    EXPECT_EQ(row[1], want.Integer);
    EXPECT_EQ(std::strtod(row[2].c_str(), nullptr), std::strtod(want.Real.c_str(), nullptr))
        << row[2] << " for " << want.Real;
    EXPECT_EQ(row[3], want.Date);
  }
  const std::size_t stored = outcomes.size();
  for (const std::string& line : import.BadLines())
    ++outcomes[line.substr(1, line.find('"', 1) - 1)];
  for (int k = 0; k < records; ++k)
    EXPECT_EQ(outcomes[std::to_string(k)], 1) << "record " << k << " is neither stored nor refused"
                                              << " or both";
  // The notations are all readable: refusals are the exception, not the way out.
  EXPECT_GE(stored, static_cast<std::size_t>(records * 9 / 10)) << import.LogText();
}

}  // namespace
}  // namespace lumbrix

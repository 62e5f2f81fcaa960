/*
 * Builds the locale texts the parsers use from the user's default locale and lets a scoped object
 * pin one set in place of it. TLocaleHandle opens the locale named by the environment, or "C", and
 * frees it; FromSystem reads the radix character, twelve abbreviated month names and the AM/PM
 * strings through it. TScopedLocaleTexts points the file-level pointer at its own copy and
 * restores the previous pointer when it ends.
 */
#include "source/parsers/LocaleTexts.h"

#include <langinfo.h>
#include <locale.h>

namespace lumbrix {

namespace {

// Null when nothing is pinned; otherwise it points at the copy held by the innermost living
// TScopedLocaleTexts.
const TLocaleTexts* gPinnedTexts = nullptr;

// RAII holder for a locale object of the C library.
class TLocaleHandle {
 public:
  TLocaleHandle() {
    // The empty name selects the locale the environment names; "C" is the fallback when that one
    // cannot be opened.
    FHandle = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(0));
    if (FHandle == static_cast<locale_t>(0))
      FHandle = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  }
  ~TLocaleHandle() {
    if (FHandle != static_cast<locale_t>(0))
      freelocale(FHandle);
  }
  TLocaleHandle(const TLocaleHandle&) = delete;
  TLocaleHandle& operator=(const TLocaleHandle&) = delete;

  bool Valid() const { return FHandle != static_cast<locale_t>(0); }
  std::string Text(nl_item item) const {
    const char* text = nl_langinfo_l(item, FHandle);
    return text ? std::string(text) : std::string();
  }

 private:
  locale_t FHandle;
};

}  // namespace

TLocaleTexts TLocaleTexts::English(std::string decimalSeparator) {
  TLocaleTexts texts;
  texts.DecimalSeparator = std::move(decimalSeparator);
  return texts;
}

TLocaleTexts TLocaleTexts::FromSystem() {
  TLocaleTexts texts;
  TLocaleHandle locale;
  // If neither locale opens, the English defaults of TLocaleTexts are returned.
  if (!locale.Valid())
    return texts;
  texts.DecimalSeparator = locale.Text(RADIXCHAR);
  static constexpr nl_item kMonths[12] = {ABMON_1, ABMON_2, ABMON_3, ABMON_4,  ABMON_5,  ABMON_6,
                                          ABMON_7, ABMON_8, ABMON_9, ABMON_10, ABMON_11, ABMON_12};
  for (int i = 0; i < 12; ++i)
    texts.ShortMonthNames[i] = locale.Text(kMonths[i]);
  texts.TimeAMString = locale.Text(AM_STR);
  texts.TimePMString = locale.Text(PM_STR);
  return texts;
}

TLocaleTexts TLocaleTexts::Current() {
  return gPinnedTexts ? *gPinnedTexts : FromSystem();
}

TScopedLocaleTexts::TScopedLocaleTexts(const TLocaleTexts& texts)
    : FTexts(texts), FPrevious(gPinnedTexts) {
  // The pointer refers to the member copy, so the caller's argument may go away while the scope
  // lives.
  gPinnedTexts = &FTexts;
}

TScopedLocaleTexts::~TScopedLocaleTexts() {
  gPinnedTexts = FPrevious;
}

}  // namespace lumbrix

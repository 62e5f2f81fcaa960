/*
 * Recognises the notation of a date or time text by matching it against an ordered table of
 * anchored PCRE2 patterns and answering the format name of the first entry that fits. The table is
 * compiled once per process into TDatePatternSet, which also looks entries up by pattern text or
 * format name and lists, for each possible first byte, the entries that can start with it. Each
 * TDateFormatDetector reads that shared set and owns one match buffer, reused by every match it
 * runs. DetectFormat trims, upper-cases and unquotes the text, tries only the candidates for its
 * first byte whose minimum length it reaches, and then tries the spreadsheet-serial entries on the
 * text as given before answering CannotDetect.
 */
#include "source/parsers/DateFormatDetector.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <array>
#include <bitset>
#include <memory>
#include <unordered_map>

#include "base/StrUtils.h"

namespace lumbrix {

namespace {

// One row of the table: the PCRE2 source and the format name that DetectFormat returns when it is
// the first row to match.
struct TDateEntryText {
  const char* Pattern;
  const char* FormatName;
};

// The order decides between notations that fit the same value (01/02/2020 is month first),
// so entries are never sorted. Peculiarities such as "[1|2]" (a class that admits "|") and
// the unescaped "." of the dotted timestamp are part of the recognised notations.
const TDateEntryText kDateEntries[] = {
    {R"re(^([1|2][0-9]|3[0-1]|0?[0-9])/([^\d\s\-\\]*)/(\d{4}):(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\s+[+|-]?(2[0-4]|1[0-9]|0?[0-9]):?([0-5]?[0-9])?$)re",
     "dd/mon/yyyy:hh24:mi:ss TZR"},
    {R"re(^([^\d\s\-\\]*)\s+([1|2][0-9]|3[0-1]|0?[0-9])\s+(\d{4})\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9])([^\d\s]*)$)re",
     "mon dd yyyy hh:miAM"},
    {R"re(^(1[0-2]|0?[0-9])/([1|2][0-9]|3[0-1]|0?[0-9])/(\d{4})$)re", "mm/dd/yyyy"},
    {R"re(^(\d{4})\.(1[0-2]|0?[0-9])\.([1|2][0-9]|3[0-1]|0?[0-9])$)re", "yyyy.mm.dd"},
    {R"re(^([1|2][0-9]|3[0-1]|0?[0-9])/(1[0-2]|0?[0-9])/(\d{4})$)re", "dd/mm/yyyy"},
    {R"re(^([1|2][0-9]|3[0-1]|0?[0-9])\.(1[0-2]|0?[0-9])\.(\d{4})$)re", "dd.mm.yyyy"},
    {R"re(^([1|2][0-9]|3[0-1]|0?[0-9])-(1[0-2]|0?[0-9])-(\d{4})$)re", "dd-mm-yyyy"},
    {R"re(^([1|2][0-9]|3[0-1]|0?[0-9])\s+([^\d\s\-\\]*)\s+(\d{4})$)re", "dd mon yyyy"},
    {R"re(^([^\d\s\-\\]*)\s+([1|2][0-9]|3[0-1]|0?[0-9]),\s+(\d{4})$)re", "mon dd, yyyy"},
    {R"re(^(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])$)re", "hh24:mi:ss"},
    {R"re(^([^\d\s\-\\]*)\s+([1|2][0-9]|3[0-1]|0?[0-9])\s+(\d{4})\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9]):(\d{3})([^\d\s]*)$)re",
     "mon dd yyyy hh:mi:ss:fffAM"},
    {R"re(^(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])-(\d{4})$)re", "mm-dd-yyyy"},
    {R"re(^(\d{4})/(1[0-2]|0?[0-9])/([1|2][0-9]|3[0-1]|0?[0-9])$)re", "yyyy/mm/dd"},
    {R"re(^(19|20)(\d{2})(1[0-2]|0[0-9])([1|2][0-9]|3[0-1]|0[0-9])$)re", "yyyymmdd"},
    {R"re(^(\d{4})(1[0-2]|0[0-9])([1|2][0-9]|3[0-1]|0[0-9])(2[0-4]|1[0-9]|0?[0-9])([0-5]?[0-9])(0?[0-9]|[1-5][0-9])$)re",
     "yyyymmddhh24miss"},
    {R"re(^([1|2][0-9]|3[0-1]|0?[0-9])\s+([^\d\s\-\\]*)\s+(\d{4})\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9]):(\d{3})$)re",
     "dd mon yyyy hh24:mi:ss:fff"},
    {R"re(^(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9]):(\d{3})$)re",
     "hh24:mi:ss:fff"},
    {R"re(^(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\s+([^\d\s]*)$)re",
     "hh24:mi:ss AM"},
    {R"re(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])$)re",
     "yyyy-mm-dd hh24:mi:ss"},
    {R"re(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9])$)re",
     "yyyy-mm-dd hh24:mi"},
    {R"re(^(\d{4})(1[0-2]|0[0-9])([1|2][0-9]|3[0-1]|0[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])$)re",
     "yyyymmdd hh24:mi:ss"},
    {R"re(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\.(\d)$)re",
     "yyyy-mm-dd hh24:mi:ss.f"},
    {R"re(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\.(\d{2})$)re",
     "yyyy-mm-dd hh24:mi:ss.ff"},
    {R"re(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\.(\d{3})$)re",
     "yyyy-mm-dd hh24:mi:ss.fff"},
    {R"re(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])T(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\.(\d{3})$)re",
     "yyyy-mm-ddThh24:mi:ss.fff"},
    {R"re(^(\d{4}).(1[0-2]|0?[0-9]).([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\.(\d{3})$)re",
     "yyyy.mm.dd hh24:mi:ss.fff"},
    {R"re(^(\d{4})\s+(1[0-2]|0?[0-9])\s+([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])$)re",
     "yyyy mm dd hh24:mi:ss"},
    {R"re(^(1[0-2]|0?[0-9])/([1|2][0-9]|3[0-1]|0?[0-9])/(\d{2})$)re", "mm/dd/yy"},
    {R"re(^(\d{2})\.(1[0-2]|0?[0-9])\.([1|2][0-9]|3[0-1]|0?[0-9])$)re", "yy.mm.dd"},
    {R"re(^([1|2][0-9]|3[0-1]|0?[0-9])/(1[0-2]|0?[0-9])/(\d{2})$)re", "dd/mm/yy"},
    {R"re(^([1|2][0-9]|3[0-1]|0?[0-9])\.(1[0-2]|0?[0-9])\.(\d{2})$)re", "dd.mm.yy"},
    {R"re(^([1|2][0-9]|3[0-1]|0?[0-9])-(1[0-2]|0?[0-9])-(\d{2})$)re", "dd-mm-yy"},
    {R"re(^([1|2][0-9]|3[0-1]|0?[0-9])\s+([^\d\s\-\\]*)\s+(\d{2})$)re", "dd mon yy"},
    {R"re(^([^\d\s\-\\]*)\s+([1|2][0-9]|3[0-1]|0?[0-9]),\s+(\d{2})$)re", "mon dd, yy"},
    {R"re(^(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])-(\d{2})$)re", "mm-dd-yy"},
    {R"re(^(\d{2})/(1[0-2]|0?[0-9])/([1|2][0-9]|3[0-1]|0?[0-9])$)re", "yy/mm/dd"},
    {R"re(^(\d{2})(1[0-2]|0[0-9])([1|2][0-9]|3[0-1]|0[0-9])$)re", "yymmdd"},
    {R"re(^(\d{4})(1[0-2]|0[0-9])$)re", "yyyymm"},
    {R"re(^(\d{4})-(1[0-2]|0[0-9])$)re", "yyyy-mm"},
    {R"re(^(1[0-2]|0?[0-9])/([1|2][0-9]|3[0-1]|0?[0-9])/(\d{2})\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\s+([^\d\s]*)$)re",
     "mm/dd/yy hh:mi:ss AM"},
    {R"re(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])$)re", "yyyy-mm-dd"},
    {R"re(^([1|2][0-9]|3[0-1]|0?[0-9])/(1[0-2]|0?[0-9])/(\d{4})\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])$)re",
     "dd/mm/yyyy hh24:mi:ss"},
    {R"re(^(1[0-2]|0?[0-9])\.([1|2][0-9]|3[0-1]|0?[0-9])\.(\d{4})\s+(2[0-4]|1[0-9]|0?[0-9])\.([0-5]?[0-9])\.(0?[0-9]|[1-5][0-9])$)re",
     "mm.dd.yyyy hh24.mi.ss"},
    {R"re(^(\d{4})/(1[0-2]|0?[0-9])/([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9])$)re",
     "yyyy/mm/dd hh24:mi"},
    {R"re(^([1|2][0-9]|3[0-1]|0?[0-9])/(1[0-2]|0?[0-9])/(\d{4})\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9])$)re",
     "dd/mm/yyyy hh24:mi"},
    {R"re(^([1|2][0-9]|3[0-1]|0?[0-9])-([^\d\s\-\\]*)-(\d{2})$)re", "dd-mon-yy"},
    {R"re(^(\d{4})/(1[0-2]|0?[0-9])/([1|2][0-9]|3[0-1]|0?[0-9])\s+([^\d\s]*)\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])$)re",
     "yyyy/mm/dd AM hh:mi:ss"},
    {R"re(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])\s+([^\d\s]*)\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])$)re",
     "yyyy-mm-dd AM hh:mi:ss"},
    {R"re(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])-(2[0-4]|1[0-9]|0?[0-9])\.([0-5]?[0-9])\.(0?[0-9]|[1-5][0-9])\.(\d{6})$)re",
     "yyyy-mm-dd-hh24.mi.ss.ffffff"},
    {R"re(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\.(\d{6})$)re",
     "yyyy-mm-dd hh24:mi:ss.ffffff"},
    {R"re(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\.(\d{7})$)re",
     "yyyy-mm-dd hh24:mi:ss.fffffff"},
    {R"re(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\.(\d{9})$)re",
     "yyyy-mm-dd hh24:mi:ss.fffffffff"},
    {R"re(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\.(\d{7})\s+[+|-]?(2[0-4]|1[0-9]|0?[0-9]):?([0-5]?[0-9])?$)re",
     "yyyy-mm-dd hh24:mi:ss.fffffff TZR"},
    {R"re(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\.(\d{6})[+|-]?(2[0-4]|1[0-9]|0?[0-9]):?([0-5]?[0-9])?$)re",
     "yyyy-mm-dd hh24:mi:ss.ffffffTZR"},
    {R"re(^\w{3},\s+([1|2][0-9]|3[0-1]|0?[0-9])\s+([^\d\s\-\\]*)\s+(\d{4})$)re", "dy, dd mon yyyy"},
    {R"re(^\w{3},\s+([1|2][0-9]|3[0-1]|0?[0-9])\s+([^\d\s\-\\]*)\s+(\d{4})\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\s+[+|-]?(2[0-4]|1[0-9]|0?[0-9]):?([0-5]?[0-9])?$)re",
     "dy, dd mon yyyy hh24:mi:ss TZR"},
    {R"re(^\w{3}\s+([^\d\s\-\\]*)\s+([1|2][0-9]|3[0-1]|0?[0-9])\s+(\d{4})\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\s+(GMT)[+|-]?(2[0-4]|1[0-9]|0?[0-9]):?([0-5]?[0-9])?$)re",
     "dy mon dd yyyy hh24:mi:ss GMTTZR"},
    {R"re(^\w{3}\s+([^\d\s\-\\]*)\s+([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\s+[+|-]?(2[0-4]|1[0-9]|0?[0-9]):?([0-5]?[0-9])?\s+(\d{4})$)re",
     "dy mon dd hh24:mi:ss TZR yyyy"},
    {R"re(^ISODATE)re", "ISODate"},
    {R"re(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])[+|-]?(2[0-4]|1[0-9]|0?[0-9]):?([0-5]?[0-9])?$)re",
     "yyyy-mm-dd hh24:mi:ssTZR"},
    {R"re(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])Z$)re",
     "yyyy-mm-dd hh24:mi:ssZ"},
    {R"re(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])T(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])Z$)re",
     "yyyy-mm-ddThh24:mi:ssZ"},
    {R"re(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])T(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\.(\d{3})Z$)re",
     "yyyy-mm-ddThh24:mi:ss.fffZ"},
    {R"re(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])T(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\.(\d{6})Z$)re",
     "yyyy-mm-ddThh24:mi:ss.ffffffZ"},
    {R"re(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])T(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\.(\d{6})$)re",
     "yyyy-mm-ddThh24:mi:ss.ffffff"},
    {R"re(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])T(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])$)re",
     "yyyy-mm-ddThh24:mi:ss"},
    {R"re(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])T(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])[+|-]?(2[0-4]|1[0-9]|0?[0-9]):?([0-5]?[0-9])?$)re",
     "yyyy-mm-ddThh24:mi:ssTZR"},
    {R"re(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])T(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\.(\d{3})[+|-]?(2[0-4]|1[0-9]|0?[0-9]):?([0-5]?[0-9])?$)re",
     "yyyy-mm-ddThh24:mi:ss.fffTZR"},
    {R"re(^([1|2][0-9]|3[0-1]|0?[0-9])\.(1[0-2]|0?[0-9])\.(\d{4})\.$)re", "dd.mm.yyyy."},
    {R"re(^([1|2][0-9]|3[0-1]|0?[0-9])\.(1[0-2]|0?[0-9])\.(\d{4})\.\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])$)re",
     "dd.mm.yyyy. hh24:mi:ss"},
    {R"re(^([1|2][0-9]|3[0-1]|0?[0-9])\.(1[0-2]|0?[0-9])\.(\d{4})\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])$)re",
     "dd.mm.yyyy hh24:mi:ss"},
    {R"re(^(\d{4})/(1[0-2]|0?[0-9])/([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])$)re",
     "yyyy/mm/dd hh24:mi:ss"},
    {R"re(^(1[0-2]|0?[0-9])/([1|2][0-9]|3[0-1]|0?[0-9])/(\d{2})\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])$)re",
     "mm/dd/yy hh24:mi:ss"},
    {R"re(^(\d{2})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9])$)re",
     "dd-mm-yy hh24:mi"},
    {R"re(^(1[0-2]|0?[0-9])/([1|2][0-9]|3[0-1]|0?[0-9])/(\d{4})\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\s+([^\d\s]*)$)re",
     "mm/dd/yyyy hh:mi:ss AM"},
    {R"re(^([1|2][0-9]|3[0-1]|0?[0-9])/(1[0-2]|0?[0-9])/(\d{4})\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\s+([^\d\s]*)$)re",
     "dd/mm/yyyy hh:mi:ss AM"},
    {R"re(^(1[0-2]|0?[0-9])/([1|2][0-9]|3[0-1]|0?[0-9])/(\d{2})\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9])\s+([^\d\s]*)$)re",
     "mm/dd/yy hh:mi AM"},
    {R"re(^([1|2][0-9]|3[0-1]|0?[0-9])/(1[0-2]|0?[0-9])/(\d{4})\s+(2[0-4]|1[0-9]|0?[0-9])\.([0-5]?[0-9])$)re",
     "dd/mm/yyyy hh24.mi"},
    {R"re(^(\d{4})_(1[0-2]|0?[0-9])_([1|2][0-9]|3[0-1]|0?[0-9])_(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])$)re",
     "yyyy_mm_dd_hh24:mi:ss"},
    {R"re(^(\d{4})_(1[0-2]|0?[0-9])_([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])$)re",
     "yyyy_mm_dd hh24:mi:ss"},
    {R"re(^(\d{4})_(1[0-2]|0?[0-9])_([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9])_([0-5]?[0-9])_(0?[0-9]|[1-5][0-9])$)re",
     "yyyy_mm_dd hh24_mi_ss"},
    {R"re(^(\d{4}):(1[0-2]|0?[0-9]):([1|2][0-9]|3[0-1]|0?[0-9])$)re", "yyyy:mm:dd"},
    {R"re(^(\d{4}):(1[0-2]|0?[0-9]):([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])$)re",
     "yyyy:mm:dd hh24:mi:ss"},
    {R"re(^(\d{4}):(1[0-2]|0?[0-9]):([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])[+|-]?(2[0-4]|1[0-9]|0?[0-9]):?([0-5]?[0-9])?$)re",
     "yyyy:mm:dd hh24:mi:ssTZR"},
    {R"re(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\s+(UTC)$)re",
     "yyyy-mm-dd hh24:mi:ss UTC"},
    {R"re(^0\.(\d*)$)re", "Excel Time"},
    {R"re(^(\d{1,5})$)re", "Excel Date"},
    {R"re(^(\d{1,5})\.(\d*)$)re", "Excel DateTime"},
};

// Positions of the "Excel DateTime", "Excel Date" and "Excel Time" rows in kDateEntries, used by
// DetectExcelInRawText; an entry added or removed before them shifts these rows, and the constants
// must then move with them.
constexpr std::size_t kExcelDateTimeIndex = 87;
constexpr std::size_t kExcelDateIndex = 86;
constexpr std::size_t kExcelTimeIndex = 85;

// Subjects are matched as UTF-8 text; bytes that are not valid UTF-8 simply never match
// instead of failing the whole match.
constexpr uint32_t kCompileOptions = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;

// Lets unique_ptr release compiled patterns with pcre2_code_free, so an entry's code is freed
// together with the entry.
struct TCodeDeleter {
  void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
using TCodePtr = std::unique_ptr<pcre2_code, TCodeDeleter>;

// Compiles one pattern with kCompileOptions; a pattern that does not compile is a fault of the
// table itself, so it raises logic_error with PCRE2's own message instead of skipping the row.
TCodePtr CompilePattern(std::string_view pattern) {
  int errorCode = 0;
  PCRE2_SIZE errorOffset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                   kCompileOptions, &errorCode, &errorOffset, nullptr);
  if (!code) {
    PCRE2_UCHAR message[256];
    pcre2_get_error_message(errorCode, message, sizeof(message));
    // Thrown while the function-local static set is being built, so that construction fails; by
    // the language rules the next call to Instance tries the build again.
    throw std::logic_error("date pattern does not compile: " + std::string(pattern) + ": " +
                           reinterpret_cast<const char*>(message));
  }
  return TCodePtr(code);
}

// Bytes that can begin a match of an anchored pattern. The anchored form reports no start
// information, so the same pattern without its "^" is asked instead: a match of it at offset
// 0 is exactly a match of the anchored one, so its start set is the anchored one's.
std::bitset<256> PossibleFirstBytes(std::string_view pattern) {
  std::bitset<256> bytes;
  // A pattern without "^" could begin a match anywhere in the subject, so no first byte can be
  // ruled out and all 256 are allowed.
  if (!pattern.starts_with('^'))
    return bytes.set();
  const TCodePtr probe = CompilePattern(pattern.substr(1));
  uint32_t firstType = 0;
  pcre2_pattern_info(probe.get(), PCRE2_INFO_FIRSTCODETYPE, &firstType);
  // Type 1 means every match starts with one fixed code unit, as with "ISODATE" once its caret is
  // gone: only that byte ("I") is set.
  if (firstType == 1) {
    uint32_t unit = 0;
    pcre2_pattern_info(probe.get(), PCRE2_INFO_FIRSTCODEUNIT, &unit);
    if (unit < 256)
      bytes.set(unit);
    return bytes;
  }
  // Otherwise PCRE2 may offer a 256-bit map of possible first bytes, one bit per byte, lowest bit
  // first in each byte; with neither a fixed unit nor a map nothing is known, and every byte stays
  // a candidate.
  const uint8_t* bitmap = nullptr;
  pcre2_pattern_info(probe.get(), PCRE2_INFO_FIRSTBITMAP, &bitmap);
  if (!bitmap)
    return bytes.set();
  for (int b = 0; b < 256; ++b)
    if (bitmap[b / 8] & (1u << (b % 8)))
      bytes.set(b);
  return bytes;
}

}  // namespace

// The compiled list, built on first use and kept for the life of the process.
class TDatePatternSet {
 public:
  // A compiled row. Pattern and FormatName are copies of the table texts, and the lookup maps key
  // on them; Code owns the compiled pattern.
  struct TEntry {
    std::string Pattern;
    std::string FormatName;
    TCodePtr Code;
    // True when JIT compilation succeeded; MatchEntry then uses the JIT matcher, otherwise the
    // interpreter on the same code.
    bool Jit = false;
    // Shortest subject, in code units, that the pattern can match; a shorter subject is skipped
    // without a match call.
    uint32_t MinLength = 0;
  };

  // Built on first call; a function-local static is initialised only once even when several
  // threads reach it together, and the set is only read afterwards.
  static const TDatePatternSet& Instance() {
    static const TDatePatternSet set;
    return set;
  }

  // Kept in table order, which is the priority order of detection; indexes into it are stable
  // because rows are only appended while the set is built.
  std::vector<TEntry> Entries;
  // For every first byte of a subject, the entries that can match it, in list order.
  std::array<std::vector<uint8_t>, 256> Candidates;
  // Largest group count of any row, so one match buffer sized from it fits every pattern.
  uint32_t MaxCaptureCount = 0;
  // Heterogeneous hash and equality let find take a string_view without building a string. Since
  // emplace keeps an existing key, a repeated pattern or format name maps to its first row.
  std::unordered_map<std::string, std::size_t, TextHash, TextEqual> ByPattern;
  std::unordered_map<std::string, std::size_t, TextHash, TextEqual> ByFormat;

 private:
  TDatePatternSet() {
    Entries.reserve(std::size(kDateEntries));
    for (const TDateEntryText& text : kDateEntries)
      AddEntry(text);
  }

  // Order matters here: the first-byte set and both map keys are taken from entry's strings before
  // the entry is moved into Entries, which would leave them empty. Candidate indexes are stored as
  // uint8_t, so the table must stay within 256 rows.
  void AddEntry(const TDateEntryText& text) {
    const std::size_t index = Entries.size();
    TEntry entry{text.Pattern, text.FormatName, CompilePattern(text.Pattern)};
    // pcre2_jit_compile returns 0 on success; any other result, such as no JIT support on the
    // platform, leaves Jit false.
    entry.Jit = pcre2_jit_compile(entry.Code.get(), PCRE2_JIT_COMPLETE) == 0;
    pcre2_pattern_info(entry.Code.get(), PCRE2_INFO_MINLENGTH, &entry.MinLength);
    uint32_t captures = 0;
    pcre2_pattern_info(entry.Code.get(), PCRE2_INFO_CAPTURECOUNT, &captures);
    MaxCaptureCount = std::max(MaxCaptureCount, captures);
    const std::bitset<256> first = PossibleFirstBytes(entry.Pattern);
    for (int b = 0; b < 256; ++b)
      if (first.test(b))
        Candidates[b].push_back(static_cast<uint8_t>(index));
    ByPattern.emplace(entry.Pattern, index);
    ByFormat.emplace(entry.FormatName, index);
    Entries.push_back(std::move(entry));
  }
};

// Every detector shares the process-wide set and allocates its own match data with MaxCaptureCount
// + 1 pairs: pair 0 holds the whole match, the rest one group each. A failed allocation is
// reported as bad_alloc.
TDateFormatDetector::TDateFormatDetector()
    : FPatterns(TDatePatternSet::Instance()),
      FMatchData(pcre2_match_data_create(FPatterns.MaxCaptureCount + 1, nullptr)) {
  if (!FMatchData)
    throw std::bad_alloc();
}

TDateFormatDetector::~TDateFormatDetector() {
  pcre2_match_data_free(FMatchData);
}

// The answer when no row fits; callers compare against this text to recognise a failed detection.
const std::string& TDateFormatDetector::CannotDetect() {
  static const std::string text = "Cannot Detect";
  return text;
}

std::size_t TDateFormatDetector::EntryCount() const {
  return FPatterns.Entries.size();
}

// Pattern and FormatName use at, so an index outside the table raises out_of_range instead of
// reading past it.
const std::string& TDateFormatDetector::Pattern(std::size_t index) const {
  return FPatterns.Entries.at(index).Pattern;
}

const std::string& TDateFormatDetector::FormatName(std::size_t index) const {
  return FPatterns.Entries.at(index).FormatName;
}

// Answers -1 when no row has exactly this text; IndexOfFormat does the same for format names.
int TDateFormatDetector::IndexOfPattern(std::string_view pattern) const {
  const auto found = FPatterns.ByPattern.find(pattern);
  return found == FPatterns.ByPattern.end() ? -1 : static_cast<int>(found->second);
}

int TDateFormatDetector::IndexOfFormat(std::string_view formatName) const {
  const auto found = FPatterns.ByFormat.find(formatName);
  return found == FPatterns.ByFormat.end() ? -1 : static_cast<int>(found->second);
}

// Runs one row against the subject from offset 0 with no extra options; the "^" and "$" in the
// pattern make it a whole-subject match. The shared match buffer is overwritten by each call, so
// matches on one detector run one at a time.
bool TDateFormatDetector::MatchEntry(std::size_t index, std::string_view subject, TGroups* groups) {
  const TDatePatternSet::TEntry& entry = FPatterns.Entries.at(index);
  const auto* data = reinterpret_cast<PCRE2_SPTR>(subject.data());
  const int rc =
      entry.Jit ? pcre2_jit_match(entry.Code.get(), data, subject.size(), 0, 0, FMatchData, nullptr)
                : pcre2_match(entry.Code.get(), data, subject.size(), 0, 0, FMatchData, nullptr);
  // Any negative result, no match or a matching error alike, counts as no match.
  if (rc < 0)
    return false;
  // When groups is asked for, it gets one slot per group of this row, filled with views into
  // subject, which must outlive them. For "yyyy-mm" on "2020-07" the slots are "2020" and "07".
  if (groups) {
    uint32_t captures = 0;
    pcre2_pattern_info(entry.Code.get(), PCRE2_INFO_CAPTURECOUNT, &captures);
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(FMatchData);
    groups->assign(captures, std::nullopt);
    // rc is one more than the highest group that took part, so later groups, and unset ones in
    // between such as the optional minutes of an offset like "+05", stay nullopt.
    for (uint32_t g = 1; g <= captures && static_cast<int>(g) < rc; ++g) {
      const PCRE2_SIZE start = ovector[2 * g];
      if (start == PCRE2_UNSET)
        continue;
      (*groups)[g - 1] = subject.substr(start, ovector[2 * g + 1] - start);
    }
  }
  return true;
}

// The subject is trimmed and upper-cased before matching, which is why the table's month words and
// "ISODATE" are matched in upper case; a leading double quote, then a leading single quote, sends
// the text through UnquoteText.
std::string TDateFormatDetector::DetectionSubject(std::string_view text) {
  std::string subject = UpperCase(TrimView(text));
  if (subject.starts_with('"'))
    subject = UnquoteText(subject, '"');
  if (subject.starts_with('\''))
    subject = UnquoteText(subject, '\'');
  return subject;
}

const std::string& TDateFormatDetector::DetectFormat(std::string_view text) {
  return DetectInSubject(text, false);
}

const std::string& TDateFormatDetector::DetectFormatByFullScan(std::string_view text) {
  return DetectInSubject(text, true);
}

// Both paths return a reference into the process-wide set or to CannotDetect, so the answer stays
// valid after later calls. The filtered path keeps table order and drops only rows whose
// first-byte set or minimum length rules the subject out, so its first match is the row a full
// scan would find.
const std::string& TDateFormatDetector::DetectInSubject(std::string_view raw, bool fullScan) {
  FSubject = DetectionSubject(raw);
  // An empty subject has no first byte to index Candidates with, so it takes the full scan as
  // well.
  if (fullScan || FSubject.empty()) {
    for (std::size_t i = 0; i < FPatterns.Entries.size(); ++i)
      if (MatchEntry(i, FSubject))
        return FPatterns.Entries[i].FormatName;
  } else {
    // The cast turns a signed char into 0..255, so bytes above 127, such as UTF-8 lead bytes,
    // index the array correctly.
    const auto& candidates = FPatterns.Candidates[static_cast<uint8_t>(FSubject[0])];
    for (const uint8_t i : candidates) {
      if (FPatterns.Entries[i].MinLength > FSubject.size())
        continue;
      if (MatchEntry(i, FSubject))
        return FPatterns.Entries[i].FormatName;
    }
  }
  // Reached only when no row fit the normalised subject, on either path.
  return DetectExcelInRawText(raw);
}

// A value the normalised subject did not fit may still be a spreadsheet serial as written.
const std::string& TDateFormatDetector::DetectExcelInRawText(std::string_view raw) {
  // The three spreadsheet rows are tried on the text exactly as passed in, not trimmed,
  // upper-cased or unquoted, in the order DateTime, Date, Time; the first that matches gives the
  // answer, and none gives CannotDetect.
  for (const std::size_t i : {kExcelDateTimeIndex, kExcelDateIndex, kExcelTimeIndex})
    if (MatchEntry(i, raw))
      return FPatterns.Entries[i].FormatName;
  return CannotDetect();
}

}  // namespace lumbrix

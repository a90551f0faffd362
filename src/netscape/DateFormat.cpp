#include "netscape/DateFormat.h"

#include <array>
#include <chrono>
#include <cmath>
#include <vector>

#include "platform/RunTimeError.h"
#include "platform/common/NameRules.h"

namespace sw {
namespace {

using namespace std::chrono;

constexpr sys_days kEpoch = sys_days(year(1899) / December / 30);
constexpr long long kSecondsPerDay = 86400;
// Far beyond any time stamp (the year 30827 is about 10.6 million days away), well inside the
// calendar's range.
constexpr double kLargestDate = 12e6;
constexpr long kInvalidArgument = 5;

constexpr std::array<const char*, 12> kMonths = {"January",   "February", "March",    "April",
                                                 "May",       "June",     "July",     "August",
                                                 "September", "October",  "November", "December"};
constexpr std::array<const char*, 7> kWeekdays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};

struct Parts {
  int year, month, day, hour, minute, second;
  int weekday;    // 0 = Sunday
  int dayOfYear;  // from 1
  int week;       // from 1; the week of 1 January is week 1, weeks start on Sunday
};

Parts Split(double date) {
  const double whole = std::trunc(date);
  long long dayIndex = static_cast<long long>(whole);
  long long secs = std::llround(std::fabs(date - whole) * kSecondsPerDay);
  // Rounding 23:59:59.5 and later reaches the next calendar day.
  if (secs >= kSecondsPerDay) {
    secs -= kSecondsPerDay;
    ++dayIndex;
  }
  const sys_days day = kEpoch + days(dayIndex);
  const year_month_day ymd(day);
  const sys_days newYear = sys_days(ymd.year() / January / 1);
  Parts p{};
  p.year = static_cast<int>(ymd.year());
  p.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  p.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  p.hour = static_cast<int>(secs / 3600);
  p.minute = static_cast<int>(secs / 60 % 60);
  p.second = static_cast<int>(secs % 60);
  p.weekday = static_cast<int>(weekday(day).c_encoding());
  p.dayOfYear = static_cast<int>((day - newYear).count()) + 1;
  const int newYearWeekday = static_cast<int>(weekday(newYear).c_encoding());
  p.week = (p.dayOfYear - 1 + newYearWeekday) / 7 + 1;
  return p;
}

enum class Kind { Literal, Code, AmPm };

struct Token {
  Kind kind;
  std::string text;  // the literal, the code in upper case (letter and run), or the AM/PM form
};

bool StartsWithNoCase(const std::string& s, size_t at, std::string_view word) {
  return EqualsNoCase(std::string_view(s).substr(at, word.size()), word);
}

// The longest run of each code letter that has a meaning; a longer run starts a new code.
size_t MaxRun(char letter) {
  switch (letter) {
    case 'D':
    case 'M':
    case 'Y':
      return 4;
    case 'H':
    case 'N':
    case 'S':
    case 'W':
      return 2;
    case 'Q':
      return 1;
    default:
      return 0;
  }
}

std::vector<Token> Tokenize(const std::string& pattern) {
  std::vector<Token> tokens;
  auto literal = [&tokens](const std::string& text) {
    if (!tokens.empty() && tokens.back().kind == Kind::Literal) {
      tokens.back().text += text;
    } else {
      tokens.push_back({Kind::Literal, text});
    }
  };
  size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    const char uc = FoldAscii(c);
    if (c == '"') {
      const size_t close = pattern.find('"', i + 1);
      const size_t end = close == std::string::npos ? pattern.size() : close;
      literal(pattern.substr(i + 1, end - i - 1));
      i = end == pattern.size() ? end : end + 1;
    } else if (c == '\\') {
      if (i + 1 < pattern.size()) literal(std::string(1, pattern[i + 1]));
      i += 2;
    } else if (StartsWithNoCase(pattern, i, "am/pm")) {
      tokens.push_back({Kind::AmPm, pattern.substr(i, 5)});
      i += 5;
    } else if (StartsWithNoCase(pattern, i, "a/p")) {
      tokens.push_back({Kind::AmPm, pattern.substr(i, 3)});
      i += 3;
    } else if (MaxRun(uc) > 0) {
      size_t run = 1;
      while (run < MaxRun(uc) && i + run < pattern.size() && FoldAscii(pattern[i + run]) == uc) {
        ++run;
      }
      tokens.push_back({Kind::Code, std::string(run, uc)});
      i += run;
    } else {
      literal(std::string(1, c));
      ++i;
    }
  }
  return tokens;
}

std::string Number(int value, size_t width) {
  std::string digits = std::to_string(value);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

std::string Code(const std::string& code, const Parts& p, bool minutes, bool twelveHour) {
  const size_t n = code.size();
  switch (code[0]) {
    case 'D':
      if (n <= 2) return Number(p.day, n);
      return n == 3 ? std::string(kWeekdays[p.weekday], 3) : kWeekdays[p.weekday];
    case 'M':
      if (minutes && n <= 2) return Number(p.minute, n);
      if (n <= 2) return Number(p.month, n);
      return n == 3 ? std::string(kMonths[p.month - 1], 3) : kMonths[p.month - 1];
    case 'Y':
      if (n == 1) return std::to_string(p.dayOfYear);
      if (n == 2) return Number(p.year % 100, 2);
      if (n == 3) return Number(p.year % 100, 2) + std::to_string(p.dayOfYear);
      return Number(p.year, 4);
    case 'H': {
      int hour = p.hour;
      if (twelveHour) hour = hour % 12 == 0 ? 12 : hour % 12;
      return Number(hour, n);
    }
    case 'N':
      return Number(p.minute, n);
    case 'S':
      return Number(p.second, n);
    case 'W':
      return n == 1 ? std::to_string(p.weekday + 1) : std::to_string(p.week);
    case 'Q':
      return std::to_string((p.month - 1) / 3 + 1);
  }
  return code;
}

}  // namespace

double DateSerial(int y, int m, int d) {
  // Months and days outside their range carry into the year and month, as date arithmetic does.
  const int months = y * 12 + (m - 1);
  const int fullYears = months >= 0 ? months / 12 : (months - 11) / 12;
  const unsigned monthOfYear = static_cast<unsigned>(months - fullYears * 12) + 1;
  const sys_days first = sys_days(year(fullYears) / month(monthOfYear) / 1);
  return static_cast<double>((first + days(d - 1) - kEpoch).count());
}

double TimeSerial(int hour, int minute, int second) {
  return static_cast<double>(hour * 3600 + minute * 60 + second) / kSecondsPerDay;
}

std::string Format(double date, const std::string& pattern) {
  if (!std::isfinite(date) || std::fabs(date) > kLargestDate) {
    throw RunTimeError(kInvalidArgument, kAppTitle, "Invalid procedure call or argument");
  }
  const std::vector<Token> tokens = Tokenize(pattern);
  bool twelveHour = false;
  for (const Token& t : tokens) twelveHour = twelveHour || t.kind == Kind::AmPm;

  const Parts p = Split(date);
  std::string out;
  bool afterHour = false;  // m and mm right after an hour code stand for minutes
  for (const Token& t : tokens) {
    switch (t.kind) {
      case Kind::Literal:
        out += t.text;
        break;
      case Kind::AmPm: {
        const bool pm = p.hour >= 12;
        if (t.text.size() == 5) {
          out += pm ? t.text.substr(3, 2) : t.text.substr(0, 2);
        } else {
          out += pm ? t.text[2] : t.text[0];
        }
        afterHour = false;
        break;
      }
      case Kind::Code:
        out += Code(t.text, p, afterHour && t.text[0] == 'M', twelveHour);
        afterHour = t.text[0] == 'H';
        break;
    }
  }
  return out;
}

}  // namespace sw

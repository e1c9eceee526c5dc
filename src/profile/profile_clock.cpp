/*
 * Turns day counts into calendar dates and back with integer arithmetic alone, so results don't
 * depend on the machine's time zone. Only SystemProfileClock asks the system, for the time and the
 * offset; callers add that offset before localDate splits the sum into fields.
 */
#include "profile/profile_clock.h"

#include <ctime>

namespace {

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
  // January and February count as the end of the previous year, which puts the leap day last and
  // keeps month lengths regular.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

}  // namespace

int ProfileClock::dayOfYear(int year, int month, int day) {
  return static_cast<int>(daysFromCivil(year, month, day) - daysFromCivil(year, 1, 1)) + 1;
}

LocalDate ProfileClock::localDate(int64_t s) {
  // Rounds down before 1970 too: -1 second is day -1 with 86399 seconds left, not day 0.
  int64_t days = s >= 0 ? s / 86400 : (s - 86399) / 86400;
  int64_t rest = s - days * 86400;
  // Civil date from a day count (inverse of daysFromCivil).
  int64_t z = days + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  LocalDate d;
  d.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  d.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  d.year = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (d.month <= 2));
  d.dayOfYear = dayOfYear(d.year, d.month, d.day);
  d.hour = static_cast<int>(rest / 3600);
  d.minute = static_cast<int>(rest / 60 % 60);
  d.second = static_cast<int>(rest % 60);
  return d;
}

int64_t SystemProfileClock::now() const { return static_cast<int64_t>(std::time(nullptr)); }

int SystemProfileClock::utcOffset(int64_t t) const {
  std::time_t tt = static_cast<std::time_t>(t);
  std::tm tm{};
  localtime_r(&tt, &tm);
  return static_cast<int>(tm.tm_gmtoff);
}

void FixedProfileClock::setLocal(int year, int month, int day, int hour, int minute, int offset) {
  offsetSeconds = offset;
  // Local time minus offset gives UTC: 09:30 at offset 3600 is stored as 08:30.
  nowSeconds = daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 - offset;
}

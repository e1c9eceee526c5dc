// The clock the profile reads: time stamps, and the local calendar date for the
// day rollover and the login reward. Injectable, so tests set the date and the
// time zone.
#pragma once

#include <cstdint>

struct LocalDate {
  int year = 1970;
  int month = 1;      // 1..12
  int day = 1;        // 1..31
  int dayOfYear = 1;  // 1..366
  int hour = 0, minute = 0, second = 0;
};

class ProfileClock {
 public:
  virtual ~ProfileClock() = default;
  // Seconds since 1970-01-01 00:00 UTC.
  virtual int64_t now() const = 0;
  // Offset of local time from UTC at `t`, in seconds (east positive).
  virtual int utcOffset(int64_t t) const = 0;
  LocalDate today() const { return localDate(now() + utcOffset(now())); }

  // Calendar fields of a count of seconds since 1970 (no time zone applied).
  static LocalDate localDate(int64_t localSeconds);
  // Day of year (1-based) of a calendar date.
  static int dayOfYear(int year, int month, int day);
};

// The machine's clock and time zone.
class SystemProfileClock : public ProfileClock {
 public:
  int64_t now() const override;
  int utcOffset(int64_t t) const override;
};

// A clock that stands still where a test puts it.
class FixedProfileClock : public ProfileClock {
 public:
  int64_t nowSeconds = 0;
  int offsetSeconds = 0;
  int64_t now() const override { return nowSeconds; }
  int utcOffset(int64_t) const override { return offsetSeconds; }
  // Sets the clock to a local wall time in the given zone.
  void setLocal(int year, int month, int day, int hour = 12, int minute = 0, int offset = 0);
};

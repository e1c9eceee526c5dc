// What the after-race upgrade dialog asks of the race's results: the stars the
// race just booked earned. The default answers the rating dialog's count; a
// test plugs in its own.
#pragma once

class RaceResultLink {
 public:
  virtual ~RaceResultLink() = default;
  virtual int curLevelStarNum() const;

  static const RaceResultLink& current();
  static void set(const RaceResultLink* link);
};

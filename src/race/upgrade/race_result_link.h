// What the after-race upgrade dialog asks of the race's results: the stars the
// race just booked earned. The results screen plugs itself in; the silent
// default answers 3 stars, which never turns the dialog's next step into the
// level's sale offer.
#pragma once

class RaceResultLink {
 public:
  virtual ~RaceResultLink() = default;
  virtual int curLevelStarNum() const;

  static const RaceResultLink& current();
  static void set(const RaceResultLink* link);
};

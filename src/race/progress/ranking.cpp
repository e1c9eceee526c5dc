/*
 * Compares key by key; the first difference decides, and full equality gives false.
 */
#include "race/progress/ranking.h"

bool ranksAhead(const RaceStanding& b, const RaceStanding& a, bool antiClockwise) {
  if (a.eliminated != b.eliminated) return a.eliminated;
  if (b.curLap != a.curLap) return b.curLap > a.curLap;
  if (b.totalNodes != a.totalNodes) return b.totalNodes > a.totalNodes;
  if (b.lapNodes != a.lapNodes) return b.lapNodes > a.lapNodes;
  if (b.target == a.target) return b.targetDis < a.targetDis;
  // Driving anti-clockwise, the lower node index is further along.
  return antiClockwise ? b.target < a.target : b.target > a.target;
}

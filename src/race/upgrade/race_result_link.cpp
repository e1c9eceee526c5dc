/*
 * Serves the plugged-in link or, while that is null, the built-in one; a plugged link is not owned
 * and must outlive its use.
 */
#include "race/upgrade/race_result_link.h"

#include "race/results/rating_dlg.h"

namespace {
const RaceResultLink results;
const RaceResultLink* plugged = nullptr;
}  // namespace

const RaceResultLink& RaceResultLink::current() { return plugged ? *plugged : results; }
void RaceResultLink::set(const RaceResultLink* link) { plugged = link; }

int RaceResultLink::curLevelStarNum() const { return RatingDlg::curLevelStarNum; }

// A car's performance figure and level from the configuration alone, so that
// the player model (profile) and XGlobal, which sits above it, share one sum.
#pragma once

// The car's configured topSpeed + acc + nosSpeed + handle (a plain sum).
float carBasePerformance(int carIdx);
// The level 0..30 whose upgrade steps first reach `performance`.
int carPerformanceLevel(int carIdx, float performance);

#pragma once
// Lends the bike physics package the level controller's parts its nitrous boost reads and
// writes: the target chase-camera distance, the chase camera, the nitrous gauge and the turbo
// indicator, always those of the registered level controller (`_raceStartUpScript`).

// Installs the link for the run; calling it again changes nothing.
void InstallBikeLevelLink();

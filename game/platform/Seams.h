#pragma once
// The two seams that keep the game deterministic: every random number and every reading of the
// wall clock goes through here, so a seed and a set clock replay a run exactly.

// The game's random number r: uniform in [0, 1), a fresh 31-bit draw of lrand48() times 2^-31,
// in single precision.
float randomUnit();
// Seeds the generator (the runner's --seed); srand48.
void seedRandom(long seed);
// The wall clock in whole Unix seconds, read from the Director's clock, which tests and the
// runner can fix and advance together with virtual time.
unsigned unixNow();

// levelkit's level subcommands: solve a level, generate a size set, check the shipped sets.
#pragma once

#include "levelkit/LevelKit.h"

namespace dogbed::levelkit {

// levelkit solve GRIDS BLOCKS LEVEL [--limit N] [--turns]: the number of solutions of level LEVEL (1 to
// the list's length, as the game shows it) up to N (default 1000) and one solution; with --turns every dog
// may lie in any of its four turns (as in the Twist set).
int Solve(Args args, Streams& io);

// levelkit generate --set 0|1|2|T --seed S --out DIR [--pool N]: the set's 300 levels, written as
// DIR/dataGrids<set>.txt and DIR/dataBlocks<set>.txt; statistics on stdout.
int Generate(Args args, Streams& io);

// levelkit daily DATE: the daily level of DATE (YYYY-MM-DD) as one line of JSON, {"date": ..., "grid": ...,
// "pieces": [...]}, each piece as dump writes a record.
int Daily(Args args, Streams& io);

// levelkit check [--grades] DIR: one line per problem of the four level sets in DIR; exit 1 if any.
int Check(Args args, Streams& io);

}  // namespace dogbed::levelkit

// levelkit's level subcommands: solve a level, generate a size set, check the shipped sets.
#pragma once

#include "levelkit/LevelKit.h"

namespace dogbed::levelkit {

// levelkit solve GRIDS BLOCKS LEVEL [--limit N] [--turns]: the number of solutions of level LEVEL (1 to
// the list's length, as the game shows it) up to N (default 1000) and one solution; with --turns every dog
// may lie in any of its four turns (as in the Twist set).
Runner DeclareSolve(CLI::App& command);

// levelkit generate --set 0|1|2|T --seed S --out DIR [--pool N]: the set's 300 levels, written as
// DIR/dataGrids<set>.txt and DIR/dataBlocks<set>.txt; statistics on stdout.
Runner DeclareGenerate(CLI::App& command);

// levelkit daily DATE: the daily level of DATE (YYYY-MM-DD) as one line of JSON, {"date": ..., "grid": ...,
// "pieces": [...]}, each piece as dump writes a record.
Runner DeclareDaily(CLI::App& command);

// levelkit daily-times YEAR: makes the daily level of every day of YEAR as the game does on the device and
// prints how long that took: the median and the slowest day (for the browser build too, under node).
Runner DeclareDailyTimes(CLI::App& command);

// levelkit check [--grades] DIR: one line per problem of the four level sets in DIR; exit 1 if any.
Runner DeclareCheck(CLI::App& command);

}  // namespace dogbed::levelkit

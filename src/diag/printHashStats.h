// Transposition-table statistics for inspection in a debugger: how many
// entries are empty, how many belong to the current search, and how the
// stored depths are spread.
#pragma once

#include "search/transpositionTable.h"

// Writes to standard output, without flushing, the header
//   Hash stats: size:N unused:E (P%) thisGen:C (P%)
// and one line per stored depth d (in eighths of a ply, 0 to 159) that
// occurs, with its count and share of the table. Entries of 160 eighths or
// more are counted in the header only.
void printHashStats(const TranspositionTable& tt);

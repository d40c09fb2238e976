// The opening lines stored in the program, the source of the opening book.
#pragma once

// 174 lines of moves in short algebraic notation, each played from the
// standard start position, moves separated by single blanks. A move marked
// with a trailing "?" is played to reach the later positions of its line but
// is never offered in its own position. A null entry ends the list.
extern const char* const bookLines[175];

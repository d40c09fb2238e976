/*
 * Hands back one argument and ignores the other, left unnamed.
 */
#include "diag/secondArgument.h"

int secondArgument(int /*first*/, int second) { return second; }

// A trivial routine that keeps a value visible to a debugger.
#pragma once

// Returns second unchanged.
int secondArgument(int first, int second);

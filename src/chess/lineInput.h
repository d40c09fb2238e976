// Input read one line at a time with a bound on the line's length: the UCI
// commands, the console's moves and commands, test-suite files and the
// dump browser's commands all come through here.
#pragma once

#include <cstddef>
#include <istream>
#include <string>

// Longest line taken from a GUI, a person or a file.
inline constexpr std::size_t MAX_LINE_LENGTH = 1 << 20;

enum class LineRead { Line, TooLong, End };

// Reads one line into line, without its line end and without a carriage
// return before it (a line typed on Windows). End when the input has ended
// or failed before any character; a last line without a line end counts.
// A line of more than MAX_LINE_LENGTH characters (the dropped carriage
// return not counted) is read to its end and dropped: line is then empty and
// the result TooLong. The stream's buffer is
// read directly, so a buffer that reports a failed read by throwing (as a
// file buffer reading a directory does) throws here.
LineRead readLine(std::istream& in, std::string& line);

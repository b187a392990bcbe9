#ifndef QUILDORN_SUPPORT_GAME_LINES_H
#define QUILDORN_SUPPORT_GAME_LINES_H

#include <string>
#include <vector>

// The lines the game itself wrote on stderr ("quildorn: ..."), in order;
// the libraries beneath it may add their own.
std::vector<std::string> game_lines(const std::string &stderr_text);

// The line the game wrote if its ending deadline ended it ("quildorn: the
// ending took longer than ..."), or "" if the game ended by itself.
std::string deadline_line(const std::string &stderr_text);

#endif

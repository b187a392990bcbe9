/*
 * Picks the game's own lines out of captured stderr text, and among them the ending-deadline line.
 */
#include "game_lines.h"

#include <sstream>

std::vector<std::string> game_lines(const std::string &stderr_text)
{
   std::vector<std::string> lines;
   std::istringstream in(stderr_text);
   std::string line;
   while (std::getline(in, line))
      if (line.rfind("quildorn:", 0) == 0)
         lines.push_back(line);
   return lines;
}

std::string deadline_line(const std::string &stderr_text)
{
   for (const std::string &line : game_lines(stderr_text))
      if (line.rfind("quildorn: the ending took longer than", 0) == 0)
         return line;
   return "";
}

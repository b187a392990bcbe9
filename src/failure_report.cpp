/*
 * Writes the game's error lines to standard error, each starting with "quildorn: ", the prefix the
 * test support filters on.
 */
#include "failure_report.h"

#include <cstdio>
#include <filesystem>

void report_failure(const char *what)
{
   fprintf(stderr, "quildorn: %s\n", what);
}

void report_file_failure(const char *path, const char *consequence)
{
   std::error_code error;
   // This overload reports failure through error instead of throwing; the line then says
   // "(unknown)".
   const std::filesystem::path directory =
      std::filesystem::current_path(error);
   fprintf(stderr, "quildorn: cannot load %s from the working directory %s%s\n",
           path, error ? "(unknown)" : directory.string().c_str(), consequence);
}

#ifndef QUILDORN_FAILURE_REPORT_H
#define QUILDORN_FAILURE_REPORT_H

// One line on standard error saying what went wrong.
void report_failure(const char *what);

// The same for a media file, naming the directory its relative path was
// looked up in.
void report_file_failure(const char *path, const char *consequence);

#endif

#ifndef QUILDORN_FAULTS_FAULT_RUN_H
#define QUILDORN_FAULTS_FAULT_RUN_H

// What the fault and soak tests share besides the game's quiet audio
// device (audio_home.h) and its own lines (game_lines.h): a sanitizer's
// report on its standard error, and its memory.

#include <string>
#include <vector>

// A sanitizer's report in the text (AddressSanitizer, LeakSanitizer or
// UndefinedBehaviorSanitizer), or "" if there is none.
std::string sanitizer_report(const std::string &stderr_text);

// The resident memory of a running process, in KiB; -1 if it has gone.
long resident_kib(int pid);

#endif

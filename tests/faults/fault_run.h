#ifndef QUILDORN_FAULTS_FAULT_RUN_H
#define QUILDORN_FAULTS_FAULT_RUN_H

// What the fault and soak tests share: a quiet audio device for the game,
// and reading what it wrote on standard error.

#include <string>
#include <vector>

// Environment ("NAME=value") that gives the game an audio device of its
// own in folder: OpenAL Soft's wave writer, at real-time pace, into
// folder/out.wav. With it the game's stderr holds only what the game says
// about its own faults, not the library's complaints about a machine
// without sound.
std::vector<std::string> quiet_audio_env(const std::string &folder);

// The lines the game itself wrote ("quildorn: ..."), in order.
std::vector<std::string> game_lines(const std::string &stderr_text);

// A sanitizer's report in the text (AddressSanitizer, LeakSanitizer or
// UndefinedBehaviorSanitizer), or "" if there is none.
std::string sanitizer_report(const std::string &stderr_text);

// The resident memory of a running process, in KiB; -1 if it has gone.
long resident_kib(int pid);

#endif

/*
 * Finds sanitizer reports in captured standard error and reads a process's resident memory from
 * /proc.
 */
#include "fault_run.h"

#include <fstream>

std::string sanitizer_report(const std::string &stderr_text)
{
   for (const char *mark : { "ERROR: AddressSanitizer", "ERROR: LeakSanitizer",
                             "runtime error:" }) {
      const size_t at = stderr_text.find(mark);
      if (at != std::string::npos)
         return stderr_text.substr(stderr_text.rfind('\n', at) + 1);
   }
   return "";
}

long resident_kib(int pid)
{
   std::ifstream status("/proc/" + std::to_string(pid) + "/status");
   std::string key;
   while (status >> key) {
      if (key == "VmRSS:") {
         long kib = -1;
         status >> kib;
         return kib;
      }
      status.ignore(4096, '\n');
   }
   return -1;
}

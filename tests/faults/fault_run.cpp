#include "fault_run.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

static void write_text(const std::string &path, const std::string &text)
{
   std::ofstream out(path, std::ios::trunc);
   out << text;
   if (!out)
      throw std::runtime_error("cannot write " + path);
}

std::vector<std::string> quiet_audio_env(const std::string &folder)
{
   std::filesystem::create_directories(folder + "/.config");
   // Allegro would try PulseAudio and OSS before OpenAL.
   write_text(folder + "/.allegro5rc", "[audio]\ndriver = openal\n");
   write_text(folder + "/.alsoftrc",
              "[general]\ndrivers = wave\n[wave]\nfile = " + folder +
                 "/out.wav\n");
   return {
      "HOME=" + folder,
      "XDG_CONFIG_HOME=" + folder + "/.config",
      "ALSOFT_CONF=" + folder + "/.alsoftrc",
      "ALSOFT_DRIVERS=wave",
      "PULSE_SERVER=unix:" + folder + "/no-pulse-server",
   };
}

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

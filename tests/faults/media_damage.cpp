/*
 * Lists the damage cases for each media file with the game's expected outcome, names them for test
 * output, and applies one to a working copy. media_faults pairs each of the five files with every
 * damage kind, fault_name and PrintTo turn a row into a readable gtest case name, and damage_file
 * rewrites the copy in place.
 */
#include "media_damage.h"

#include <filesystem>

#include "harness.h"

namespace fs = std::filesystem;

// Five files times six damages gives 30 rows. A false game_says_so expects no "cannot load" line.
// Only wrong_format rows set wrong_with, and it names the file whose bytes replace the damaged
// one.
const std::vector<media_fault> media_faults = {
   { "obrazek.jpg", damage::missing, outcome::refuses, true },
   { "obrazek.jpg", damage::empty, outcome::refuses, true },
   { "obrazek.jpg", damage::first_64_bytes, outcome::refuses, true },
   { "obrazek.jpg", damage::cut_in_half, outcome::refuses, true },
   { "obrazek.jpg", damage::wrong_format, outcome::refuses, true, "vostrel.ogg" },
   { "obrazek.jpg", damage::directory, outcome::refuses, true },

   { "kursor.png", damage::missing, outcome::refuses, true },
   { "kursor.png", damage::empty, outcome::refuses, true },
   { "kursor.png", damage::first_64_bytes, outcome::refuses, true },
   { "kursor.png", damage::cut_in_half, outcome::refuses, true },
   { "kursor.png", damage::wrong_format, outcome::refuses, true, "courbd.ttf" },
   { "kursor.png", damage::directory, outcome::refuses, true },

   { "pimbor.png", damage::missing, outcome::refuses, true },
   { "pimbor.png", damage::empty, outcome::refuses, true },
   { "pimbor.png", damage::first_64_bytes, outcome::refuses, true },
   { "pimbor.png", damage::cut_in_half, outcome::refuses, true },
   { "pimbor.png", damage::wrong_format, outcome::refuses, true, "vostrel.ogg" },
   { "pimbor.png", damage::directory, outcome::refuses, true },

   { "courbd.ttf", damage::missing, outcome::refuses, true },
   { "courbd.ttf", damage::empty, outcome::refuses, true },
   { "courbd.ttf", damage::first_64_bytes, outcome::refuses, true },
   // FreeType reads a face's tables at load and its glyphs only when they
   // are drawn: a font cut in half loads, and the game plays.
   { "courbd.ttf", damage::cut_in_half, outcome::plays, false },
   { "courbd.ttf", damage::wrong_format, outcome::refuses, true, "obrazek.jpg" },
   { "courbd.ttf", damage::directory, outcome::refuses, true },

   { "vostrel.ogg", damage::missing, outcome::plays, true },
   { "vostrel.ogg", damage::empty, outcome::plays, true },
   { "vostrel.ogg", damage::first_64_bytes, outcome::plays, true },
   // The decoder keeps what it can read: the first half plays.
   { "vostrel.ogg", damage::cut_in_half, outcome::plays, false },
   { "vostrel.ogg", damage::wrong_format, outcome::plays, true, "kursor.png" },
   { "vostrel.ogg", damage::directory, outcome::plays, true },
};

const char *damage_name(damage how)
{
   switch (how) {
   case damage::missing: return "missing";
   case damage::empty: return "empty";
   case damage::first_64_bytes: return "first_64_bytes";
   case damage::cut_in_half: return "cut_in_half";
   case damage::wrong_format: return "wrong_format";
   // Covers damage::directory and also any value outside the enum.
   default: return "directory";
   }
}

std::string fault_name(const media_fault &f)
{
   const std::string file = f.file;
   // "courbd.ttf" with cut_in_half gives "courbd_cut_in_half"; a name with no dot gets npos and is
   // kept whole.
   return file.substr(0, file.find('.')) + "_" + damage_name(f.how);
}

// gtest calls this to show a parameter's value in its output.
void PrintTo(const media_fault &f, std::ostream *out)
{
   *out << f.file << " " << damage_name(f.how);
}

void damage_file(const std::string &path, const media_fault &f)
{
   // Read before any change, so the cut cases take a prefix of the original bytes.
   const std::string whole = read_file(path);
   switch (f.how) {
   case damage::missing:
      fs::remove(path);
      break;
   case damage::empty:
      write_file(path, "");
      break;
   case damage::first_64_bytes:
      // A file shorter than 64 bytes is written back unchanged.
      write_file(path, whole.substr(0, 64));
      break;
   case damage::cut_in_half:
      // An odd size rounds down: 1001 bytes keeps 500.
      write_file(path, whole.substr(0, whole.size() / 2));
      break;
   case damage::wrong_format:
      // The new content comes from media_source_file(f.wrong_with), which only wrong_format rows
      // set.
      write_file(path, read_file(media_source_file(f.wrong_with)));
      break;
   case damage::directory:
      // The file is removed first because create_directory does not replace an existing file.
      fs::remove(path);
      fs::create_directory(path);
      break;
   }
}

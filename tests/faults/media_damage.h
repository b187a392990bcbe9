#ifndef QUILDORN_FAULTS_MEDIA_DAMAGE_H
#define QUILDORN_FAULTS_MEDIA_DAMAGE_H

// Each of the five media files damaged in turn, and what the game does
// about it: the bad-media tests check each row, the stress run repeats
// those that stop the game at start-up.

#include <ostream>
#include <string>
#include <vector>

enum class damage { missing, empty, first_64_bytes, cut_in_half, wrong_format, directory };
enum class outcome { refuses, plays };

struct media_fault {
   const char *file;
   damage how;
   outcome expected;
   bool game_says_so;        // a "cannot load" line for this file on stderr
   const char *wrong_with;   // for wrong_format: whose content replaces it
};

extern const std::vector<media_fault> media_faults;

const char *damage_name(damage how);

// "obrazek_missing" and the like.
std::string fault_name(const media_fault &f);

void PrintTo(const media_fault &f, std::ostream *out);

// Damages path, the working copy of f.file, the way f says.
void damage_file(const std::string &path, const media_fault &f);

#endif

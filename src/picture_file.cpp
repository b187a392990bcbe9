#include "picture_file.h"

#include <cctype>
#include <cstring>
#include <string>

// The real file, and whether the reader has read past its end.
struct marked_file {
   ALLEGRO_FILE *file;
   bool ran_out;
};

static marked_file *marked(ALLEGRO_FILE *f)
{
   return static_cast<marked_file *>(al_get_file_userdata(f));
}

static size_t marked_fread(ALLEGRO_FILE *f, void *ptr, size_t size)
{
   marked_file *m = marked(f);
   const size_t got = al_fread(m->file, ptr, size);
   if (got > 0 || size < 2)
      return got;
   // Past the end: an end-of-image marker, as often as asked.
   m->ran_out = true;
   unsigned char *bytes = static_cast<unsigned char *>(ptr);
   bytes[0] = 0xFF;
   bytes[1] = 0xD9;
   return 2;
}

static bool marked_fclose(ALLEGRO_FILE *f)
{
   return al_fclose(marked(f)->file);
}

static int64_t marked_ftell(ALLEGRO_FILE *f)
{
   return al_ftell(marked(f)->file);
}

static bool marked_fseek(ALLEGRO_FILE *f, int64_t offset, int whence)
{
   return al_fseek(marked(f)->file, offset, whence);
}

static bool marked_feof(ALLEGRO_FILE *f)
{
   return al_feof(marked(f)->file);
}

static int marked_ferror(ALLEGRO_FILE *f)
{
   return al_ferror(marked(f)->file);
}

static const char *marked_ferrmsg(ALLEGRO_FILE *f)
{
   return al_ferrmsg(marked(f)->file);
}

static void marked_fclearerr(ALLEGRO_FILE *f)
{
   al_fclearerr(marked(f)->file);
}

static off_t marked_fsize(ALLEGRO_FILE *f)
{
   return al_fsize(marked(f)->file);
}

// Read-only: nothing writes, flushes or opens through it.
static const ALLEGRO_FILE_INTERFACE marked_interface = {
   NULL, marked_fclose, marked_fread, NULL, NULL, marked_ftell, marked_fseek,
   marked_feof, marked_ferror, marked_ferrmsg, marked_fclearerr, NULL,
   marked_fsize,
};

static ALLEGRO_BITMAP *load_guarded_jpeg(const char *path)
{
   marked_file m = { al_fopen(path, "rb"), false };
   if (!m.file)
      return NULL;
   ALLEGRO_FILE *f = al_create_file_handle(&marked_interface, &m);
   if (!f) {
      al_fclose(m.file);
      return NULL;
   }
   // Named, not identified: the library's JPEG reader reads it.
   ALLEGRO_BITMAP *picture = al_load_bitmap_f(f, ".jpg");
   al_fclose(f);
   if (picture && m.ran_out) {
      al_destroy_bitmap(picture);
      picture = NULL;
   }
   return picture;
}

// ".jpg" or ".jpeg" in any case, the names the library's JPEG reader
// goes by.
static bool jpeg_name(const char *extension)
{
   std::string lower(extension);
   for (char &c : lower)
      c = std::tolower(static_cast<unsigned char>(c));
   return lower == ".jpg" || lower == ".jpeg";
}

// Whether al_load_bitmap would give the file to the JPEG reader: it goes
// by the content, and by the name's extension when it knows no content.
static bool read_as_jpeg(const char *path)
{
   const char *kind = al_identify_bitmap(path);
   if (!kind)
      kind = std::strrchr(path, '.');
   return kind && jpeg_name(kind);
}

ALLEGRO_BITMAP *load_picture(const char *path)
{
   if (read_as_jpeg(path))
      return load_guarded_jpeg(path);
   return al_load_bitmap(path);
}

// Preloaded into every process of the sanitizer test run: dlclose does
// nothing, so the libraries the graphics driver loads stay mapped until
// LeakSanitizer looks at the heap at exit. Its reports can then name
// their frames, and lsan.supp can match them; an unloaded library shows
// only as "<unknown module>", which nothing can match.

extern "C" int dlclose(void *)
{
   return 0;
}

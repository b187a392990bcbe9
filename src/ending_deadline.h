#ifndef QUILDORN_ENDING_DEADLINE_H
#define QUILDORN_ENDING_DEADLINE_H

// How long the game may take to end once it has decided to end.
const int ending_seconds = 10;

// Ends the process with status once seconds have passed, whatever the
// rest of the ending is still waiting on, and says so on standard error.
// The library's audio shutdown can wait for ever: its OpenAL voice thread
// flags its stop and wakes the waiter without holding the voice's lock,
// so on a busy machine the wake-up can come just before
// al_uninstall_audio begins to wait for it.
// The deadline runs on a thread of the library's, so that the game needs
// no thread support of the compiler's; it is set only once the library
// has started, and before that nothing of the library can hold the game.
void end_within(int seconds, int status);

#endif

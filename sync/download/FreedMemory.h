#pragma once

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace FreedMemory {

// How the C library keeps what the program frees; set once as the program starts, before any
// thread of Qt's has made an arena.
//
// The C library gives each thread that meets another in malloc an arena of its own and keeps what
// was freed there for that arena. A sync's download and import threads are new at every sync, so
// with an arena each, every sync left tens of megabytes behind in arenas of their own. One arena
// serves every thread: what a sync's download and read-ahead freed serves its import, and what one
// sync freed serves the next. With two, each new thread took whichever arena the library's turn
// came to, so a sync's threads fell apart or together by chance, and a later sync's peak stood 10
// to 20 MB higher in some runs than in others, the memory freed in one arena unused beside the
// other's peak. The workers allocate in bursts; with the one lock the UI thread's longest gaps
// through a sync stayed between 11 and 26 ms.
//
// Blocks of 256 KB and more (a sync's answers, their parsed documents, the lists' arrays) are
// mapped on their own and go back to the system when freed. By default the C library raises that
// bound to the largest block freed so far, so after the first sync such blocks came from the heap,
// where they left holes: later syncs peaked 10 to 30 MB higher than the first, by chance of layout.
inline void configure()
{
#ifdef __GLIBC__
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

// A sync downloads, parses and writes some hundred megabytes on its threads; the C library keeps
// what they freed for later use in its arenas, where it would count against the app for good and
// add to the next step's peak. Hands every arena's free pages back to the system; called on the
// sync's own threads, never the UI thread (it walks the whole heap).
inline void release()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace FreedMemory

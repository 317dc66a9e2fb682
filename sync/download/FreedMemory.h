#pragma once

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace FreedMemory {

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

// Linked into every test of a ThreadSanitizer build (cmake/Pillbay.cmake).
//
// QProcess starts a child with clone(CLONE_VM | CLONE_VFORK): the child runs in the parent's memory
// until it calls exec, and the parent waits meanwhile. Clang 14's TSan handles every clone as a
// fork: the child resets the runtime's state of the thread it shares with the parent, and the
// parent then aborts in the runtime ("CHECK failed: ... thr->slot"). Such a child runs no code of
// ours and touches nothing before exec, so there is nothing for TSan to follow: this passes it
// straight to the C library. The runtime's interceptor is a weak symbol, so this definition takes
// its place; a clone without CLONE_VM (a real fork) still goes through it.

#include <dlfcn.h>
#include <sched.h>
#include <sys/types.h>

#include <cstdarg>

extern "C" int __interceptor_clone(int (*fn)(void *), void *stack, int flags, void *arg, ...);

extern "C" int clone(int (*fn)(void *), void *stack, int flags, void *arg, ...)
{
    va_list rest;
    va_start(rest, arg);
    auto *parentTid = va_arg(rest, pid_t *);
    void *tls = va_arg(rest, void *);
    auto *childTid = va_arg(rest, pid_t *);
    va_end(rest);
    if (!(flags & CLONE_VM))
        return __interceptor_clone(fn, stack, flags, arg, parentTid, tls, childTid);
    using Clone = int (*)(int (*)(void *), void *, int, void *, ...);
    static const auto libcClone = reinterpret_cast<Clone>(dlsym(RTLD_NEXT, "clone"));
    return libcClone(fn, stack, flags, arg, parentTid, tls, childTid);
}

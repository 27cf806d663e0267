/* Test add-on: records the events it receives and hands each to a hook the test sets.
 * Built twice: with VrexEntry, and without it (PROBE_NO_ENTRY) as an incomplete library.
 * It imports nothing, so a test may open it before the module does and set its hook. */
#include <stdint.h>

#define PROBE_API __attribute__((visibility("default")))

typedef int (*ProbeHookFunction)(int event, void *argument);

PROBE_API ProbeHookFunction ProbeHook;
/* Events in arrival order (at most 256) with their argument; the count goes on. */
PROBE_API int ProbeEvents[256];
PROBE_API void *ProbeArguments[256];
PROBE_API int ProbeEventCount;

#ifndef PROBE_NO_ENTRY
PROBE_API int VrexEntry(int event, void *argument)
{
    if (ProbeEventCount < 256) {
        ProbeEvents[ProbeEventCount] = event;
        ProbeArguments[ProbeEventCount] = argument;
    }
    ProbeEventCount++;
    return ProbeHook ? ProbeHook(event, argument) : 1;
}
#else
PROBE_API int ProbeOnly(void)
{
    return 0;
}
#endif

// The engine's printf-style trace. Modules and scene classes call it on
// construction, destruction and some load failures; the text is discarded.
#pragma once

void debugLog(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

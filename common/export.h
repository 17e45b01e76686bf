#pragma once

// Marks the few C entry points a library or program hands to others
// (plug-in entries, image-analysis exports, the access library's entries).
// Everything else is built with hidden visibility; on Windows the export
// table comes from the module-definition file the build writes instead.
#ifdef _WIN32
#define SCANVET_EXPORT extern "C"
#else
#define SCANVET_EXPORT extern "C" __attribute__((visibility("default")))
#endif

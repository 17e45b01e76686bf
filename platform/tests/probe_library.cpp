/*
 * Exports a C-linkage function returning a number that the build can override.
 */
#ifndef PROBE_ANSWER
#define PROBE_ANSWER 42
#endif

extern "C" __attribute__((visibility("default"))) int ProbeAnswer() { return PROBE_ANSWER; }

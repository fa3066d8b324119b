/* A module for TrustedModule's test: one function, known by its answer
 * (another answer makes an impostor). */
#ifndef ANSWER
#define ANSWER 42
#endif
__declspec(dllexport) int zova_probe_answer(void) { return ANSWER; }

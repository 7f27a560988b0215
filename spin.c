/*
 * Burns about 200 microseconds of processor time, then sleeps one second, forever.
 */
#include <poll.h>
#include <time.h>
int main(void) { for (;;) { struct timespec a, b; clock_gettime(CLOCK_MONOTONIC, &a); do clock_gettime(CLOCK_MONOTONIC, &b); while ((b.tv_sec - a.tv_sec) * 1000000000L + (b.tv_nsec - a.tv_nsec) < 200000); poll(0, 0, 1000); } }

// The CPU time of another process, for the benchmark and the frame meter.
#pragma once

#include <sys/types.h>

// The process's CPU time so far, user and system, all its threads, in
// seconds (from /proc/PID/stat).  -1 when the process cannot be read.
double processCpuSeconds(pid_t pid);

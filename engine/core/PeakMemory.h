#pragma once
// How much memory the process has held at most, for benchmarks and the benchmark mode.

namespace engine {

// The process's peak resident memory in MiB (VmHWM), 0 where the system does not say.
double peakResidentMiB();

}  // namespace engine

// How many CPUs this process may run on: the one count that decides whether
// a run starts a second thread and how many Monte Carlo workers it has.
#pragma once

namespace thermometry {

// The CPUs of the process's affinity mask (a run pinned with taskset counts
// only those), at least 1.
unsigned usableCpus();

}  // namespace thermometry

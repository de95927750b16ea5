// CPUs from the affinity mask, where the system has one.
#include "base/usable_cpus.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace thermometry {

unsigned usableCpus() {
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  if (::sched_getaffinity(0, sizeof cpus, &cpus) == 0) {
    return std::max(1u, static_cast<unsigned>(CPU_COUNT(&cpus)));
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace thermometry

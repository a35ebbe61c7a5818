#include "core/Lanes.h"

#include <atomic>

namespace {

std::atomic<bool> wideAllowed{true};

bool machineHasAvx2()
{
#if defined(KV_HAVE_AVX2_LANES)
    // Set only when the system also saves the wide registers.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

} // namespace

bool wideLanes()
{
    static const bool supported = machineHasAvx2();
    return supported && wideAllowed.load(std::memory_order_relaxed);
}

void allowWideLanes(bool allowed)
{
    wideAllowed.store(allowed, std::memory_order_relaxed);
}

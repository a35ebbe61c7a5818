#include "core/SpectrumPoints.h"

#include <new>

static_assert(sizeof(SpectrumPoints::value_type) == 2 * sizeof(double),
              "points are copied as bytes");

void SpectrumPoints::reallocate(size_type m)
{
    if (m == 0) { // nothing to carry over and nothing to make room for
        SpectrumPoints().swap(*this);
        return;
    }
    static_assert(sizeof(Block) % alignof(SpectrumPoint) == 0, "the points follow the header");
    // Allocated before the old storage is let go, so that a failure leaves the list as it was.
    void* raw = ::operator new(sizeof(Block) + m * sizeof(SpectrumPoint));
    Block* fresh = new (raw) Block;
    fresh->capacity = m;
    SpectrumPoint* points = reinterpret_cast<SpectrumPoint*>(fresh + 1);
    if (n > 0)
        std::memcpy(static_cast<void*>(points), p, n * sizeof(SpectrumPoint));
    release();
    b = fresh;
    p = points;
}

void SpectrumPoints::release() noexcept
{
    // The last holder frees; the release half orders this holder's reads before that.
    if (b && b->ref.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        b->~Block();
        ::operator delete(static_cast<void*>(b));
    }
    b = nullptr;
    p = nullptr;
}

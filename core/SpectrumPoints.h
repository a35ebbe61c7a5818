#pragma once
// The point list of a Spectrum. Spectra are copied all the time: every analysis request
// carries the sample and each reference spectrum, every answer a fitted spectrum, and an
// XafsSpectrum holds seven curves. The list is therefore shared between copies: a copy
// only takes a reference to the same storage, and a holder that writes while another
// still reads gets storage of its own first.
//
// The interface is that of std::vector. Reading through a const list never copies;
// every non-const accessor (data(), operator[], begin(), front(), ...) first makes the
// storage this list's own, so a loop that writes takes data() once and writes through
// the pointer.
//
// Copies may be handed to other threads (a queued signal does exactly that) while the
// sender goes on rewriting its own: the reference count is atomic, and storage is
// written only by a holder that found itself the only one. That test is an acquire load
// which pairs with the release of every other holder that let the storage go, so their
// last reads happen before the first write; nobody can take a new reference meanwhile,
// since only the sole holder can be copied from.

#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

struct SpectrumPoint {
    double x = 0;
    double y = 0;
};
// Points are copied and moved as bytes; a new point made by resize() is zeroed, which
// is {0, 0}.
Q_DECLARE_TYPEINFO(SpectrumPoint, Q_PRIMITIVE_TYPE);

class SpectrumPoints {
public:
    using value_type = SpectrumPoint;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = SpectrumPoint&;
    using const_reference = const SpectrumPoint&;
    using pointer = SpectrumPoint*;
    using const_pointer = const SpectrumPoint*;
    using iterator = SpectrumPoint*;
    using const_iterator = const SpectrumPoint*;

    SpectrumPoints() = default;
    SpectrumPoints(const SpectrumPoints& other) noexcept : b(other.b), p(other.p), n(other.n)
    {
        if (b)
            b->ref.fetch_add(1, std::memory_order_relaxed);
    }
    SpectrumPoints(SpectrumPoints&& other) noexcept : b(other.b), p(other.p), n(other.n)
    {
        other.b = nullptr;
        other.p = nullptr;
        other.n = 0;
    }
    SpectrumPoints(std::initializer_list<SpectrumPoint> list) { assign(list.begin(), list.size()); }
    // A list of its own, filled from a plain vector.
    SpectrumPoints(const std::vector<SpectrumPoint>& from) { assign(from.data(), from.size()); }
    ~SpectrumPoints() { release(); }

    SpectrumPoints& operator=(const SpectrumPoints& other) noexcept
    {
        SpectrumPoints(other).swap(*this);
        return *this;
    }
    SpectrumPoints& operator=(SpectrumPoints&& other) noexcept
    {
        SpectrumPoints(std::move(other)).swap(*this);
        return *this;
    }
    SpectrumPoints& operator=(std::initializer_list<SpectrumPoint> list)
    {
        assign(list.begin(), list.size());
        return *this;
    }
    SpectrumPoints& operator=(const std::vector<SpectrumPoint>& from)
    {
        assign(from.data(), from.size());
        return *this;
    }
    // A plain vector of its own, for code that keeps the points apart from the spectrum.
    operator std::vector<SpectrumPoint>() const { return {begin(), end()}; }

    size_type size() const { return n; }
    bool empty() const { return n == 0; }
    size_type capacity() const { return b ? b->capacity : 0; }

    const SpectrumPoint* data() const { return p; }
    const SpectrumPoint* constData() const { return p; }
    SpectrumPoint* data()
    {
        if (b && !alone())
            reallocate(n);
        return p;
    }

    const SpectrumPoint& operator[](size_type i) const { return p[i]; }
    SpectrumPoint& operator[](size_type i) { return data()[i]; }

    const_iterator begin() const { return p; }
    const_iterator end() const { return p + n; }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    iterator begin() { return data(); }
    iterator end() { return data() + n; }

    const SpectrumPoint& front() const { return p[0]; }
    const SpectrumPoint& back() const { return p[n - 1]; }
    SpectrumPoint& front() { return data()[0]; }
    SpectrumPoint& back() { return data()[n - 1]; }

    void push_back(const SpectrumPoint& q)
    {
        if (n < capacity() && alone()) {
            p[n++] = q;
            return;
        }
        const SpectrumPoint kept = q; // q may be one of the points about to move
        reallocate(std::max(n + 1, 2 * n));
        p[n++] = kept;
    }
    void pop_back()
    {
        data();
        --n;
    }
    void reserve(size_type m)
    {
        if (m > capacity())
            reallocate(m);
    }
    // New points are {0, 0}.
    void resize(size_type m)
    {
        if (m > capacity() || (b && !alone()))
            reallocate(std::max(m, n));
        if (m > n)
            std::fill(p + n, p + m, SpectrumPoint());
        n = m;
    }
    // Keeps the room of storage this list holds alone; storage it shares is left to the
    // other holders instead of being copied only to be emptied.
    void clear()
    {
        if (b && !alone())
            SpectrumPoints().swap(*this);
        n = 0;
    }
    iterator insert(const_iterator at, const SpectrumPoint& q)
    {
        const size_type i = size_type(at - p);
        const SpectrumPoint kept = q;
        if (n == capacity() || !alone())
            reallocate(std::max(n + 1, 2 * n));
        std::memmove(static_cast<void*>(p + i + 1), p + i, (n - i) * sizeof(SpectrumPoint));
        p[i] = kept;
        ++n;
        return p + i;
    }
    iterator erase(const_iterator at) { return erase(at, at + 1); }
    iterator erase(const_iterator first, const_iterator last)
    {
        const size_type i = size_type(first - p);
        const size_type k = size_type(last - first);
        data();
        std::memmove(static_cast<void*>(p + i), p + i + k, (n - i - k) * sizeof(SpectrumPoint));
        n -= k;
        return p + i;
    }
    void swap(SpectrumPoints& other) noexcept
    {
        std::swap(b, other.b);
        std::swap(p, other.p);
        std::swap(n, other.n);
    }

    // n points for the caller to overwrite every one of: what the list held is neither
    // copied out of shared storage nor zeroed first.
    SpectrumPoint* rewrite(size_type m)
    {
        if (m > capacity() || !alone()) {
            SpectrumPoints fresh;
            fresh.reallocate(m);
            fresh.swap(*this);
        }
        n = m;
        return p;
    }

    // Whether both lists read the same storage (two empty lists never count).
    bool sharesWith(const SpectrumPoints& other) const { return b && b == other.b && n > 0; }
    // Whether another list holds this storage too, so that a write would copy it.
    bool isShared() const { return b && !alone(); }

private:
    // The storage: this header, then room for capacity points.
    struct Block {
        std::atomic<int> ref{1};
        size_type capacity = 0;
    };

    // The only holder of the storage (true without storage: nothing to share).
    bool alone() const { return !b || b->ref.load(std::memory_order_acquire) == 1; }
    // Storage of its own with room for m points (m >= n), the n points carried over.
    void reallocate(size_type m);
    void release() noexcept;
    void assign(const SpectrumPoint* from, size_type m)
    {
        SpectrumPoint* to = rewrite(m);
        if (m > 0)
            std::memcpy(static_cast<void*>(to), from, m * sizeof(SpectrumPoint));
    }

    Block* b = nullptr;
    SpectrumPoint* p = nullptr; // the points of b, null without storage
    size_type n = 0;
};

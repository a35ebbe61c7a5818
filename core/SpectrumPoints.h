#pragma once
// The point list of a Spectrum. Spectra are copied all the time: every analysis request
// carries the sample and each reference spectrum, every answer a fitted spectrum, and an
// XafsSpectrum holds seven curves. The list is therefore implicitly shared: a copy only
// takes a reference to the same points, and the storage is copied when one holder
// writes while another still reads it. The reference count is atomic, so a copy may be
// handed to another thread (a queued signal does exactly that) while the sender goes on
// rewriting its own.
//
// The interface is that of std::vector. Reading through a const list never copies;
// every non-const accessor (data(), operator[], begin(), front(), ...) first makes the
// storage this list's own, so a loop that writes takes data() once and writes through
// the pointer.

#include <QVector>
#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <vector>

struct SpectrumPoint {
    double x = 0;
    double y = 0;
};
// Points are copied and moved as bytes; a new point is zeroed, which is {0, 0}.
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
    SpectrumPoints(std::initializer_list<SpectrumPoint> list) : v(list) {}
    // A list of its own, filled from a plain vector.
    SpectrumPoints(const std::vector<SpectrumPoint>& from) { assign(from.data(), from.size()); }
    SpectrumPoints& operator=(std::initializer_list<SpectrumPoint> list)
    {
        v = list;
        return *this;
    }
    SpectrumPoints& operator=(const std::vector<SpectrumPoint>& from)
    {
        assign(from.data(), from.size());
        return *this;
    }
    // A plain vector of its own, for code that keeps the points apart from the spectrum.
    operator std::vector<SpectrumPoint>() const { return {begin(), end()}; }

    size_type size() const { return size_type(v.size()); }
    bool empty() const { return v.isEmpty(); }
    size_type capacity() const { return size_type(v.capacity()); }

    const SpectrumPoint* data() const { return v.constData(); }
    const SpectrumPoint* constData() const { return v.constData(); }
    SpectrumPoint* data() { return v.data(); }

    const SpectrumPoint& operator[](size_type i) const { return v.constData()[i]; }
    SpectrumPoint& operator[](size_type i) { return v.data()[i]; }

    const_iterator begin() const { return v.constData(); }
    const_iterator end() const { return v.constData() + v.size(); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    iterator begin() { return v.data(); }
    iterator end() { return v.data() + v.size(); }

    const SpectrumPoint& front() const { return v.constData()[0]; }
    const SpectrumPoint& back() const { return v.constData()[v.size() - 1]; }
    SpectrumPoint& front() { return v.data()[0]; }
    SpectrumPoint& back() { return v.data()[v.size() - 1]; }

    void push_back(const SpectrumPoint& p) { v.append(p); }
    void pop_back() { v.removeLast(); }
    void reserve(size_type n) { v.reserve(int(n)); }
    // New points are {0, 0}.
    void resize(size_type n) { v.resize(int(n)); }
    // Keeps the room of storage this list owns alone; storage it shares is left to the
    // other holders instead of being copied only to be emptied.
    void clear()
    {
        if (v.isDetached())
            v.resize(0);
        else
            v = QVector<SpectrumPoint>();
    }
    iterator insert(const_iterator at, const SpectrumPoint& p)
    {
        const int i = int(at - v.constData());
        v.insert(i, p);
        return data() + i;
    }
    iterator erase(const_iterator at) { return erase(at, at + 1); }
    iterator erase(const_iterator first, const_iterator last)
    {
        const int i = int(first - v.constData());
        v.remove(i, int(last - first));
        return data() + i;
    }
    void swap(SpectrumPoints& other) noexcept { v.swap(other.v); }

    // n points for the caller to overwrite every one of: what the list held is not
    // copied out of shared storage first.
    SpectrumPoint* rewrite(size_type n)
    {
        if (!v.isDetached())
            v = QVector<SpectrumPoint>();
        if (n > capacity()) {
            // Room for exactly n, without carrying over points about to be overwritten.
            clear();
            v.reserve(int(n));
        }
        v.resize(int(n));
        return v.data();
    }

    // Whether both lists read the same storage (two empty lists never count).
    bool sharesWith(const SpectrumPoints& other) const
    {
        return !v.isEmpty() && v.constData() == other.v.constData();
    }
    // Whether another list holds this storage too, so that a write would copy it.
    bool isShared() const { return !v.isEmpty() && !v.isDetached(); }

private:
    void assign(const SpectrumPoint* from, size_type n)
    {
        SpectrumPoint* to = rewrite(n);
        std::copy(from, from + n, to);
    }

    QVector<SpectrumPoint> v;
};

#pragma once
// Doubles worked on side by side, for the per-point loops of the normalisation and of
// the fits' answers that the compiler leaves scalar: folds of extremes, divisions,
// tests of neighbouring points.
// Every operation is that of the scalar expression in each lane, to the bit: the
// arithmetic is IEEE's (no fused multiply-add), and min/max are std::min/std::max with
// the data as the second argument, NaN and the sign of a zero included.
//
// Lanes2 is two lanes, SSE2 where the compiler offers it and PlainLanes2 elsewhere.
// Avx2Lanes4 is four lanes for the machines that have AVX2; its functions are compiled
// for AVX2 alone (which has no fused multiply-add), so a kernel on it is instantiated
// inside a function of the same target (KV_AVX2_KERNEL) that inlines everything it
// calls, and is called only when wideLanes() says so.
//
// Curves of points {x, y} are written from lanes in point order: with four lanes the
// points 0 2 1 3 of a group, which pair up with their x in one shuffle per two points;
// with two, the points in order. loadPointOrder, yOfPointOrder and storePoints work in
// that order, the other loads in index order.

#include "core/SpectrumPoints.h"

#include <algorithm>
#include <cmath>

// KV_PLAIN_LANES builds the portable lanes alone, to check them on this machine.
#if defined(__SSE2__) && !defined(KV_PLAIN_LANES)
#define KV_HAVE_SSE2_LANES 1
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__)) && !defined(KV_PLAIN_LANES)
#include <immintrin.h>
#define KV_HAVE_AVX2_LANES 1
#define KV_AVX2 __attribute__((target("avx2")))
#define KV_AVX2_KERNEL __attribute__((target("avx2"), flatten))
#endif

// Whether the four-lane kernels run: the machine has AVX2 and they are allowed.
bool wideLanes();
// Allows or forbids them (allowed at start); results are the same either way, which
// the tests compare.
void allowWideLanes(bool allowed);

struct PlainLanes2 {
    static constexpr int kLanes = 2;
    double v[2];

    static PlainLanes2 all(double a) { return {{a, a}}; }
    static PlainLanes2 load(const double* p) { return {{p[0], p[1]}}; }
    // The y of p[0] and p[1].
    static PlainLanes2 yOf(const SpectrumPoint* p) { return {{p[0].y, p[1].y}}; }
    static PlainLanes2 loadPointOrder(const double* p) { return load(p); }
    static PlainLanes2 yOfPointOrder(const SpectrumPoint* p) { return yOf(p); }
    void store(double* p) const
    {
        p[0] = v[0];
        p[1] = v[1];
    }
    // p[k] = {x_k, y_k}.
    static void storePoints(SpectrumPoint* p, PlainLanes2 x, PlainLanes2 y)
    {
        p[0] = {x.v[0], y.v[0]};
        p[1] = {x.v[1], y.v[1]};
    }
    double lane(int k) const { return v[k]; }

    friend PlainLanes2 operator+(PlainLanes2 a, PlainLanes2 b) { return {{a.v[0] + b.v[0], a.v[1] + b.v[1]}}; }
    friend PlainLanes2 operator-(PlainLanes2 a, PlainLanes2 b) { return {{a.v[0] - b.v[0], a.v[1] - b.v[1]}}; }
    friend PlainLanes2 operator*(PlainLanes2 a, PlainLanes2 b) { return {{a.v[0] * b.v[0], a.v[1] * b.v[1]}}; }
    friend PlainLanes2 operator/(PlainLanes2 a, PlainLanes2 b) { return {{a.v[0] / b.v[0], a.v[1] / b.v[1]}}; }
    // std::min(m, v) and std::max(m, v): m where v is a NaN or compares equal.
    static PlainLanes2 min(PlainLanes2 m, PlainLanes2 v)
    {
        return {{v.v[0] < m.v[0] ? v.v[0] : m.v[0], v.v[1] < m.v[1] ? v.v[1] : m.v[1]}};
    }
    static PlainLanes2 max(PlainLanes2 m, PlainLanes2 v)
    {
        return {{m.v[0] < v.v[0] ? v.v[0] : m.v[0], m.v[1] < v.v[1] ? v.v[1] : m.v[1]}};
    }
    static PlainLanes2 abs(PlainLanes2 a) { return {{std::fabs(a.v[0]), std::fabs(a.v[1])}}; }
    // The lanes that straddle two consecutive groups a, b: {a1, b0}.
    static PlainLanes2 straddle(PlainLanes2 a, PlainLanes2 b) { return {{a.v[1], b.v[0]}}; }
    // Bit k set where a < b in lane k (false for a NaN).
    static int less(PlainLanes2 a, PlainLanes2 b) { return int(a.v[0] < b.v[0]) | int(a.v[1] < b.v[1]) << 1; }
    // Lane k of v where s < t in lane k, else a NaN (which min and max pass over).
    static PlainLanes2 whereLess(PlainLanes2 s, PlainLanes2 t, PlainLanes2 v)
    {
        const double nan = std::nan("");
        return {{s.v[0] < t.v[0] ? v.v[0] : nan, s.v[1] < t.v[1] ? v.v[1] : nan}};
    }
};

#if defined(KV_HAVE_SSE2_LANES)
struct SseLanes2 {
    static constexpr int kLanes = 2;
    __m128d v;

    static SseLanes2 all(double a) { return {_mm_set1_pd(a)}; }
    static SseLanes2 load(const double* p) { return {_mm_loadu_pd(p)}; }
    static SseLanes2 yOf(const SpectrumPoint* p)
    {
        return {_mm_unpackhi_pd(_mm_loadu_pd(&p[0].x), _mm_loadu_pd(&p[1].x))};
    }
    static SseLanes2 loadPointOrder(const double* p) { return load(p); }
    static SseLanes2 yOfPointOrder(const SpectrumPoint* p) { return yOf(p); }
    void store(double* p) const { _mm_storeu_pd(p, v); }
    static void storePoints(SpectrumPoint* p, SseLanes2 x, SseLanes2 y)
    {
        _mm_storeu_pd(&p[0].x, _mm_unpacklo_pd(x.v, y.v));
        _mm_storeu_pd(&p[1].x, _mm_unpackhi_pd(x.v, y.v));
    }
    double lane(int k) const
    {
        double a[2];
        _mm_storeu_pd(a, v);
        return a[k];
    }

    friend SseLanes2 operator+(SseLanes2 a, SseLanes2 b) { return {_mm_add_pd(a.v, b.v)}; }
    friend SseLanes2 operator-(SseLanes2 a, SseLanes2 b) { return {_mm_sub_pd(a.v, b.v)}; }
    friend SseLanes2 operator*(SseLanes2 a, SseLanes2 b) { return {_mm_mul_pd(a.v, b.v)}; }
    friend SseLanes2 operator/(SseLanes2 a, SseLanes2 b) { return {_mm_div_pd(a.v, b.v)}; }
    // minpd(v, m) is v < m ? v : m and maxpd(v, m) is v > m ? v : m: with the data as
    // the first operand they are std::min(m, v) and std::max(m, v).
    static SseLanes2 min(SseLanes2 m, SseLanes2 v) { return {_mm_min_pd(v.v, m.v)}; }
    static SseLanes2 max(SseLanes2 m, SseLanes2 v) { return {_mm_max_pd(v.v, m.v)}; }
    static SseLanes2 abs(SseLanes2 a) { return {_mm_andnot_pd(_mm_set1_pd(-0.0), a.v)}; }
    static SseLanes2 straddle(SseLanes2 a, SseLanes2 b) { return {_mm_shuffle_pd(a.v, b.v, 1)}; }
    static int less(SseLanes2 a, SseLanes2 b) { return _mm_movemask_pd(_mm_cmplt_pd(a.v, b.v)); }
    static SseLanes2 whereLess(SseLanes2 s, SseLanes2 t, SseLanes2 v)
    {
        // All ones, a NaN, where the test fails or meets a NaN.
        return {_mm_or_pd(v.v, _mm_cmpnlt_pd(s.v, t.v))};
    }
};
using Lanes2 = SseLanes2;
#else
using Lanes2 = PlainLanes2;
#endif

#if defined(KV_HAVE_AVX2_LANES)
struct Avx2Lanes4 {
    static constexpr int kLanes = 4;
    __m256d v;

    KV_AVX2 static Avx2Lanes4 all(double a) { return {_mm256_set1_pd(a)}; }
    KV_AVX2 static Avx2Lanes4 load(const double* p) { return {_mm256_loadu_pd(p)}; }
    KV_AVX2 static Avx2Lanes4 yOf(const SpectrumPoint* p)
    {
        // {x0 y0 x2 y2} and {x1 y1 x3 y3}, whose odd lanes are y0 y1 y2 y3.
        const __m256d even = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(&p[0].x)),
                                                  _mm_loadu_pd(&p[2].x), 1);
        const __m256d odd = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(&p[1].x)),
                                                 _mm_loadu_pd(&p[3].x), 1);
        return {_mm256_unpackhi_pd(even, odd)};
    }
    // p[0, 4) in the lanes 0 2 1 3.
    KV_AVX2 static Avx2Lanes4 loadPointOrder(const double* p)
    {
        return {_mm256_permute4x64_pd(_mm256_loadu_pd(p), _MM_SHUFFLE(3, 1, 2, 0))};
    }
    KV_AVX2 static Avx2Lanes4 yOfPointOrder(const SpectrumPoint* p)
    {
        // The odd lanes of {x0 y0 x1 y1} and {x2 y2 x3 y3}: y0 y2 y1 y3.
        return {_mm256_unpackhi_pd(_mm256_loadu_pd(&p[0].x), _mm256_loadu_pd(&p[2].x))};
    }
    KV_AVX2 void store(double* p) const { _mm256_storeu_pd(p, v); }
    // x and y in point order.
    KV_AVX2 static void storePoints(SpectrumPoint* p, Avx2Lanes4 x, Avx2Lanes4 y)
    {
        _mm256_storeu_pd(&p[0].x, _mm256_unpacklo_pd(x.v, y.v)); // x0 y0 x1 y1
        _mm256_storeu_pd(&p[2].x, _mm256_unpackhi_pd(x.v, y.v)); // x2 y2 x3 y3
    }
    KV_AVX2 double lane(int k) const
    {
        double a[4];
        _mm256_storeu_pd(a, v);
        return a[k];
    }

    KV_AVX2 friend Avx2Lanes4 operator+(Avx2Lanes4 a, Avx2Lanes4 b) { return {_mm256_add_pd(a.v, b.v)}; }
    KV_AVX2 friend Avx2Lanes4 operator-(Avx2Lanes4 a, Avx2Lanes4 b) { return {_mm256_sub_pd(a.v, b.v)}; }
    KV_AVX2 friend Avx2Lanes4 operator*(Avx2Lanes4 a, Avx2Lanes4 b) { return {_mm256_mul_pd(a.v, b.v)}; }
    KV_AVX2 friend Avx2Lanes4 operator/(Avx2Lanes4 a, Avx2Lanes4 b) { return {_mm256_div_pd(a.v, b.v)}; }
    KV_AVX2 static Avx2Lanes4 min(Avx2Lanes4 m, Avx2Lanes4 v) { return {_mm256_min_pd(v.v, m.v)}; }
    KV_AVX2 static Avx2Lanes4 max(Avx2Lanes4 m, Avx2Lanes4 v) { return {_mm256_max_pd(v.v, m.v)}; }
    KV_AVX2 static Avx2Lanes4 abs(Avx2Lanes4 a) { return {_mm256_andnot_pd(_mm256_set1_pd(-0.0), a.v)}; }
    KV_AVX2 static Avx2Lanes4 straddle(Avx2Lanes4 a, Avx2Lanes4 b)
    {
        const __m256d mid = _mm256_permute2f128_pd(a.v, b.v, 0x21); // a2 a3 b0 b1
        return {_mm256_shuffle_pd(mid, b.v, 0x5)};                  // a3 b0 b1 b2
    }
    KV_AVX2 static int less(Avx2Lanes4 a, Avx2Lanes4 b)
    {
        return _mm256_movemask_pd(_mm256_cmp_pd(a.v, b.v, _CMP_LT_OQ));
    }
    KV_AVX2 static Avx2Lanes4 whereLess(Avx2Lanes4 s, Avx2Lanes4 t, Avx2Lanes4 v)
    {
        return {_mm256_or_pd(v.v, _mm256_cmp_pd(s.v, t.v, _CMP_NLT_UQ))};
    }
};
#endif

// The extremes of the values folded lane by lane; a NaN never enters them.
template <class L>
struct Extremes {
    L low = L::all(1e300);
    L high = L::all(-1e300);

    void add(L v)
    {
        low = L::min(low, v);
        high = L::max(high, v);
    }
    void add(const Extremes& other)
    {
        low = L::min(low, other.low);
        high = L::max(high, other.high);
    }
    // Over all lanes; of zeros that compare equal either may come.
    double lowest() const
    {
        double m = low.lane(0);
        for (int k = 1; k < L::kLanes; ++k)
            m = std::min(m, low.lane(k));
        return m;
    }
    double highest() const
    {
        double m = high.lane(0);
        for (int k = 1; k < L::kLanes; ++k)
            m = std::max(m, high.lane(k));
        return m;
    }
};

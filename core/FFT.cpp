/*
 * Runs forward and backward transforms of one shared length on buffers that this object owns.
 * setSize must succeed first; until then the transforms do nothing and magnitude returns null. The
 * forward pair in1/out1 and the backward pair in2/out2 are separate, so neither direction disturbs
 * the other's result.
 */
#include "core/FFT.h"

#include "core/Spectrum.h"

#include <cmath>
#include <cstring>

FFT::~FFT()
{
    clear();
}

void FFT::clear()
{
    // The plans refer to the buffers, so they go first.
    if (forwardPlan)
        fftw_destroy_plan(forwardPlan);
    if (backwardPlan)
        fftw_destroy_plan(backwardPlan);
    forwardPlan = backwardPlan = nullptr;
    for (fftw_complex** b : {&in1, &out1, &in2, &out2}) {
        fftw_free(*b);
        *b = nullptr;
    }
    delete[] magnitudes;
    magnitudes = nullptr;
    n = 0;
}

void FFT::setSize(int size)
{
    // A failed attempt leaves n at 0, so asking for the same size again retries it.
    if (size == n)
        return;
    clear();
    if (size <= 0)
        return;
    const size_t bytes = sizeof(fftw_complex) * size_t(size);
    in1 = static_cast<fftw_complex*>(fftw_malloc(bytes));
    out1 = static_cast<fftw_complex*>(fftw_malloc(bytes));
    in2 = static_cast<fftw_complex*>(fftw_malloc(bytes));
    out2 = static_cast<fftw_complex*>(fftw_malloc(bytes));
    if (in1 && out1 && in2 && out2) {
        forwardPlan = fftw_plan_dft_1d(size, in1, out1, FFTW_FORWARD, FFTW_ESTIMATE);
        backwardPlan = fftw_plan_dft_1d(size, in2, out2, FFTW_BACKWARD, FFTW_ESTIMATE);
    }
    if (!forwardPlan || !backwardPlan) {
        clear(); // a plan that could not be made is never executed
        return;
    }
    n = size;
    magnitudes = new double[size_t(size)];
    // Magnitudes asked for before any transform read zeros, not stale memory.
    for (fftw_complex* b : {in1, out1, in2, out2})
        std::memset(b, 0, bytes);
    std::memset(magnitudes, 0, sizeof(double) * size_t(size));
}

void FFT::forwardY(const Spectrum& s)
{
    if (!in1)
        return;
    const int m = s.count();
    for (int k = 0; k < n; ++k) {
        in1[k][0] = k < m ? s.points[size_t(k)].y : 0.0;
        in1[k][1] = 0.0;
    }
    fftw_execute(forwardPlan);
}

void FFT::forward(const double* re)
{
    if (!in1)
        return;
    // re must hold at least n values, as its length cannot be checked here.
    for (int k = 0; k < n; ++k) {
        in1[k][0] = re[k];
        in1[k][1] = 0.0;
    }
    fftw_execute(forwardPlan);
}

double* FFT::magnitude()
{
    if (!out1)
        return nullptr;
    // Nothing is scaled: four ones with n = 4 give 4, 0, 0, 0.
    for (int k = 0; k < n; ++k)
        magnitudes[k] = std::sqrt(out1[k][0] * out1[k][0] + out1[k][1] * out1[k][1]);
    return magnitudes;
}

void FFT::backward(const fftw_complex* c)
{
    if (!in2)
        return;
    // c must hold n values and not overlap in2. Passing out1 returns the forward input multiplied
    // by n.
    std::memcpy(in2, c, sizeof(fftw_complex) * size_t(n));
    fftw_execute(backwardPlan);
}

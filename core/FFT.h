#pragma once
// A pair of one-dimensional complex Fourier transforms of one length over FFTW: the
// forward transform of a spectrum's y values with its magnitudes (the spectrum view's
// Fourier view), and a backward transform of the same length. Buffers and plans are
// made when a length is set and kept while it stays the same. Plans are made on the
// GUI thread only, since FFTW's planner is not thread-safe.

#include <fftw3.h>

class Spectrum;

class FFT {
public:
    FFT() = default;
    ~FFT();
    FFT(const FFT&) = delete;
    FFT& operator=(const FFT&) = delete;

    // Nothing when n is the current length; otherwise new buffers and plans of length
    // n. n <= 0, or buffers or plans that cannot be made, leave the object cleared.
    void setSize(int n);
    // in1 := the y values of s, padded with zeros or cut to n; then the forward transform.
    void forwardY(const Spectrum& s);
    // The same with n real values.
    void forward(const double* re);
    // |out1[k]| for k < n, owned by this object; null while there are no buffers.
    double* magnitude();
    // in2 := n complex values of c; then the backward transform (unnormalised).
    void backward(const fftw_complex* c);
    // Frees buffers, plans and magnitudes; length 0.
    void clear();

    int n = 0;
    fftw_complex* in1 = nullptr;
    fftw_complex* out1 = nullptr;
    fftw_complex* in2 = nullptr;
    fftw_complex* out2 = nullptr;
    fftw_plan forwardPlan = nullptr;  // in1 -> out1
    fftw_plan backwardPlan = nullptr; // in2 -> out2
    double* magnitudes = nullptr;
};

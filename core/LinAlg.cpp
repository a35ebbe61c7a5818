#include "core/LinAlg.h"

#include <cmath>

double** LinAlg::newMatrix(int n)
{
    if (n < 0)
        n = 0;
    double** m = new double*[n];
    for (int i = 0; i < n; ++i)
        m[i] = new double[n];
    return m;
}

double* LinAlg::newVector(int n)
{
    return new double[n < 0 ? 0 : n];
}

int* LinAlg::newIntVector(int n)
{
    return new int[n < 0 ? 0 : n];
}

void LinAlg::deleteMatrix(double** m, int n)
{
    if (!m)
        return;
    for (int i = 0; i < n; ++i)
        delete[] m[i];
    delete[] m;
}

void LinAlg::deleteVector(double* v)
{
    delete[] v;
}

void LinAlg::deleteIntVector(int* v)
{
    delete[] v;
}

void LinAlg::clearMatrix(int n, double** m)
{
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            m[i][j] = 0;
}

void LinAlg::clearVector(int n, double* v)
{
    for (int i = 0; i < n; ++i)
        v[i] = 0;
}

bool LinAlg::luDecompose(int n, const double* const* A, double** L, double** U, int* perm)
{
    if (n < 1)
        return true;
    bool ok = true;
    double** W = L; // the working copy lives in L's storage
    for (int i = 0; i < n; ++i) {
        perm[i] = i;
        for (int j = 0; j < n; ++j)
            W[i][j] = A[i][j];
    }
    for (int k = 0; k < n; ++k) {
        // The first of equal maxima wins; an all-zero column keeps row k.
        int r = k;
        double best = 0.0;
        for (int i = k; i < n; ++i) {
            const double v = std::fabs(W[perm[i]][k]);
            if (v > best) {
                best = v;
                r = i;
            }
        }
        const int t = perm[k];
        perm[k] = perm[r];
        perm[r] = t;
        const double* pivotRow = W[perm[k]];
        const double p = pivotRow[k];
        if (p == 0) {
            ok = false;
            continue;
        }
        for (int i = k + 1; i < n; ++i) {
            double* row = W[perm[i]];
            const double m = row[k] / p;
            row[k] = m;
            for (int c = k + 1; c < n; ++c)
                row[c] -= pivotRow[c] * m;
        }
    }
    for (int i = 0; i < n; ++i) {
        const int pr = perm[i];
        for (int j = 0; j < n; ++j) {
            U[pr][j] = j >= i ? W[pr][j] : 0.0;
            if (j == i)
                L[pr][j] = 1.0;
            else if (j > i)
                L[pr][j] = 0.0;
        }
    }
    return ok;
}

bool LinAlg::forwardSubstitute(int n, const double* const* L, const double* b, double* y,
                               const int* perm)
{
    for (int i = 0; i < n; ++i)
        y[i] = b[i];
    if (n < 2)
        return true;
    bool ok = true;
    for (int k = 0; k < n - 1; ++k) {
        const int r = perm[k];
        const double d = L[r][k];
        if (d == 0) {
            ok = false;
            continue;
        }
        y[r] /= d;
        for (int j = k + 1; j < n; ++j)
            y[perm[j]] -= y[r] * L[perm[j]][k];
    }
    return ok;
}

bool LinAlg::backSubstitute(int n, const double* const* U, const double* y, double* x,
                            const int* perm)
{
    for (int i = 0; i < n; ++i)
        x[i] = y[i];
    bool ok = true;
    for (int k = n - 1; k >= 0; --k) {
        const int r = perm[k];
        const double d = U[r][k];
        if (d == 0) {
            ok = false;
            continue;
        }
        x[r] /= d;
        for (int j = k - 1; j >= 0; --j)
            x[perm[j]] -= x[r] * U[perm[j]][k];
    }
    return ok;
}

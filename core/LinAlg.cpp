/*
 * Allocates row-pointer matrices and vectors, and solves dense systems by running the header's
 * in-place templates on copies of the inputs. The perm that luDecompose fills must reach
 * forwardSubstitute and then backSubstitute unchanged, since all three find their rows through it.
 */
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
    // n must be the size given to newMatrix: a smaller one leaks rows, a larger one reads past the
    // table.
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
    double** W = L; // the working copy lives in L's storage
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            W[i][j] = A[i][j];
    const bool ok = eliminate(n, W, perm);
    for (int i = 0; i < n; ++i) {
        const int pr = perm[i];
        for (int j = 0; j < n; ++j) {
            // W is L, so U takes its entry before L's is overwritten, and U needs storage of its
            // own. With A = {{0, 2}, {4, 6}}, perm is {1, 0} and U's row 1 gets {4, 6}.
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
    // The last row is not divided by its diagonal, so that entry must be 1, as luDecompose writes
    // it.
    return forwardInPlace(n, L, [L](int r, int k) { return L[r][k]; }, y, perm);
}

bool LinAlg::backSubstitute(int n, const double* const* U, const double* y, double* x,
                            const int* perm)
{
    for (int i = 0; i < n; ++i)
        x[i] = y[i];
    return backInPlace(n, U, x, perm);
}

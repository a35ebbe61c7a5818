#pragma once
// Dense n x n systems A.x = b for the least-squares fits (background fits, linear
// combinations of references), solved by LU decomposition with partial pivoting.
//
// Pivoting never moves rows: perm[i] is the physical row that plays logical row i of
// the working matrix, of L and of U, and the vectors y and x are indexed by physical
// row as well. Solution component j is therefore x[perm[j]].
//
// Usage of every fit: A (n x n) and b (n) cleared; per data point with basis values
// w_k and measured value v add w_k*w_l to A[k][l] and w_k*v to b[k]; then
// luDecompose, forwardSubstitute, backSubstitute; coefficient j := x[perm[j]].
// A singular system still gives finite numbers; only the results say it failed.
//
// No state: the operations touch only the storage passed to them, so any thread may
// use them at the same time. Matrices are row-pointer tables.

#include <cmath>

class LinAlg {
public:
    static double** newMatrix(int n);   // contents undefined
    static double* newVector(int n);    // contents undefined
    static int* newIntVector(int n);    // contents undefined
    static void deleteMatrix(double** m, int n);
    static void deleteVector(double* v);       // null is ignored
    static void deleteIntVector(int* v);       // null is ignored
    static void clearMatrix(int n, double** m);
    static void clearVector(int n, double* v);

    // A is left unchanged; L and U receive the factors, perm the row order.
    // False when an exactly zero pivot was met (that column is then not eliminated).
    static bool luDecompose(int n, const double* const* A, double** L, double** U, int* perm);
    // y solves L.y = P.b; false when a zero diagonal was met (that row is skipped).
    static bool forwardSubstitute(int n, const double* const* L, const double* b, double* y,
                                  const int* perm);
    // x solves U.x = y; false when a zero diagonal was met (that row is skipped).
    static bool backSubstitute(int n, const double* const* U, const double* y, double* x,
                               const int* perm);

    // The steps of the three operations above on any kind of rows (row-pointer tables,
    // or a small fixed array whose loops the compiler then unrolls), for callers that
    // keep one working matrix: eliminate() leaves the multipliers below the diagonal and
    // U on and above it, which is what luDecompose splits into its two factors; the
    // substitutions work in place on y and x.
    template <class Rows>
    static bool eliminate(int n, Rows W, int* perm);
    // diagonal(r, k) is L's diagonal entry of physical row r (column k).
    template <class Rows, class Diagonal>
    static bool forwardInPlace(int n, Rows L, Diagonal diagonal, double* y, const int* perm);
    template <class Rows>
    static bool backInPlace(int n, Rows U, double* x, const int* perm);
    // The whole solution of a small system on a copy of A, every operation that of the
    // three above in their order: the solution in solution order.
    template <int N>
    static bool solveSmall(const double (&A)[N][N], const double (&b)[N], double (&solution)[N]);
};

template <class Rows>
bool LinAlg::eliminate(int n, Rows W, int* perm)
{
    bool ok = true;
    for (int i = 0; i < n; ++i)
        perm[i] = i;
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
    return ok;
}

template <class Rows, class Diagonal>
bool LinAlg::forwardInPlace(int n, Rows L, Diagonal diagonal, double* y, const int* perm)
{
    bool ok = true;
    for (int k = 0; k < n - 1; ++k) {
        const int r = perm[k];
        const double d = diagonal(r, k);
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

template <class Rows>
bool LinAlg::backInPlace(int n, Rows U, double* x, const int* perm)
{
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

template <int N>
bool LinAlg::solveSmall(const double (&A)[N][N], const double (&b)[N], double (&solution)[N])
{
    double W[N][N];
    int perm[N];
    double x[N];
    for (int i = 0; i < N; ++i) {
        x[i] = b[i];
        for (int j = 0; j < N; ++j)
            W[i][j] = A[i][j];
    }
    const bool lu = eliminate(N, W, perm);
    // L's unit diagonal, which luDecompose writes as 1.0.
    const bool fwd = forwardInPlace(N, W, [](int, int) { return 1.0; }, x, perm);
    const bool back = backInPlace(N, W, x, perm);
    for (int j = 0; j < N; ++j)
        solution[j] = x[perm[j]];
    return lu && fwd && back;
}

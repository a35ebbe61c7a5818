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
};

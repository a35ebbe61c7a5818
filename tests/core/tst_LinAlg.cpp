/*
 * Checks the linear solver that splits a matrix into L and U with row exchanges and then
 * substitutes forward and back. Rows are never moved in memory: perm maps a logical row to its
 * physical one, and L, U and the solution have to be read through it. The Solve helper runs the
 * three steps in their fixed order and keeps what they return, so that the tests can look at
 * factors, order and verdicts. The fixed-size solveSmall is then compared bit for bit with the
 * same three steps.
 */
#include "core/LinAlg.h"

#include <QtTest>

#include <cstring>

namespace {
// One solve through the three steps, the way every fit uses them.
struct Solve {
    int n;
    double** A;
    double** L;
    double** U;
    double* b;
    double* y;
    double* x;
    // perm[i] is the physical row used as logical row i. The solution follows the same numbering,
    // so unknown j is found in x[perm[j]], not in x[j].
    int* perm;
    bool lu = false, fwd = false, back = false;

    // The size comes from rhs, and a must hold n * n values, row after row.
    Solve(const QVector<double>& a, const QVector<double>& rhs) : n(rhs.size())
    {
        A = LinAlg::newMatrix(n);
        L = LinAlg::newMatrix(n);
        U = LinAlg::newMatrix(n);
        b = LinAlg::newVector(n);
        y = LinAlg::newVector(n);
        x = LinAlg::newVector(n);
        perm = LinAlg::newIntVector(n);
        LinAlg::clearMatrix(n, A);
        LinAlg::clearVector(n, b);
        for (int i = 0; i < n; ++i) {
            b[i] = rhs[i];
            for (int j = 0; j < n; ++j)
                A[i][j] = a[i * n + j];
        }
        // Each step needs the one before: forward substitution reads L and perm, back substitution
        // reads U and y. A failed decomposition does not stop the sequence, because the singular
        // cases check what the later steps do then.
        lu = LinAlg::luDecompose(n, A, L, U, perm);
        fwd = LinAlg::forwardSubstitute(n, L, b, y, perm);
        back = LinAlg::backSubstitute(n, U, y, x, perm);
    }
    // The matrices need n for their release, the vectors do not. The struct owns the raw pointers
    // and must not be copied.
    ~Solve()
    {
        LinAlg::deleteMatrix(A, n);
        LinAlg::deleteMatrix(L, n);
        LinAlg::deleteMatrix(U, n);
        LinAlg::deleteVector(b);
        LinAlg::deleteVector(y);
        LinAlg::deleteVector(x);
        LinAlg::deleteIntVector(perm);
    }
    double component(int j) const { return x[perm[j]]; }
    QVector<int> order() const { return QVector<int>(perm, perm + n); }
};
} // namespace

class TestLinAlg : public QObject {
    Q_OBJECT
private slots:
    void solve_data()
    {
        QTest::addColumn<QVector<double>>("a");
        QTest::addColumn<QVector<double>>("b");
        QTest::addColumn<QVector<double>>("solution");
        QTest::addColumn<QVector<int>>("perm");
        QTest::newRow("exchange needed")
            << QVector<double>{0, 1, 1, 0} << QVector<double>{2, 3} << QVector<double>{3, 2}
            << QVector<int>{1, 0};
        // First column [1, -4, 2]: physical row 1 is the first pivot.
        QTest::newRow("largest pivot")
            << QVector<double>{1, 2, 3, -4, 1, 0, 2, 5, 1} << QVector<double>{14, -2, 15}
            << QVector<double>{1, 2, 3} << QVector<int>{1, 2, 0};
        // Equal largest |value|: the upper row wins.
        QTest::newRow("equal maxima")
            << QVector<double>{2, 1, -2, 3} << QVector<double>{4, 4} << QVector<double>{1, 2}
            << QVector<int>{0, 1};
        QTest::newRow("one by one")
            << QVector<double>{4} << QVector<double>{2} << QVector<double>{0.5}
            << QVector<int>{0};
        // The points (10, 1), (20, 2), (30, 3): the sum of x squared is 1400, of x 60, of xy 140
        // and of y 6. The solution is the slope 0.1 and the intercept 0.
        QTest::newRow("normal equations of a line")
            << QVector<double>{1400, 60, 60, 3} << QVector<double>{140, 6}
            << QVector<double>{0.1, 0} << QVector<int>{0, 1};
    }
    void solve()
    {
        QFETCH(QVector<double>, a);
        QFETCH(QVector<double>, b);
        QFETCH(QVector<double>, solution);
        QFETCH(QVector<int>, perm);
        Solve s(a, b);
        QVERIFY(s.lu && s.fwd && s.back);
        // The order is checked apart from the solution, since a different choice of pivots could
        // still solve the system correctly.
        QCOMPARE(s.order(), perm);
        for (int j = 0; j < s.n; ++j)
            QVERIFY2(qAbs(s.component(j) - solution[j]) < 1e-12,
                     qPrintable(QString("component %1 = %2").arg(j).arg(s.component(j))));
        // A is left as it was.
        for (int i = 0; i < s.n; ++i)
            for (int j = 0; j < s.n; ++j)
                QCOMPARE(s.A[i][j], a[i * s.n + j]);
    }

    void factorsSplit()
    {
        // L is unit lower and U upper in logical order, and L.U reproduces P.A.
        const QVector<double> a{1, 2, 3, -4, 1, 0, 2, 5, 1};
        // Row 1 gives the first pivot, -4. Subtracting it leaves 1 * 0.25 + 2 = 2.25 in row 0 and
        // 1 * 0.5 + 5 = 5.5 in row 2 for the second column, so row 2 comes next and the order is
        // 1, 2, 0. The right-hand side plays no part in the factors.
        Solve s(a, {0, 0, 0});
        for (int i = 0; i < 3; ++i) {
            const int r = s.perm[i];
            // Rows of L and U are physical but their columns are logical, so the diagonal element
            // of logical row i is at [perm[i]][i].
            QCOMPARE(s.L[r][i], 1.0);
            for (int j = 0; j < 3; ++j) {
                if (j > i)
                    QCOMPARE(s.L[r][j], 0.0);
                if (j < i)
                    QCOMPARE(s.U[r][j], 0.0);
                double sum = 0;
                for (int k = 0; k < 3; ++k)
                    sum += s.L[r][k] * s.U[s.perm[k]][j];
                // Logical row i of the product is physical row r of the input, which is why the
                // comparison reads row r of a.
                QVERIFY(qAbs(sum - a[r * 3 + j]) < 1e-12);
            }
        }
    }

    void singular_data()
    {
        QTest::addColumn<QVector<double>>("a");
        QTest::addColumn<bool>("fwd");
        QTest::newRow("all zero") << QVector<double>(9, 0.0) << true;
        QTest::newRow("zero column") << QVector<double>{0, 1, 2, 0, 3, 1, 0, 1, 5} << true;
        QTest::newRow("1x1 zero") << QVector<double>{0} << true;
    }
    void singular()
    {
        QFETCH(QVector<double>, a);
        QFETCH(bool, fwd);
        // The data hold either one value or nine, so the size follows from telling these two
        // apart.
        const int n = a.size() == 1 ? 1 : 3;
        Solve s(a, QVector<double>(n, 1.0));
        QVERIFY(!s.lu);
        QCOMPARE(s.fwd, fwd); // L has a unit diagonal
        // Back substitution divides by the diagonal of U, so this is the step where a missing
        // pivot shows up again.
        QVERIFY(!s.back);
        for (int j = 0; j < n; ++j)
            QVERIFY(qIsFinite(s.x[j])); // skipped rows leave finite numbers
    }

    void zeroColumnStillEliminatesTheOthers()
    {
        // Column 0 is zero and skipped; column 1 is still eliminated below its pivot.
        Solve s({0, 1, 2, 0, 3, 1, 0, 1, 5}, {1, 1, 1});
        // Skipping column 0 still uses up row 0. Column 1 is then searched in rows 1 and 2, where
        // 3 is larger than 1, so no exchange follows and row 2 gets the factor 1/3, which leaves 5
        // - 1/3 * 1 in its last column.
        QCOMPARE(s.order(), (QVector<int>{0, 1, 2}));
        QCOMPARE(s.U[0][1], 1.0);
        QCOMPARE(s.U[1][1], 3.0);
        QCOMPARE(s.L[2][1], 1.0 / 3.0);
        QCOMPARE(s.U[2][2], 5.0 - 1.0 / 3.0);
    }

    // The small fixed-size solve gives the three steps' numbers to the bit and their
    // verdict, whether the system is regular, needs exchanges or is singular.
    void solveSmallAsTheThreeSteps_data()
    {
        QTest::addColumn<QVector<double>>("a");
        QTest::addColumn<QVector<double>>("b");
        QTest::newRow("2x2 exchange") << QVector<double>{0, 1, 1, 0} << QVector<double>{2, 3};
        QTest::newRow("2x2 line sums") << QVector<double>{1.4e9, 6e4, 6e4, 3}
                                       << QVector<double>{0.7, 1e-3};
        // The second row is twice the first, so elimination leaves a zero pivot although no column
        // is zero at the start.
        QTest::newRow("2x2 singular") << QVector<double>{1, 2, 2, 4} << QVector<double>{1, 1};
        QTest::newRow("3x3 pivots") << QVector<double>{1, 2, 3, -4, 1, 0, 2, 5, 1}
                                    << QVector<double>{14, -2, 15};
        QTest::newRow("3x3 Victoreen-like") << QVector<double>{380, 1.7e-2, 2.9e-3, 1.7e-2, 8e-7,
                                                               1.3e-7, 2.9e-3, 1.3e-7, 2.2e-8}
                                            << QVector<double>{211.3, 9.1e-3, 1.5e-3};
        QTest::newRow("3x3 zero column") << QVector<double>{0, 1, 2, 0, 3, 1, 0, 1, 5}
                                         << QVector<double>{1, 1, 1};
        QTest::newRow("3x3 all zero") << QVector<double>(9, 0.0) << QVector<double>{1, 2, 3};
    }
    void solveSmallAsTheThreeSteps()
    {
        QFETCH(QVector<double>, a);
        QFETCH(QVector<double>, b);
        const Solve steps(a, b);
        // solveSmall returns the unknowns in their natural order, while the steps need perm to
        // find them. Comparing bytes is stricter than ==, as it also tells 0.0 from -0.0. The
        // numbers must agree for singular systems too, not just the verdict.
        auto same = [&](const double* x, bool ok) {
            if (ok != (steps.lu && steps.fwd && steps.back))
                return false;
            for (int j = 0; j < steps.n; ++j)
                if (std::memcmp(&x[j], &steps.x[steps.perm[j]], sizeof(double)) != 0)
                    return false;
            return true;
        };
        // The size is part of the array type solveSmall takes, so it has to be chosen at compile
        // time, with one branch for 2 and one for 3.
        if (b.size() == 2) {
            const double A[2][2] = {{a[0], a[1]}, {a[2], a[3]}};
            const double rhs[2] = {b[0], b[1]};
            double x[2];
            const bool ok = LinAlg::solveSmall(A, rhs, x);
            QVERIFY(same(x, ok));
        } else {
            const double A[3][3] = {{a[0], a[1], a[2]}, {a[3], a[4], a[5]}, {a[6], a[7], a[8]}};
            const double rhs[3] = {b[0], b[1], b[2]};
            double x[3];
            const bool ok = LinAlg::solveSmall(A, rhs, x);
            QVERIFY(same(x, ok));
        }
    }

    void emptySystem()
    {
        // With no rows there is nothing to read, so null pointers are accepted and the steps
        // report success.
        QVERIFY(LinAlg::luDecompose(0, nullptr, nullptr, nullptr, nullptr));
        QVERIFY(LinAlg::forwardSubstitute(0, nullptr, nullptr, nullptr, nullptr));
        QVERIFY(LinAlg::backSubstitute(0, nullptr, nullptr, nullptr, nullptr));
        LinAlg::deleteVector(nullptr);
        LinAlg::deleteIntVector(nullptr);
    }
};

QTEST_GUILESS_MAIN(TestLinAlg)
#include "tst_LinAlg.moc"

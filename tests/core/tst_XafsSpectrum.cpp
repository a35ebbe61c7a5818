/*
 * Checks the normalisation of absorption spectra, the readers and writer of their files, and how
 * spectra are copied between owners and threads. The normalisation fits a background below and
 * above the edge, searches the edge from the residuals, repeats this, and derives four normalised
 * curves from the jump. A slow, direct version of the same steps lives in the namespace plain, and
 * the real one has to match it bit for bit, on two lanes and on four. Generators with fixed noise
 * make every run identical. The lane setting is global, so a guard object restores it after each
 * test that changes it.
 */
#include "core/XafsSpectrum.h"

#include "core/LinAlg.h"

#include <QSemaphore>
#include <QtTest>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

// Needed for Spectrum columns in the data tables, which pass through QVariant.
Q_DECLARE_METATYPE(Spectrum)

namespace {

// The same number to the bit, a zero's sign included; any NaN is the same as any other.
bool same(double a, double b)
{
    // == alone would take 0.0 for -0.0 and would never accept two NaNs, both of which occur in the
    // curves compared here.
    return (a == b && std::signbit(a) == std::signbit(b)) || (std::isnan(a) && std::isnan(b));
}

// Looks at the points only; the overload for plain curves further down also checks the ranges.
bool sameCurve(const Spectrum& a, const Spectrum& b)
{
    if (a.count() != b.count())
        return false;
    for (int i = 0; i < a.count(); ++i)
        if (!same(a.points[i].x, b.points[i].x) || !same(a.points[i].y, b.points[i].y))
            return false;
    return true;
}

// A measured-looking Fe K-edge spectrum: a falling pre-edge, a smooth jump of about 1
// at 7112 eV, damped oscillations above it and a little deterministic noise.
Spectrum kEdge(int n = 400, double edge = 7112, double noise = 1e-3)
{
    Spectrum s;
    // A fixed start value gives the same noise in every run, so a failure can be repeated.
    unsigned seed = 12345;
    for (int i = 0; i < n; ++i) {
        // The scan covers 6900 to 8100 eV whatever n is, about 3 eV per step for 400 points. n
        // must be at least 2, because n - 1 is the divisor.
        const double e = 6900 + 1200.0 * i / (n - 1);
        const double l = 12398.424360387684 / e;
        double mu = 0.15 + 0.02 * l * l * l;
        const double k = e - edge;
        // The arctangent runs from -pi/2 to pi/2, so this term climbs from 0 far below the edge
        // through 0.5 at the edge to 1 far above it.
        mu += 0.5 + std::atan(k / 3) / M_PI;
        if (k > 0)
            mu += 0.08 * std::sin(k / 18) * std::exp(-k / 250);
        // Unsigned overflow wraps by definition, which this generator relies on.
        seed = seed * 1103515245u + 12345u;
        // The bracket lies between -0.5 and 0.499, so the default noise moves a point by at most
        // 0.0005.
        mu += noise * ((seed >> 16) % 1000 / 1000.0 - 0.5);
        s.addPoint(e, mu);
    }
    return s;
}

// Flat 1 below 7100 eV, flat 2 above 7110 eV, a small smooth ripple on both.
Spectrum step()
{
    Spectrum s;
    int i = 0;
    for (double e = 6800; e <= 7500; e += 4, ++i) {
        // With 4 eV steps the ramp is met at 7100 (1.0), 7104 (1.4) and 7108 (1.8); half height,
        // 1.5, lies between the last two.
        double y = e < 7100 ? 1 : (e > 7110 ? 2 : 1 + (e - 7100) / 10);
        s.addPoint(e, y + 1e-4 * std::sin(i * 0.3));
    }
    return s;
}

// The normalisation written the plain way: every wavelength computed where it is
// used, every matrix allocated for its solve. The real one must agree to the bit.
namespace plain {
// hc in eV times angstrom. A different last digit here would already break the comparison by bit.
const double K = 12398.424360387684;
// The initial values are also the state after a fit that was refused for too few points: no curve,
// coefficients 0 and rms 1.
struct Fit {
    bool vic = true;
    double a = 0, b = 0, c3 = 0, c4 = 0, rms = 1;
    int nPoints = 0;
    std::vector<SpectrumPoint> curve;
    double model(double E) const
    {
        if (!vic)
            return a + b * E;
        const double l = K / E;
        // The order of the multiplications matters: an algebraically equal form rounds differently
        // and would no longer match to the bit.
        return a + (c4 * l + c3) * (l * l * l);
    }
};

// Sums the normal equations over the window, solves them by LU decomposition, then evaluates the
// model at every point and takes the rms over the window. Returns false for too few points or an
// unsolvable system, but in the second case the curve and the rms are still filled in.
bool fit(Fit& f, const std::vector<SpectrumPoint>& p, double lo, double hi, bool vic)
{
    f.vic = vic;
    const int n = int(p.size());
    // The whole spectrum is counted here, not the window: at least one point more than the model
    // has coefficients.
    if (n < (vic ? 4 : 3)) {
        f = Fit();
        f.vic = vic;
        return false;
    }
    const int m = vic ? 3 : 2;
    double** A = LinAlg::newMatrix(m);
    double* b = LinAlg::newVector(m);
    // The loop below adds into A and b, so they have to start from zero.
    LinAlg::clearMatrix(m, A);
    LinAlg::clearVector(m, b);
    int N = 0;
    for (int i = 0; i < n; ++i) {
        const double E = p[i].x;
        // The walk ends at the first energy at or above hi. In a spectrum out of order, later
        // points are not summed even if they would lie in the window.
        if (E >= hi)
            break;
        // Written as a negation so that a NaN energy, for which both comparisons are false, is
        // skipped rather than summed.
        if (!(E >= lo))
            continue;
        ++N;
        double w[3];
        if (vic) {
            const double l = K / E;
            const double L3 = l * l * l;
            // The order of the terms fixes the meaning of the solution: constant, l^3, l^4 here,
            // but slope before constant for the line.
            w[0] = 1;
            w[1] = L3;
            w[2] = l * L3;
        } else {
            w[0] = E;
            w[1] = 1;
        }
        for (int k = 0; k < m; ++k) {
            for (int j = 0; j < m; ++j)
                A[k][j] += w[k] * w[j];
            b[k] += w[k] * p[i].y;
        }
    }
    bool ok = false;
    // A slope needs two points. b[1] is the sum of y over the window, so a becomes the y of a
    // single point, or 0 for an empty window; ok stays false.
    if (!vic && N < 2) {
        f.b = 0;
        f.a = b[1];
    } else {
        double** L = LinAlg::newMatrix(m);
        double** U = LinAlg::newMatrix(m);
        double* y = LinAlg::newVector(m);
        double* x = LinAlg::newVector(m);
        int* perm = LinAlg::newIntVector(m);
        // All three steps run even if an earlier one fails, since the coefficients are read from x
        // in any case; only the return value tells of the failure.
        const bool lu = LinAlg::luDecompose(m, A, L, U, perm);
        const bool fw = LinAlg::forwardSubstitute(m, L, b, y, perm);
        const bool bk = LinAlg::backSubstitute(m, U, y, x, perm);
        ok = lu && fw && bk;
        if (vic) {
            // The solver's permutation has to be undone: x[perm[k]] belongs to term k of w.
            f.a = x[perm[0]];
            f.c3 = x[perm[1]];
            f.c4 = x[perm[2]];
        } else {
            f.b = x[perm[0]];
            f.a = x[perm[1]];
        }
        LinAlg::deleteMatrix(L, m);
        LinAlg::deleteMatrix(U, m);
        LinAlg::deleteVector(y);
        LinAlg::deleteVector(x);
        LinAlg::deleteIntVector(perm);
    }
    LinAlg::deleteMatrix(A, m);
    LinAlg::deleteVector(b);
    // The curve covers every point, inside the window or not.
    f.curve.clear();
    f.nPoints = 0;
    double sum = 0;
    for (const SpectrumPoint& q : p) {
        const double v = f.model(q.x);
        f.curve.push_back({q.x, v});
        // This is not quite the window of the sums above: the Victoreen model includes the upper
        // end, and no point stops the walk. nPoints can therefore differ from N.
        if (lo <= q.x && (vic ? q.x <= hi : q.x < hi)) {
            ++f.nPoints;
            sum += (q.y - v) * (q.y - v);
        }
    }
    // An empty window gives 1 rather than 0/0.
    f.rms = f.nPoints > 0 ? std::sqrt(sum / f.nPoints) : 1.0;
    return ok;
}

struct Result {
    Fit pre, post;
    double E0 = 0, dMut = 0;
    std::vector<SpectrumPoint> norm, dnPostBase, normPlus1, dnpb;
};

// Subtracts the background with the smaller rms, sets a threshold halfway between the extremes of
// the smooth parts, and among the upward crossings picks the one with the steepest rise around it.
// Returns the energy of the point just before the crossing, or E0 unchanged if there is none.
double findEdge(const Result& res, const std::vector<SpectrumPoint>& p, double E0)
{
    // On equal rms, or if one is NaN, the comparison is false and the post-edge background is
    // taken.
    const Fit& F = res.post.rms > res.pre.rms ? res.pre : res.post;
    const int n = int(p.size());
    std::vector<double> r(n);
    for (int i = 0; i < n; ++i)
        r[i] = p[i].y - F.model(p[i].x);
    // If no step turns out smooth, these two cancel and the threshold becomes exactly 0.
    double lo = 1e300, hi = -1e300;
    // A point counts only if the next residual differs by less than the rms. That leaves out the
    // steep points of the jump, so lo and hi come from the flat stretches on either side.
    for (int i = 0; i < n - 1; ++i)
        if (F.rms > std::fabs(r[i] - r[i + 1])) {
            hi = std::max(hi, r[i]);
            lo = std::min(lo, r[i]);
        }
    const double t = (lo + hi) / 2;
    std::vector<int> cand;
    // Both comparisons are strict: a residual exactly on the threshold makes no crossing, nor does
    // a NaN.
    for (int i = 0; i < n - 1; ++i)
        if (r[i] < t && t < r[i + 1])
            cand.push_back(i);
    if (cand.empty())
        return E0;
    int best = cand[0];
    // Starting from 0 means that a crossing with a negative score never wins; if all are negative,
    // the first candidate stands.
    double bestScore = 0;
    for (int c : cand) {
        // The score is the sum of the nine measured values after the point minus the nine before
        // it. Positions beyond either end count as 0.
        double up = 0, down = 0;
        for (int j = 1; j <= 9; ++j) {
            up += c + j < n ? p[c + j].y : 0;
            down += c - j >= 0 ? p[c - j].y : 0;
        }
        if (up - down > bestScore) {
            bestScore = up - down;
            best = c;
        }
    }
    return p[best].x;
}

// Fits and searches in turn: fit around the middle of the scan, search, fit, search, fit, and, if
// there is a usable jump, one last search. Needs at least one point, since it reads p[n / 2].
Result analyze(const Spectrum& s, bool vic)
{
    // Works on a copy, so that taking off the shift leaves the caller's spectrum alone.
    std::vector<SpectrumPoint> p = s.points;
    for (SpectrumPoint& q : p)
        q.x -= s.shiftOn ? s.shift : 0;
    Result res;
    const int n = int(p.size());
    auto fits = [&](double e0) {
        // Both results are stored before they are combined. With && between the calls a failing
        // pre-edge fit would skip the post-edge fit, whose curve is needed all the same.
        const bool a = fit(res.pre, p, e0 - 1000, e0 - 10, vic);
        const bool b = fit(res.post, p, e0 + 10, e0 + 1000, vic);
        return a && b;
    };
    res.E0 = p[n / 2].x;
    fits(res.E0);
    res.E0 = findEdge(res, p, res.E0);
    fits(res.E0);
    res.E0 = findEdge(res, p, res.E0);
    if (!fits(res.E0)) {
        // Without two good backgrounds the jump is 0, but E0 keeps the last value found.
        res.dMut = 0;
    } else {
        bool cross = false;
        if (!res.pre.vic && !res.post.vic) {
            // Equal slopes would divide by zero below; such lines cross only if they coincide.
            if (res.pre.b == res.post.b) {
                cross = res.pre.a == res.post.a;
            } else {
                const double e = (res.post.a - res.pre.a) / (res.pre.b - res.post.b);
                // Only a crossing between the first and the last energy matters.
                cross = p[0].x <= e && e <= p[n - 1].x;
            }
        }
        if (cross) {
            res.dMut = 0;
        } else {
            // The edge may move once more here, but the backgrounds are not fitted again, so the
            // jump is read at the new E0 from fits made around the previous one.
            res.E0 = findEdge(res, p, res.E0);
            const double d = res.post.model(res.E0) - res.pre.model(res.E0);
            // A jump smaller than the scatter of either background counts as none. A NaN fails
            // both comparisons and ends as 0 too.
            res.dMut = (d >= res.post.rms && d >= res.pre.rms) ? d : 0;
        }
    }
    for (int i = 0; i < n; ++i) {
        // A refused fit has no curve; its background is then read as 0.
        const double pre = i < int(res.pre.curve.size()) ? res.pre.curve[i].y : 0;
        const double post = i < int(res.post.curve.size()) ? res.post.curve[i].y : 0;
        const double y = p[i].y;
        // With dMut = 0 this divides by zero and gives infinities or NaNs, which the real code has
        // to reproduce as well. The curves with dMut use one jump for all points, the other two
        // the distance between the backgrounds at each point.
        res.normPlus1.push_back({p[i].x, (y - post) / res.dMut + 1});
        res.dnpb.push_back({p[i].x, (y - pre) / (post - pre)});
        res.norm.push_back({p[i].x, (y - post) / res.dMut});
        res.dnPostBase.push_back({p[i].x, (y - post) / (post - pre)});
    }
    return res;
}
} // namespace plain

// Zeros of both signs over one half of the energies (every third one -0, from the first
// on or from the second), -1 over the other: the background there fits to exact zeros
// and the curves meet 0/x of either sign, x/0 and 0/0. Rising, the first zero of a
// curve comes only halfway, in any lane.
Spectrum zerosAndStep(int n, int firstNegative, bool rising)
{
    Spectrum s;
    for (int i = 0; i < n; ++i) {
        const double zero = i % 3 == firstNegative ? -0.0 : 0.0;
        // For n = 4, firstNegative = 0 and a falling step the values are -0, 0, -1, -1; rising,
        // the first half is -1 and the zeros follow.
        s.addPoint(7000 + 20.0 * i, (i < n / 2) != rising ? zero : -1.0);
    }
    return s;
}

// Keeps the normalisation on two lanes, or lets it use four, while it lives.
struct LaneWidth {
    explicit LaneWidth(bool wide) { allowWideLanes(wide); }
    // Runs on every way out of a test, also when a failed QVERIFY returns early. It switches four
    // lanes on again whatever was set before, so two of these should not be nested.
    ~LaneWidth() { allowWideLanes(true); }
};

// The same points, and the range that adding them one by one gives.
bool sameCurve(const Spectrum& a, const std::vector<SpectrumPoint>& b)
{
    // Built with addPoint() so that the ranges are the reference too: a curve that is overwritten
    // in place must not keep the range of its earlier values.
    Spectrum c;
    for (const SpectrumPoint& p : b)
        c.addPoint(p.x, p.y);
    return sameCurve(a, c) && same(a.min.x, c.min.x) && same(a.min.y, c.min.y)
           && same(a.max.x, c.max.x) && same(a.max.y, c.max.y);
}

// A VictoreenFit is itself a Spectrum whose points are the fitted curve, so it can be passed to
// sameCurve directly.
bool sameFit(const VictoreenFit& f, const plain::Fit& g)
{
    return f.victoreen == g.vic && same(f.a, g.a) && same(f.b, g.b) && same(f.c3, g.c3)
           && same(f.c4, g.c4) && same(f.rms, g.rms) && f.nPoints == g.nPoints
           && sameCurve(f, g.curve);
}

// Hand-set flat backgrounds: the residuals of the edge search are then the data.
void flatBackgrounds(XafsSpectrum& x, double rms)
{
    for (VictoreenFit* f : {&x.pre, &x.post}) {
        // A straight line with both coefficients 0 is 0 everywhere.
        f->victoreen = false;
        f->a = f->b = 0;
        f->rms = rms;
    }
}

// Energy of a monochromator angle, as the scan files give it.
double energyOf(double angleDeg, double d = 3.13553)
{
    // Bragg's law, E = hc / (2 d sin(angle)). At 14 degrees with the default spacing this is about
    // 8172 eV; a larger angle means a lower energy.
    return 12398.424360387684 / (2 * d * std::sin(angleDeg * 3.1415926535 / 180));
}

// Five columns: the angle twice, the time, then the intensities before and after the sample.
QByteArray dataLine(double angle, double i0, double i1)
{
    return QString::asprintf("  %9.5f  %9.5f      1.00  %12.1f  %12.1f\n", angle, angle, i0, i1)
        .toLatin1();
}

// A "9809" transmission scan of an Fe K edge in three blocks, as a beamline writes it:
// header with the block table and the crystal spacing, the "Offset" line, one line per
// angle (energy rising, angle falling), and the closing 0x1A line.
QByteArray feScan9809()
{
    // Has to equal the D= value in the header below, from which the reader turns angles back into
    // energies.
    const double d = 3.13551;
    QByteArray f = "  9809     KEK-PF   BL12C\n"
                   "FeO_K   2021.05.10 12:00  -  2021.05.10 12:30\n"
                   "Ring :   2.5000 GeV   450.00 mA  -   440.00 mA\n"
                   "Mono :  SI(111)       D=   3.13551 A    Initial Angle=  16.57000 deg\n"
                   "Block =   3        Mode =   2 (Trans)   Repetition = 1\n"
                   " Block      Init-Eng     Final-Eng   Step/eV    Time/s     Num\n"
                   "     1   6900.000      7080.000   10.000      1.00      18\n"
                   "     2   7080.000      7150.000    2.000      1.00      35\n"
                   "     3   7150.000      8000.000   10.000      1.00      85\n"
                   "    Angle(c)    Angle(o)     time/s          I0            I\n"
                   "      Offset       0.000      0.000         0.0          0.0\n";
    auto add = [&](double e) {
        // The inverse of energyOf(): the angle at which the crystal passes energy e.
        const double angle = std::asin(12398.424360387684 / (2 * d * e)) * 180 / 3.1415926535;
        const double l = 12398.424360387684 / e;
        double mu = 0.15 + 0.02 * l * l * l + 0.5 + std::atan((e - 7112) / 3) / M_PI;
        if (e > 7112)
            mu += 0.08 * std::sin((e - 7112) / 18) * std::exp(-(e - 7112) / 250);
        // The second intensity is chosen so that ln(i0 / i1) gives mu back. The angle is printed
        // with five decimals, so energies return only to within a few thousandths of an eV.
        f += dataLine(angle, 150000.0, 150000.0 * std::exp(-mu));
    };
    // The three loops write 18, 35 and 86 lines, 139 in all; the last has one more than its block
    // announces, because 8000 itself is included.
    for (double e = 6900; e < 7080; e += 10)
        add(e);
    for (double e = 7080; e < 7150; e += 2)
        add(e);
    for (double e = 7150; e <= 8000; e += 10)
        add(e);
    f += "\x1a\n";
    return f;
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    // A short write counts as a failure as well; the empty path then makes the caller's check
    // fail. The file is closed when f goes out of scope, before anyone reads it.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return QString();
    return path;
}

} // namespace

// Sends a spectrum by reference and by pointer, the two forms whose queued delivery is tested
// below.
class Carrier : public QObject {
    Q_OBJECT
signals:
    void bySpectrum(const XafsSpectrum& s);
    void byPointer(XafsSpectrum* s);
};

namespace {

// The measured points and the six curves of a spectrum, in one order.
constexpr int kCurves = 7;
// The names must stay in the order of the array in curveOf(), which uses the same index.
const char* const kCurveNames[kCurves] = {"points", "pre", "post", "norm",
                                          "dnPostBase", "normPlus1", "dnpb"};

Spectrum& curveOf(XafsSpectrum& x, int k)
{
    // Index 0 is the spectrum itself, whose points are the measured data. k must lie between 0 and
    // kCurves - 1.
    Spectrum* curves[kCurves] = {&x, &x.pre, &x.post, &x.norm, &x.dnPostBase, &x.normPlus1, &x.dnpb};
    return *curves[k];
}

const Spectrum& curveOf(const XafsSpectrum& x, int k)
{
    // The const is cast away only to share the table above; the result is const again, so nothing
    // can be written through it.
    return curveOf(const_cast<XafsSpectrum&>(x), k);
}

using Snapshot = std::vector<std::vector<SpectrumPoint>>;

// The points go into plain vectors with storage of their own, so a snapshot cannot change along
// with a spectrum that shares its curves.
Snapshot snapshot(const XafsSpectrum& x)
{
    Snapshot s;
    for (int k = 0; k < kCurves; ++k)
        s.push_back(curveOf(x, k).points);
    return s;
}

bool sameBits(const SpectrumPoints& a, const std::vector<SpectrumPoint>& b)
{
    // Compares raw bytes, which is stricter than same(): NaNs with different bits differ too.
    // Empty lists are settled before memcmp, which must not be given a null pointer.
    return a.size() == b.size() &&
           (b.empty() || std::memcmp(a.data(), b.data(), b.size() * sizeof(SpectrumPoint)) == 0);
}

bool sameBits(const XafsSpectrum& x, const Snapshot& s)
{
    for (int k = 0; k < kCurves; ++k)
        if (!sameBits(curveOf(x, k).points, s[size_t(k)]))
            return false;
    return true;
}

} // namespace

// Holds the copy a queued signal brought to its thread and reads it over and over until
// the sender has finished rewriting its own spectrum.
class Reader : public QObject {
    Q_OBJECT
public:
    // Filled in before the object moves to its thread and only read afterwards, so it needs no
    // lock.
    Snapshot expected;
    QSemaphore started, finished;
    // The only member that both threads use at the same time, hence atomic. The others are handed
    // over through the semaphores.
    std::atomic<bool> writerDone{false};
    // Kept only to compare addresses: it shows that the delivered copy still uses the sender's
    // storage.
    const SpectrumPoint* seen = nullptr;
    int rounds = 0;
    int mismatches = 0;

public slots:
    void read(const XafsSpectrum& s)
    {
        // constData() on a const spectrum does not detach; a writable access would give this copy
        // its own storage and spoil the test.
        seen = s.dnpb.points.constData();
        // Released after seen is set, so the sender may read seen as soon as it has acquired this.
        started.release();
        bool last;
        do {
            // Read before the comparison, so that at least one complete comparison follows the
            // sender's last write.
            last = writerDone.load();
            mismatches += !sameBits(s, expected);
            ++rounds;
        } while (!last);
        finished.release();
    }
};

class TestXafsSpectrum : public QObject {
    Q_OBJECT
private slots:
    void defaults()
    {
        XafsSpectrum x;
        QCOMPARE(x.fileType, 1);
        QCOMPARE(x.name, QString("No Name"));
        QVERIFY(x.useVictoreen);
        // The four limits are distances from E0 in eV, negative below the edge.
        QCOMPARE(x.preStart, -1000.0);
        QCOMPARE(x.preEnd, -10.0);
        QCOMPARE(x.postStart, 10.0);
        QCOMPARE(x.postEnd, 1000.0);
        QCOMPARE(x.E0, 0.0);
        QCOMPARE(x.dMut, 0.0);
        QCOMPARE(x.dE, 0.0);
        QCOMPARE(x.count(), 0);
        QVERIFY(x.use);
        QVERIFY(!x.shiftOn);
    }

    void constructorCopiesAndNormalises()
    {
        // The fields set here differ from the defaults, so one that the constructor forgot to copy
        // would show.
        Spectrum s = kEdge();
        s.use = false;
        s.shiftOn = true;
        s.shift = 1.5;
        const XafsSpectrum x(s, "body-show", false, 2.5);
        QCOMPARE(x.name, QString("body-show"));
        QVERIFY(!x.useVictoreen);
        QVERIFY(!x.pre.victoreen && !x.post.victoreen);
        QCOMPARE(x.dE, 2.5);
        QVERIFY(!x.use);
        QVERIFY(x.shiftOn);
        QCOMPARE(x.shift, 1.5);
        QCOMPARE(x.count(), s.count());
        QCOMPARE(x.min.x, s.min.x);
        QCOMPARE(x.max.y, s.max.y);
        // The curves and the jump are there at once: the constructor normalises without a call to
        // analyze().
        QCOMPARE(x.dnpb.count(), s.count());
        QVERIFY(x.dMut > 0);
    }

    // The normalisation with its reused buffers agrees to the bit with the plain one.
    void sameAsThePlainAlgorithm_data()
    {
        QTest::addColumn<Spectrum>("s");
        QTest::addColumn<bool>("victoreen");
        QTest::addColumn<bool>("wide");
        // Each case on two lanes and, where the machine has them, on four.
        auto row = [](const char* name, const Spectrum& s, bool victoreen) {
            // The name is formatted into the row's own text, which keeps the two lane rows apart
            // and lets callers pass temporary strings.
            QTest::addRow("%s, 2 lanes", name) << s << victoreen << false;
            QTest::addRow("%s, 4 lanes", name) << s << victoreen << true;
        };
        Spectrum shifted = kEdge();
        shifted.shiftOn = true;
        shifted.shift = 5;
        row("K edge, victoreen", kEdge(), true);
        row("K edge, line", kEdge(), false);
        row("K edge shifted, victoreen", shifted, true);
        // 37 points do not fill whole groups of four, so the remainder is handled separately.
        row("short K edge, line", kEdge(37), false);
        row("step, victoreen", step(), true);
        row("step, line", step(), false);
        // One point too few for the Victoreen model: both fits are refused and the curves are
        // computed from missing backgrounds.
        row("three points, victoreen", kEdge(3), true);
        // Energies out of order are walked point by point rather than bisected.
        Spectrum glitch = kEdge();
        // One swap of neighbours, one across the edge and one NaN energy, so that the order is
        // broken near and far and at a value that cannot be compared.
        std::swap(glitch.points[150], glitch.points[151]);
        std::swap(glitch.points[20], glitch.points[300]);
        glitch.points[260].x = std::nan("");
        row("out of order, victoreen", glitch, true);
        row("out of order, line", glitch, false);
        Spectrum repeated = kEdge(60);
        // Makes the energies equal in pairs from index 10 to 49, so a search for a window limit
        // can meet two candidates.
        for (int i = 10; i < 50; i += 2)
            repeated.points[i + 1].x = repeated.points[i].x; // equal neighbours
        row("repeated energies, victoreen", repeated, true);
        row("repeated energies, line", repeated, false);
        // The edge where the search starts, so that it settles at once; noise large
        // enough for many crossings and an edge search that wanders from round to round.
        row("edge in the middle, victoreen", kEdge(401, 7500), true);
        // With 401 points index 200 lies at exactly 7500 eV, which is both the edge and the
        // starting value n / 2.
        row("edge in the middle, line", kEdge(401, 7500), false);
        row("noisy, victoreen", kEdge(400, 7112, 0.3), true);
        row("noisy, line", kEdge(400, 7112, 0.3), false);
        row("very noisy, victoreen", kEdge(400, 7112, 3), true);
        // Eleven points are few enough that the nine neighbours on each side in the edge score run
        // past both ends.
        row("short noisy, line", kEdge(11, 7112, 0.5), false);
        // Backgrounds of exact zeros below a falling step: curves of zeros of either
        // sign, infinities and NaNs, at lengths that end a group of lanes early, on
        // time and late.
        for (int n : {1, 2, 4, 5, 6, 7, 8, 9, 10, 16, 17, 40}) {
            for (int firstNegative : {0, 1}) {
                for (bool rising : {false, true}) {
                    for (bool victoreen : {true, false}) {
                        const QByteArray name = QByteArray::number(n) + " points, "
                                                + (rising ? "rising" : "falling") + ", -0 from "
                                                + QByteArray::number(firstNegative) + ", "
                                                + (victoreen ? "victoreen" : "line");
                        row(name.constData(), zerosAndStep(n, firstNegative, rising), victoreen);
                    }
                }
            }
        }
    }
    void sameAsThePlainAlgorithm()
    {
        QFETCH(Spectrum, s);
        QFETCH(bool, victoreen);
        QFETCH(bool, wide);
        // Has to live to the end of the test, because each normalisation below is meant to use
        // this width.
        const LaneWidth lanes(wide);
        // Twice on one object: nothing of the first run leaks into the second.
        XafsSpectrum x(kEdge(100), "x", !victoreen, 0);
        // Replaces the measured points only. E0, both fits and the curves still belong to the
        // 100-point spectrum and the other model, which analyze() has to overwrite completely.
        static_cast<Spectrum&>(x) = s;
        x.analyze(victoreen);
        const plain::Result r = plain::analyze(s, victoreen);
        // A QVERIFY that fails in here leaves only the lambda; the test is marked as failed but
        // the later checks still run.
        auto check = [](const XafsSpectrum& x, const plain::Result& r) {
            QVERIFY(same(x.E0, r.E0));
            QVERIFY(same(x.dMut, r.dMut));
            QVERIFY(sameFit(x.pre, r.pre));
            QVERIFY(sameFit(x.post, r.post));
            QVERIFY(sameCurve(x.norm, r.norm));
            QVERIFY(sameCurve(x.dnPostBase, r.dnPostBase));
            QVERIFY(sameCurve(x.normPlus1, r.normPlus1));
            QVERIFY(sameCurve(x.dnpb, r.dnpb));
        };
        check(x, r);
        // Again on curves of the right length (overwritten in place), and on a new
        // object (whose curves are new).
        x.analyze(victoreen);
        check(x, r);
        check(XafsSpectrum(s, "y", victoreen, 0), r);
        // Other values on the same energies, where the energies' wavelengths of the
        // spectrum before serve again, also with the other model; then the same points
        // with the shift switched, and with one energy moved, where they must not.
        Spectrum other = s;
        for (SpectrumPoint& q : other.points)
            q.y = 1.5 * q.y - 0.2;
        check(XafsSpectrum(other, "o", victoreen, 0), plain::analyze(other, victoreen));
        // Switching the model on unchanged energies tests that what is kept for one model does not
        // disturb the other.
        check(XafsSpectrum(other, "o", !victoreen, 0), plain::analyze(other, !victoreen));
        other.shiftOn = !other.shiftOn;
        other.shift = 3;
        check(XafsSpectrum(other, "o", victoreen, 0), plain::analyze(other, victoreen));
        // The line below needs a second-to-last point.
        if (other.count() > 1) {
            // Half an eV on a single energy near the end: comparing only the ends or the count of
            // the energies would not notice.
            other.points[other.count() - 2].x += 0.5;
            check(XafsSpectrum(other, "o", victoreen, 0), plain::analyze(other, victoreen));
        }
    }

    void kEdgeNormalises_data()
    {
        QTest::addColumn<bool>("victoreen");
        QTest::newRow("victoreen") << true;
        QTest::newRow("line") << false;
    }
    void kEdgeNormalises()
    {
        QFETCH(bool, victoreen);
        const XafsSpectrum x(kEdge(), "k", victoreen, 0);
        // The window is wide enough for the roughly 3 eV steps and the noise, which can move the
        // crossing by a point or so.
        QVERIFY(x.E0 > 7105 && x.E0 < 7120);
        QVERIFY(x.dMut > 0.8 && x.dMut < 1.2);
        QVERIFY(x.pre.ok && x.post.ok);
        // dnpb runs from the pre-edge line (0) to the post-edge line (1).
        QVERIFY(std::fabs(x.dnpb.valueAt(7000)) < 0.01);
        QVERIFY(std::fabs(x.dnpb.valueAt(8000) - 1) < 0.02);
        // norm is measured from the post-edge line and so ends near 0; normPlus1 is the same curve
        // raised by 1.
        QVERIFY(std::fabs(x.norm.valueAt(8000)) < 0.02);
        QVERIFY(std::fabs(x.normPlus1.valueAt(8000) - 1) < 0.02);
    }

    void cleanStep_data()
    {
        QTest::addColumn<bool>("victoreen");
        QTest::newRow("victoreen") << true;
        QTest::newRow("line") << false;
    }
    void cleanStep()
    {
        QFETCH(bool, victoreen);
        const XafsSpectrum x(step(), "s", victoreen, 0);
        // The residuals cross half height between 7104 (1.4) and 7108 (1.8), and the search
        // returns the point before the crossing.
        QCOMPARE(x.E0, 7104.0); // the last point below the threshold crossing
        QVERIFY(std::fabs(x.dMut - 1) < 1e-3);
    }

    // The middle of one point is that point, so E0 is its energy. The fits are refused and the
    // jump is 0, yet every curve still gets its one entry.
    void onePoint()
    {
        Spectrum s;
        s.addPoint(7000, 0.5);
        const XafsSpectrum x(s, "one", true, 0);
        QCOMPARE(x.E0, 7000.0);
        QCOMPARE(x.dMut, 0.0);
        QVERIFY(!x.pre.ok && !x.post.ok);
        QCOMPARE(x.norm.count(), 1);
        QCOMPARE(x.dnPostBase.count(), 1);
        QCOMPARE(x.normPlus1.count(), 1);
        QCOMPARE(x.dnpb.count(), 1);
        QCOMPARE(x.dnpb.points[0].x, 7000.0);
    }

    void emptyChangesNothing()
    {
        XafsSpectrum x;
        // A value that no analysis would produce, to show that analyze() returns before touching
        // anything.
        x.E0 = 3;
        x.analyze(true);
        QCOMPARE(x.E0, 3.0);
        QCOMPARE(x.dnpb.count(), 0);
    }

    // A spectrum too short for the model leaves no background of the spectrum that
    // the object held before.
    void tooShortForgetsTheEarlierBackground()
    {
        XafsSpectrum x(kEdge(), "k", true, 0);
        QVERIFY(x.dMut > 0 && x.pre.count() == 400);
        x.clear();
        // Three points are one fewer than the Victoreen model needs, so the refused fit itself has
        // to clear the 400-point background.
        for (int i = 0; i < 3; ++i)
            x.addPoint(7000 + i, 1 + i);
        x.analyze(true);
        QCOMPARE(x.dMut, 0.0);
        for (const VictoreenFit* f : {&x.pre, &x.post}) {
            QCOMPARE(f->count(), 0);
            QCOMPARE(f->a, 0.0);
            QCOMPARE(f->c3, 0.0);
            QCOMPARE(f->c4, 0.0);
        }
        QCOMPARE(x.dnpb.count(), 3);
        for (const SpectrumPoint& p : x.dnpb.points)
            QVERIFY(!qIsFinite(p.y)); // no background: a division by 0, not an old curve
    }

    void crossingLinesGiveNoJump()
    {
        // A rising pre-edge line that overtakes a flat post-edge within the scan.
        Spectrum s;
        for (int i = 0; i < 200; ++i) {
            const double e = 7000 + 5 * i;
            // The rising part reaches the height 2 of the flat part at 7200 eV and climbs on to
            // 4.95 at 7495, so the two lines cross well inside the scan.
            s.addPoint(e, e < 7500 ? (e - 7000) * 0.01 : 2.0 + 1e-4 * std::sin(i * 0.3));
        }
        const XafsSpectrum x(s, "c", false, 0);
        QVERIFY(x.pre.crossesIn(x.post, 7000, 7995));
        QCOMPARE(x.dMut, 0.0);
        QVERIFY(x.E0 >= 7000 && x.E0 <= 7995);
        QCOMPARE(x.dnpb.count(), 200);
    }

    void nanJumpGivesNoJump()
    {
        Spectrum s = kEdge();
        // Index 350 lies near 7953 eV, inside the window above the edge, so the NaN enters every
        // sum over y there.
        s.points[350].y = std::nan(""); // poisons the post-edge fit
        const XafsSpectrum x(s, "n", false, 0);
        // Were the NaN passed on as the jump, all curves that divide by it would be lost; a
        // comparison with NaN is false, so it becomes 0 like any other unusable jump.
        QCOMPARE(x.dMut, 0.0);
    }

    void shiftMovesEverything()
    {
        Spectrum s = kEdge();
        // The same values written at energies 5 eV lower, which is what a shift of +5 should
        // amount to.
        Spectrum moved;
        for (const SpectrumPoint& p : s.points)
            moved.addPoint(p.x - 5, p.y);
        const XafsSpectrum unshifted(s, "u", true, 0);
        const XafsSpectrum lower(moved, "m", true, 0);
        s.shiftOn = true;
        s.shift = 5;
        const XafsSpectrum shifted(s, "s", true, 0);
        // The shifted spectrum is normalised exactly as the one measured 5 eV lower.
        QCOMPARE(shifted.E0, lower.E0);
        QCOMPARE(shifted.E0, unshifted.E0 - 5);
        QCOMPARE(shifted.dMut, lower.dMut);
        QVERIFY(sameCurve(shifted.pre, lower.pre));
        QVERIFY(sameCurve(shifted.post, lower.post));
        QVERIFY(sameCurve(shifted.dnpb, lower.dnpb));
        QVERIFY(sameCurve(shifted.norm, lower.norm));
        // The energies of the curves already contain the shift, so their own switch has to stay
        // off.
        QVERIFY(!shifted.dnpb.shiftOn);
        // dE is carried, not applied.
        const XafsSpectrum corrected(kEdge(), "c", true, 7.0);
        QCOMPARE(corrected.E0, unshifted.E0);
        QCOMPARE(corrected.dMut, unshifted.dMut);
        QVERIFY(sameCurve(corrected.dnpb, unshifted.dnpb));
    }

    void findEdge_data()
    {
        QTest::addColumn<QVector<double>>("y");
        QTest::addColumn<double>("rms");
        QTest::addColumn<double>("E0");
        QVector<double> weakFirst(60, 0.0), strongFirst(60, 0.0);
        // With rms 1 every step counts as smooth, so the threshold is (0 + 0.3) / 2 = 0.15 and
        // both bumps cross it.
        for (int i : {10, 11, 30, 31, 32})
            weakFirst[i] = 0.3; // crossings at 9 (score 0.6) and 29 (score 0.9)
        for (int i : {10, 11, 12, 30, 31})
            strongFirst[i] = 0.3; // crossings at 9 (score 0.9) and 29 (score 0.6)
        QTest::newRow("higher score later") << weakFirst << 1.0 << 29.0;
        QTest::newRow("higher score first") << strongFirst << 1.0 << 9.0;
        QVector<double> negative(20, 0.3);
        negative << 0 << 0 << 0 << 0.3 << 0 << 0 << 0.3;
        negative << QVector<double>(20, 0.0);
        // Crossings at 22 (score -1.5) and 25 (-1.2): neither beats 0, the first stands.
        QTest::newRow("all scores negative") << negative << 1.0 << 22.0;
        // With rms 1 the steps of 1.2 and 1.6 are not smooth, but their starting points are
        // skipped only as such: the remaining residuals still span -1 to 2, giving 0.5, which is
        // crossed between points 4 and 5.
        const QVector<double> ramp{-1, -1, -1, 0.2, 0.4, 2, 2, 2};
        QTest::newRow("threshold halfway") << ramp << 1.0 << 4.0;
        // No neighbours closer than the rms: the threshold is (1e300 - 1e300) / 2 = 0.
        QTest::newRow("threshold zero") << ramp << 0.0 << 2.0;
        // A flat curve never crosses its own level, so the energy passed in, 123, comes back.
        QTest::newRow("no crossing") << QVector<double>(10, 1.0) << 1.0 << 123.0;
    }
    void findEdge()
    {
        QFETCH(QVector<double>, y);
        QFETCH(double, rms);
        QFETCH(double, E0);
        XafsSpectrum x;
        for (int i = 0; i < y.size(); ++i)
            x.addPoint(i, y[i]);
        // The energies are the indices, so with flat backgrounds an expected E0 is simply the
        // position in y.
        flatBackgrounds(x, rms);
        QCOMPARE(x.findEdge(123.0), E0);
    }

    // The edge search on whole groups of lanes and groups of eight pairs, with the points
    // left over, agrees with the plain search point by point.
    void findEdgeAsThePlainSearch_data()
    {
        QTest::addColumn<QVector<double>>("y");
        QTest::addColumn<double>("rms");
        QTest::addColumn<double>("E0"); // NaN: whatever the plain search finds
        QTest::addColumn<bool>("wide");
        const double inf = std::numeric_limits<double>::infinity();
        const double special[] = {0.0, -0.0, std::nan(""), inf, -inf};
        // Lengths around 8 and 16 end a group of eight pairs just before, at and just after its
        // limit; the shortest have no complete group or no pair at all.
        for (int n : {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 16, 17, 18, 25}) {
            // Every step smooth, so that the threshold is 0, which only the last pair
            // crosses.
            QVector<double> last(n, -1.0);
            if (n > 0) {
                last[0] = 1;
                last[n - 1] = 1;
            }
            // Steps of either size, zeros of both signs, NaNs and infinities.
            QVector<double> mixed(n);
            unsigned seed = 7u * unsigned(n) + 1;
            for (double& v : mixed) {
                seed = seed * 1103515245u + 12345u;
                const unsigned r = (seed >> 16) % 100;
                // Fifteen values of r in a hundred pick a special number; the others spread from
                // about -1.06 to 1.04 and never give zero.
                v = r < 15 ? special[r % 5] : (r - 57.5) / 40;
            }
            for (bool wide : {false, true}) {
                const char* lanes = wide ? "4 lanes" : "2 lanes";
                // For five points the values are 1, -1, -1, -1, 1: the largest step, 2, is below
                // the rms of 3, the threshold is 0, and the crossing starts at point 3 = n - 2.
                // With fewer than three points nothing crosses and 123 is kept.
                QTest::addRow("%d points, last pair crosses, %s", n, lanes)
                    << last << 3.0 << (n >= 3 ? n - 2.0 : 123.0) << wide;
                QTest::addRow("%d points, mixed, %s", n, lanes)
                    << mixed << 0.6 << std::nan("") << wide;
            }
        }
    }
    void findEdgeAsThePlainSearch()
    {
        QFETCH(QVector<double>, y);
        QFETCH(double, rms);
        QFETCH(double, E0);
        QFETCH(bool, wide);
        const LaneWidth lanes(wide);
        XafsSpectrum x;
        for (int i = 0; i < y.size(); ++i)
            x.addPoint(i, y[i]);
        plain::Result r;
        // The coefficients of a new plain Fit are already 0, so with the model switched to a line
        // these match the backgrounds set by flatBackgrounds().
        for (plain::Fit* f : {&r.pre, &r.post}) {
            f->vic = false;
            f->rms = rms;
        }
        flatBackgrounds(x, rms);
        const double found = x.findEdge(123.0);
        // same() rather than QCOMPARE, because the two searches have to choose the same point
        // exactly.
        QVERIFY(same(found, plain::findEdge(r, x.points, 123.0)));
        if (!std::isnan(E0))
            QCOMPARE(found, E0);
    }

    // The background with the smaller rms is the reference; on equal rms the post-edge.
    void findEdgeUsesTheBetterBackground_data()
    {
        QTest::addColumn<double>("preRms");
        QTest::addColumn<double>("postRms");
        QTest::addColumn<double>("E0");
        // In all three rows the background that is chosen has rms 0, so no step counts as smooth
        // and the threshold stays 0. What differs is the reference: the residuals are 1 and 6
        // against pre, -1 and 4 against post.
        QTest::newRow("equal: post") << 0.0 << 0.0 << 3.0;
        QTest::newRow("post worse: pre") << 0.0 << 1e-9 << 99.0;
        QTest::newRow("pre worse: post") << 1e-9 << 0.0 << 3.0;
    }
    void findEdgeUsesTheBetterBackground()
    {
        QFETCH(double, preRms);
        QFETCH(double, postRms);
        // 99 is also the value passed in, so it stands for finding no crossing.
        QFETCH(double, E0);
        XafsSpectrum x;
        for (double y : {0.0, 0.0, 0.0, 0.0, 5.0, 5.0, 5.0})
            x.addPoint(x.count(), y);
        flatBackgrounds(x, 0);
        // Against pre every residual is above the threshold 0; against post they
        // cross it between points 3 and 4.
        x.pre.a = -1;
        x.post.a = 1;
        x.pre.rms = preRms;
        x.post.rms = postRms;
        QCOMPARE(x.findEdge(99.0), E0);
    }

    void doubleNormalizedPreBase()
    {
        XafsSpectrum x(kEdge(), "d", true, 0);
        // A curve of two points replaces the computed one, so that the interpolated values can be
        // worked out: 0.1 per eV from 100 on.
        x.dnpb.clear();
        x.dnpb.addPoint(100, 0);
        x.dnpb.addPoint(110, 1);
        QCOMPARE(x.doubleNormalizedPreBase(105), 0.5);
        x.shiftOn = true;
        x.shift = 2;
        QCOMPARE(x.doubleNormalizedPreBase(105), 0.7); // read at E + shift
        // The message is part of what is tested: if it does not appear, the test fails.
        QTest::ignoreMessage(QtDebugMsg, "nan EeV in XafsSpectrum::doubleNormalizedPreBase");
        QVERIFY(std::isnan(x.doubleNormalizedPreBase(std::nan(""))));
    }

    void copiesEveryField()
    {
        XafsSpectrum a(kEdge(), "orig", false, 3);
        // Changed from the defaults, so that a copy that leaves a field out cannot pass by
        // accident.
        a.fileType = 0;
        a.preStart = -500;
        XafsSpectrum b(a);
        XafsSpectrum c;
        // Assigning to an existing spectrum goes another way than constructing a copy, so both are
        // checked.
        c = a;
        for (const XafsSpectrum* x : {&b, &c}) {
            QCOMPARE(x->name, a.name);
            QCOMPARE(x->fileType, 0);
            QCOMPARE(x->preStart, -500.0);
            QCOMPARE(x->E0, a.E0);
            QCOMPARE(x->dMut, a.dMut);
            QCOMPARE(x->dE, 3.0);
            QCOMPARE(x->post.a, a.post.a);
            QVERIFY(sameCurve(x->dnpb, a.dnpb));
            QVERIFY(sameCurve(x->pre, a.pre));
        }
        // The write has to give b its own points first; without that, a would change with it.
        b.dnpb.points[0].y = 42; // own storage
        QVERIFY(a.dnpb.points[0].y != 42);
    }

    void copiesShareEveryCurveUntilWritten_data()
    {
        QTest::addColumn<int>("curve"); // -1: the measured points changed and normalised again
        QTest::addColumn<bool>("writeCopy");
        // Either side may be the one that writes: sharing must protect the copy from the original
        // as well as the other way round.
        for (bool writeCopy : {false, true}) {
            const char* writer = writeCopy ? "copy" : "original";
            for (int k = 0; k < kCurves; ++k)
                QTest::addRow("%s writes %s", writer, kCurveNames[k]) << k << writeCopy;
            QTest::addRow("%s normalised again", writer) << -1 << writeCopy;
        }
    }

    void copiesShareEveryCurveUntilWritten()
    {
        QFETCH(int, curve);
        QFETCH(bool, writeCopy);
        XafsSpectrum original(kEdge(), "k", true, 0);
        XafsSpectrum copy = original;
        // Reading, even through a spectrum that may be written, copies nothing.
        QCOMPARE(copy.findEdge(copy.E0), original.findEdge(original.E0));
        // Both edge searches above have read all they need, so any storage separated by now was
        // separated by a mere read.
        for (int k = 0; k < kCurves; ++k) {
            QVERIFY2(curveOf(copy, k).points.sharesWith(curveOf(original, k).points),
                     kCurveNames[k]);
        }
        XafsSpectrum& writer = writeCopy ? copy : original;
        const XafsSpectrum& reader = writeCopy ? original : copy;
        // Taken before the write and kept in separate storage, since comparing with the reader's
        // own state afterwards would prove nothing.
        const Snapshot before = snapshot(reader);
        // The same change on a spectrum that never shared anything.
        XafsSpectrum alone(kEdge(), "k", true, 0);
        // The spectrum that shares nothing gets the same change, which gives the values the writer
        // must end up with.
        for (XafsSpectrum* x : {&writer, &alone}) {
            if (curve >= 0) {
                curveOf(*x, curve).points[3].y += 1;
            } else {
                // One call to data() separates the points once for the whole loop; the raw pointer
                // must not be used after the points are shared again.
                SpectrumPoint* p = x->points.data();
                for (int i = 0; i < x->count(); ++i)
                    p[i].y *= 1.5;
                // Normalising rewrites all six curves, so here nothing may remain shared.
                x->analyze(false);
            }
        }
        QVERIFY(sameBits(reader, before));
        QVERIFY(sameBits(writer, snapshot(alone)));
        QVERIFY(!sameBits(writer, before));
        for (int k = 0; k < kCurves; ++k) {
            // Only the curve that was written may have left the common storage; the others must
            // still share it, or copies would cost more than they should.
            const bool written = curve < 0 || k == curve;
            QVERIFY2(curveOf(writer, k).points.sharesWith(curveOf(reader, k).points) != written,
                     kCurveNames[k]);
        }
    }

    void aCopyOnAnotherThreadStaysWhileTheSenderRewrites()
    {
        // A queued signal has to copy its argument, which Qt can do only for a registered type.
        registerXafsSpectrumTypes();
        XafsSpectrum original(kEdge(), "sent", true, 0);
        Reader reader;
        reader.expected = snapshot(original);
        QThread thread;
        // From here on read() runs in the other thread, because the connection below is queued.
        reader.moveToThread(&thread);
        thread.start();
        Carrier carrier;
        connect(&carrier, &Carrier::bySpectrum, &reader, &Reader::read, Qt::QueuedConnection);
        // Copies the spectrum into the event while still on this thread, so the original may be
        // changed from now on.
        emit carrier.bySpectrum(original);
        // Waits until the reader is at work; otherwise the rewriting could be over before the
        // first comparison.
        reader.started.acquire();
        // The reader holds the very storage the sender is about to rewrite.
        QCOMPARE(reader.seen, std::as_const(original.dnpb.points).constData());
        for (int round = 0; round < 50; ++round) {
            // The writable access has to separate the original from the reader's copy before the
            // first value is changed.
            SpectrumPoint* p = original.points.data();
            for (int i = 0; i < original.count(); ++i)
                p[i].y += 1e-3 * (i % 7);
            // Alternates between the two models, so the background curves differ from round to
            // round as well.
            original.analyze(round % 2 == 1);
            original.dnpb.points[0].y = round;
        }
        // Set after the last write. The reader then makes one more full comparison and releases
        // finished.
        reader.writerDone = true;
        reader.finished.acquire();
        thread.quit();
        QVERIFY(thread.wait());
        // The counters are plain integers; reading them is sound because the thread has ended.
        QCOMPARE(reader.mismatches, 0);
        QVERIFY(reader.rounds > 0);
        QVERIFY(!sameBits(original, reader.expected));
    }

    void readers_data()
    {
        QTest::addColumn<bool>("scan");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QVector<double>>("energies");
        QTest::addColumn<QVector<double>>("values");
        const QByteArray head = "9809     KEK-PF   BL-9C\nFeO\n";
        const QByteArray offset = "  Offset   0.0  0.0  0.0  0.0\n";
        // Intensities 100 and 10 give ln(100 / 10) = ln 10, the value expected in most rows below.
        const QByteArray l14 = dataLine(14, 100, 10);
        const double ln10 = std::log(10.0);
        const QVector<double> none;
        // No D= in the header, so the reader falls back on 3.13553, the default of energyOf().
        QTest::newRow("9809 default spacing")
            << true << head + offset + l14 << QVector<double>{energyOf(14)}
            << QVector<double>{ln10};
        // The Offset line still belongs to the header: its D= replaces the earlier one.
        QTest::newRow("9809 last D= wins")
            << true << "9809\nMono : D= 3.13551 A\n  Offset D= 1.63747\n" + l14
            << QVector<double>{energyOf(14, 1.63747)} << QVector<double>{ln10};
        // D= counts only as a word by itself with the number after a blank.
        QTest::newRow("9809 joined D= is no spacing")
            << true << "9809\nMono : D=1.63747\n" + offset + l14
            << QVector<double>{energyOf(14)} << QVector<double>{ln10};
        QTest::newRow("9809 D= 0 ignored")
            << true << "9809\nMono : D= 1.63747\nX D= 0\n" + offset + l14
            << QVector<double>{energyOf(14, 1.63747)} << QVector<double>{ln10};
        QTest::newRow("9809 D= not a number ignored")
            << true << "9809\nMono : D= abc D=\n" + offset + l14
            << QVector<double>{energyOf(14)} << QVector<double>{ln10};
        // A table row in the header looks like data but comes before the Offset line, where no
        // line is taken as data.
        QTest::newRow("9809 header rows are no data")
            << true << "9809\n   1   6900.0   7080.0   10.0   1.00   18\n" + offset + l14
            << QVector<double>{energyOf(14)} << QVector<double>{ln10};
        // 0 / 10 and 100 / -10 have no usable logarithm and give 1.0, while -100 / -10 is the
        // positive ratio 10 and gives ln 10.
        QTest::newRow("9809 intensities")
            << true
            << head + offset + dataLine(16, 0, 10) + dataLine(15, 100, -10)
                   + dataLine(14, -100, -10)
            << QVector<double>{energyOf(16), energyOf(15), energyOf(14)}
            << QVector<double>{1.0, 1.0, ln10};
        // Four fields are too few and the line is dropped; a sixth field is ignored.
        QTest::newRow("9809 field counts")
            << true << head + offset + "  14.0 14.0 1.0 100\n  13.0 13.0 1.0 100 10 999\n"
            << QVector<double>{energyOf(13)} << QVector<double>{ln10};
        // Only fields 1, 3 and 4 are read.
        QTest::newRow("9809 non-numeric fields")
            << true << head + offset + "  a 14.0 b 100 10\n  14.0 x 1 100 10\n"
            << QVector<double>{energyOf(14)} << QVector<double>{ln10};
        // Angle 0 would divide by zero and a negative angle would give a negative energy, so both
        // lines are left out.
        QTest::newRow("9809 unusable angles")
            << true << head + offset + dataLine(0, 100, 10) + dataLine(-5, 100, 10) + l14
            << QVector<double>{energyOf(14)} << QVector<double>{ln10};
        // Rising angles mean falling energies, so the points must come out in the opposite order,
        // each with its own value.
        QTest::newRow("9809 rising angles")
            << true << head + offset + dataLine(13, 100, 10) + l14 + dataLine(15, 100, 1)
            << QVector<double>{energyOf(15), energyOf(14), energyOf(13)}
            << QVector<double>{std::log(100.0), ln10, ln10};
        QTest::newRow("9809 closing 0x1A line")
            << true << head + offset + l14 + "\x1a" << QVector<double>{energyOf(14)}
            << QVector<double>{ln10};
        QByteArray crlf = head + offset + l14;
        crlf.replace("\n", "\r\n");
        QTest::newRow("9809 CR LF") << true << crlf << QVector<double>{energyOf(14)}
                                   << QVector<double>{ln10};
        QTest::newRow("9809 nothing after Offset") << true << head + offset << none << none;
        // Without the Offset line the data never begin, however valid the line that follows.
        QTest::newRow("9809 no Offset") << true << head + l14 << none << none;
        QTest::newRow("9809 empty") << true << QByteArray() << none << none;

        // The title does not start with a number, #7005 is a comment, extra columns are ignored,
        // and 7020 has no second value.
        QTest::newRow("text comments and title")
            << false << QByteArray("# data\nEnergy mu\n#7005 9\n7000 0.5\n7010 0.6 9 9\n7020\n")
            << QVector<double>{7000, 7010} << QVector<double>{0.5, 0.6};
        QTest::newRow("text unusable energies")
            << false << QByteArray("0 1\n-5 1\ninf 2\nnan 3\n7000 1\n")
            << QVector<double>{7000} << QVector<double>{1};
        // Exponents, a leading plus and a missing digit beside the point are accepted; a decimal
        // comma and a double sign are not, and their lines are dropped.
        QTest::newRow("text number forms")
            << false << QByteArray("7.0e3 +1.5\n7010. -.25\n7020 0,5\n7030 +-1\n")
            << QVector<double>{7000, 7010} << QVector<double>{1.5, -0.25};
        // A falling scan is turned round, so the points rise in energy as they do from the other
        // reader.
        QTest::newRow("text descending")
            << false << QByteArray("7020 3\n7010 2\n7000 1\n")
            << QVector<double>{7000, 7010, 7020} << QVector<double>{1, 2, 3};
        // The literal is split after the byte order mark because \xBF would otherwise take the
        // digits of 7000 into its escape.
        QTest::newRow("text tabs, CR LF, 0x1A")
            << false << QByteArray("\xEF\xBB\xBF" "7000\t0.5\r\n  7010\t\t0.6 \r\n\x1a")
            << QVector<double>{7000, 7010} << QVector<double>{0.5, 0.6};
        QTest::newRow("text only comments")
            << false << QByteArray("# a\n#b c\n\n") << none << none;
    }
    void readers()
    {
        QFETCH(bool, scan);
        QFETCH(QByteArray, file);
        QFETCH(QVector<double>, energies);
        QFETCH(QVector<double>, values);
        XafsSpectrum x;
        x.addPoint(1, 2); // what was there before
        x.E0 = 77;
        const bool ok = scan ? x.read9809(file) : x.readText(file);
        // A file without a single usable point counts as a failed load.
        QCOMPARE(ok, !energies.isEmpty());
        if (!ok) { // a failed load keeps the spectrum
            QCOMPARE(x.count(), 1);
            QCOMPARE(x.points[0].x, 1.0);
            QCOMPARE(x.max.y, 2.0);
            return;
        }
        QCOMPARE(x.count(), energies.size());
        for (int i = 0; i < x.count(); ++i) {
            // The tolerance grows with the energy, about 7e-6 eV at 7000; the full 17 digits are
            // printed because a short form could hide the difference.
            QVERIFY2(std::fabs(x.points[i].x - energies[i]) < 1e-9 * energies[i],
                     qPrintable(QString::number(x.points[i].x, 'g', 17)));
            QVERIFY(std::fabs(x.points[i].y - values[i]) < 1e-9);
        }
        // The range has to be updated with the points, and its ends are the first and last ones
        // because the energies rise.
        QCOMPARE(x.min.x, x.points.front().x);
        QCOMPARE(x.max.x, x.points.back().x);
        QCOMPARE(x.E0, 77.0); // the readers do not normalise
    }

    void is9809_data()
    {
        QTest::addColumn<QString>("firstLine");
        QTest::addColumn<bool>("scan");
        QTest::newRow("plain") << "9809     KEK-PF" << true;
        QTest::newRow("leading blanks") << "   \t9809  x" << true;
        // Only the first four characters after leading blanks are examined, so longer numbers
        // pass.
        QTest::newRow("more digits") << "98091234" << true;
        QTest::newRow("short") << "980" << false;
        QTest::newRow("inner") << "x9809" << false;
        QTest::newRow("empty") << "" << false;
    }
    void is9809()
    {
        QFETCH(QString, firstLine);
        QFETCH(bool, scan);
        // The second line is a valid mark of its own. If the check read on from the current
        // position, the rows that expect false would find it.
        QString text = firstLine + "\n9809\n";
        QTextStream in(&text);
        in.readLine(); // the test starts from the beginning wherever the stream stands
        QCOMPARE(XafsSpectrum::is9809(in), scan);
    }

    void loadChoosesByContent()
    {
        QTemporaryDir dir;
        // The names contradict the contents on purpose: the scan is called .txt and the text file
        // .9809.
        const QString scan = writeFile(dir, "scan.txt", feScan9809());
        const QString text = writeFile(dir, "scan.9809", "7000 1\n7010 2\n");
        QVERIFY(!scan.isEmpty() && !text.isEmpty());
        QVERIFY(!XafsSpectrum::isTextFile(scan));
        QVERIFY(XafsSpectrum::isTextFile(text));
        // A file that cannot be opened is taken for text.
        QVERIFY(XafsSpectrum::isTextFile(dir.filePath("missing")));

        XafsSpectrum x;
        QVERIFY(x.load(scan));
        QCOMPARE(x.fileType, 0);
        // One point for each angle line written by feScan9809(); the closing 0x1A line adds none.
        QCOMPARE(x.count(), 139);
        QCOMPARE(x.dnpb.count(), 0); // not normalised by the load
        QVERIFY(x.load(text));
        QCOMPARE(x.fileType, 1);
        QCOMPARE(x.count(), 2);

        // A failed load keeps the spectrum and its kind.
        const QString broken = writeFile(dir, "broken", "9809\nno offset line\n");
        // Begins like a scan, so the scan reader is chosen and fails; fileType must not have been
        // changed by then.
        QVERIFY(!x.load(broken));
        QVERIFY(!x.load(dir.filePath("missing")));
        QCOMPARE(x.fileType, 1);
        QCOMPARE(x.count(), 2);
        // The same again from the other side: a scan is held and a text file fails.
        QVERIFY(x.load(scan));
        QVERIFY(!x.load(writeFile(dir, "comments", "# only\n")));
        QCOMPARE(x.fileType, 0);
        QCOMPARE(x.count(), 139);
    }

    void scanNormalises()
    {
        QTemporaryDir dir;
        XafsSpectrum x;
        QVERIFY(x.read9809File(writeFile(dir, "fe.dat", feScan9809())));
        QCOMPARE(x.points.front().x, x.min.x);
        // The angles in the file are rounded, so the first and last energies are not exact.
        QVERIFY(std::fabs(x.points.front().x - 6900) < 0.1);
        QVERIFY(std::fabs(x.points.back().x - 8000) < 0.1);
        x.analyze(true);
        QVERIFY2(x.E0 > 7105 && x.E0 < 7120, qPrintable(QString::number(x.E0)));
        QVERIFY2(std::fabs(x.dMut - 1) < 0.1, qPrintable(QString::number(x.dMut)));
    }

    // The measured FeO spectrum reads whole and normalises to the Fe K edge.
    void measuredFeO_data()
    {
        QTest::addColumn<bool>("victoreen");
        QTest::newRow("victoreen") << true;
        QTest::newRow("line") << false;
    }
    void measuredFeO()
    {
        QFETCH(bool, victoreen);
        XafsSpectrum x;
        // KV_FIXTURES is a string literal supplied by the build and is joined to the path at
        // compile time.
        QVERIFY(x.load(KV_FIXTURES "/spectra/FeO-two-column.dat"));
        QCOMPARE(x.fileType, 1);
        QCOMPARE(x.count(), 412);
        QVERIFY(std::fabs(x.points.front().x - 6911.7671) < 1e-9);
        QVERIFY(std::fabs(x.points.back().y - 1.0181604) < 1e-9);
        x.analyze(victoreen);
        QVERIFY2(x.E0 > 7100 && x.E0 < 7135, qPrintable(QString::number(x.E0)));
        QVERIFY2(x.dMut > 0.5 && x.dMut < 1.2, qPrintable(QString::number(x.dMut)));
        // Wider limits than for the synthetic edge, since real data do not follow the background
        // models exactly.
        QVERIFY(std::fabs(x.dnpb.valueAt(7000)) < 0.05);
        QVERIFY(std::fabs(x.dnpb.valueAt(7900) - 1) < 0.1);
    }

    void save_data()
    {
        QTest::addColumn<bool>("shiftOn");
        QTest::addColumn<bool>("correctE");
        QTest::addColumn<double>("energyOffset");
        // The written energy is the measured one less the shift of 5 if it is on and less dE = 2
        // if correction is asked for; both together give -7.
        QTest::newRow("as measured") << false << false << 0.0;
        QTest::newRow("corrected") << false << true << -2.0;
        QTest::newRow("shifted") << true << false << -5.0;
        QTest::newRow("shifted, corrected") << true << true << -7.0;
    }
    void save()
    {
        QFETCH(bool, shiftOn);
        QFETCH(bool, correctE);
        QFETCH(double, energyOffset);
        XafsSpectrum x(kEdge(), "k", false, 2.0);
        // The shift is set after the constructor has normalised, so E0 and the curves stay as they
        // were and only the energy column moves.
        x.shiftOn = shiftOn;
        x.shift = 5;
        x.dnpb.points.pop_back(); // a curve without the last point writes 0 there
        QTemporaryDir dir;
        const QString path = dir.filePath("out.dat");
        // A longer or older file of the same name must be replaced, not added to.
        QVERIFY(writeFile(dir, "out.dat", "old content that must go\n") == path);
        QVERIFY(x.save(path, correctE));

        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly | QIODevice::Text));
        const QStringList lines = QString::fromLatin1(f.readAll()).split('\n');
        // Seven header lines, one line for each point, and the empty piece that split() leaves
        // after the final newline.
        QCOMPARE(lines.size(), 7 + x.count() + 1);
        QCOMPARE(lines.last(), QString());
        QCOMPARE(lines[0], QString("###Kelvadrome::XafsSpectrum"));
        QCOMPARE(lines[1], "# midx    : " + QString::number(x.E0, 'g', 6));
        QCOMPARE(lines[2], "# dMut    : " + QString::number(x.dMut, 'g', 6));
        auto coefficients = [](const VictoreenFit& v) {
            return QStringList{QString::number(v.a, 'g', 6), QString::number(v.b, 'g', 6),
                               QString::number(v.c3, 'g', 6), QString::number(v.c4, 'g', 6)}
                .join(' ');
        };
        QCOMPARE(lines[3], "# pre   vic : " + coefficients(x.pre));
        QCOMPARE(lines[4], "# poste vic : " + coefficients(x.post));
        QVERIFY(lines[4].endsWith(" 0 0")); // straight lines: no Victoreen terms
        QCOMPARE(lines[5], QString("#"));
        QCOMPARE(lines[6], QString("# x  double-normalized-pre-base y pre post"));
        // A sample of every 57th line is enough; the last point is left out because its normalised
        // value was removed above.
        for (int i = 0; i < x.count() - 1; i += 57) {
            const QStringList cols = lines[7 + i].split('\t');
            QCOMPARE(cols.size(), 5);
            // Numbers are written with six significant digits, so the expected text has to be
            // formatted in the same way.
            QCOMPARE(cols[0], QString::number(x.points[i].x + energyOffset, 'g', 6));
            QCOMPARE(cols[1], QString::number(x.dnpb.points[i].y, 'g', 6));
            QCOMPARE(cols[2], QString::number(x.points[i].y, 'g', 6));
            QCOMPARE(cols[3], QString::number(x.pre.points[i].y, 'g', 6));
            QCOMPARE(cols[4], QString::number(x.post.points[i].y, 'g', 6));
        }
        QCOMPARE(lines[7 + x.count() - 1].split('\t')[1], QString("0"));
    }

    // A directory that does not exist makes the save fail, and neither the file nor the path to it
    // may be created.
    void saveFailsWhole()
    {
        XafsSpectrum x(kEdge(), "k", true, 0);
        QTemporaryDir dir;
        QVERIFY(!x.save(dir.filePath("no/such/dir/out.dat"), false));
        QVERIFY(!QFile::exists(dir.filePath("no/such/dir/out.dat")));
    }

    void travelsInQueuedSignals()
    {
        registerXafsSpectrumTypes();
        // Registering again must do no harm, as several parts of a program may ask for it.
        registerXafsSpectrumTypes();
        QVERIFY(QMetaType::type("XafsSpectrum") != QMetaType::UnknownType);
        QVERIFY(QMetaType::type("XafsSpectrum*") != QMetaType::UnknownType);

        Carrier sender;
        XafsSpectrum received;
        XafsSpectrum* receivedPtr = nullptr;
        // Passing this as context lets the connection be queued to this thread, so the lambda runs
        // only when events are processed.
        connect(&sender, &Carrier::bySpectrum, this,
                [&](const XafsSpectrum& s) { received = s; }, Qt::QueuedConnection);
        connect(&sender, &Carrier::byPointer, this, [&](XafsSpectrum* p) { receivedPtr = p; },
                Qt::QueuedConnection);
        XafsSpectrum original(kEdge(), "sent", true, 1);
        emit sender.bySpectrum(original);
        emit sender.byPointer(&original);
        original.name = "changed after sending"; // the signal carries its own copy
        // Still the default name: nothing has been delivered before processEvents().
        QCOMPARE(received.name, QString("No Name"));
        QCoreApplication::processEvents();
        QCOMPARE(received.name, QString("sent"));
        QCOMPARE(received.E0, original.E0);
        QVERIFY(sameCurve(received.dnpb, original.dnpb));
        // The pointer form copies no spectrum, so the object has to outlive the delivery.
        QCOMPARE(receivedPtr, &original);
    }
};

// No display is needed for these tests; queued signals are served by the QCoreApplication that
// this creates.
QTEST_GUILESS_MAIN(TestXafsSpectrum)
#include "tst_XafsSpectrum.moc"

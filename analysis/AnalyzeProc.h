#pragma once
// The analysis worker: fits one absorption spectrum per request against reference
// spectra (LCF, MLCF) or measures its edge jumps at expected element edges. It lives
// on a thread of its own and is reached only through queued signals; every request
// carries copies of what it needs and every answer travels back by value.

#include "analysis/ElemCtrlCond.h"
#include "analysis/ElemsBGValues.h"
#include "analysis/ElemsResult.h"
#include "core/XafsSpectrum.h"

#include <QMetaType>
#include <QObject>
#include <QVector>

#include <atomic>
#include <vector>

// One reference row as handed to the worker with a request.
struct LCFRefInput {
    // The row takes part: its Use box is checked and a file has been chosen. The
    // worker also needs at least two points in the spectrum (a file that failed to
    // load leaves the row without points).
    bool used = false;
    // A copy of the row's reference spectrum with its shift, fits and curves.
    XafsSpectrum spectrum;
};

// The outcome of one LCF or MLCF request.
struct LCFFitResult {
    bool isMLCF = false;
    // The worker's continuous-run flag when the fit finished: results of a 2-D run
    // go into the maps, not onto the reference rows.
    bool continuous = false;
    QVector<int> refIndex;       // row index of each reference in use, ascending
    QVector<double> coefs;       // LCF: coefficient; MLCF: share of the total
    QVector<double> coefsXJump;  // LCF: coefficient x edge jump; MLCF: clamped raw coefficient
    XafsSpectrum fitted;         // "anal-LCF" / "anal-MLCF", normalised unless pending
    double z = 0.0;              // the residual
    quint64 requestId = 0;       // echoes the request's identifier
    // During a 2-D run nobody looks at a block's fitted curve until the run ends, so the
    // worker sends it as its points alone (the residual reads only those) and leaves its
    // normalisation to whoever keeps the record: normaliseFitted() gives the curve a
    // single request is answered with, to the bit.
    bool fittedPending = false;
    void normaliseFitted();
};

Q_DECLARE_METATYPE(LCFRefInput)
Q_DECLARE_METATYPE(LCFFitResult)

// Registers every type that travels between the Analyzer, its worker and the main
// window in queued signals. Called by the Analyzer and by the main window before they
// connect; calling it again does no harm.
void registerAnalysisTypes();

class AnalyzeProc : public QObject {
    Q_OBJECT
public:
    explicit AnalyzeProc(QObject* parent = nullptr);

    // A 2-D run is in progress. The only field another thread writes.
    std::atomic<bool> contAccess{false};

    // Results of the last request, written and read on the worker thread only; the
    // receivers get the same values in the result records.
    double z = 0.0;
    QVector<double> coefs;
    QVector<double> coefsXJump;
    QVector<double> dmut0, dmutN, mutPlus, mutMinus, dE, roi, nroi;

signals:
    void finished(const LCFFitResult& r);
    void finishedAElems(const ElemsResult& res);
    void newZ(double z);

public slots:
    void setContAccess(bool f);
    void analyzeSpectrum0(const XafsSpectrum& s, const QVector<LCFRefInput>& refs, bool isMLCF,
                          double sE0, double eE0, quint64 requestId);
    void analyzeSpectrumByLCF(const XafsSpectrum& s, const QVector<LCFRefInput>& refs,
                              double sE0, double eE0, quint64 requestId);
    void analyzeSpectrumByMLCF(const XafsSpectrum& s, const QVector<LCFRefInput>& refs,
                               double sE0, double eE0, quint64 requestId);
    void analyzeSpectrumElems0(const XafsSpectrum& s, const QVector<ElemCtrlCond>& conds,
                               int mainT, const ElemsBGValues& bg, quint64 requestId);

private:
    void fit(const XafsSpectrum& s, const QVector<LCFRefInput>& refs, bool isMLCF, double sE0,
             double eE0, quint64 requestId);
    void answer(LCFFitResult& r);

    // Storage reused from request to request, so that a 2-D run does not allocate
    // per block: the references in use (spectrum, shift, row), the sample points in the
    // fit or curve window (energy, which window), the fit's targets, the energies of the
    // fitted curve, the sample's dnpb at them and values read along it, reference values
    // of every point in either window, queries, the coefficients, and the normal
    // equations with their solution (matrices as row tables into `cells`).
    struct Scratch {
        std::vector<const XafsSpectrum*> refs;
        std::vector<double> sigma;
        std::vector<int> refRows;
        std::vector<double> pointE;
        std::vector<char> inWindow;
        std::vector<double> fitT, curveE, curveT, curveV, values, query, coefs, coefsXJump,
            fittedY, terms;
        std::vector<double> cells;
        std::vector<double*> rows;
        std::vector<int> perm;
    };
    Scratch scratch_;

    // The storage of the last two answers' lists and fitted points. A point-by-point
    // run keeps one answer at a time, so by the time the next request comes the answer
    // before the last has been let go everywhere and its storage takes the new values
    // instead of fresh storage; storage still held elsewhere is never written.
    struct Kept {
        QVector<int> refIndex;
        QVector<double> coefs, coefsXJump;
        SpectrumPoints fitted;
    };
    Kept kept_[2];
    int keptTurn_ = 0;

public:
    // A reference curve as the last fit read it.
    struct CurveKey {
        bool shiftOn = false;
        double shift = 0.0;
        SpectrumPoints points; // shares the curve's storage while neither is rewritten
    };

private:
    // What the last fit read from the references at the sample's energies (the basis
    // columns, the values along the fitted curve, the fit's matrix), with everything it
    // was read from: the reference curves and shifts, the points' energies and windows.
    struct RefCache {
        bool valid = false;
        bool isMLCF = false;
        std::vector<double> sigmas, energies;
        std::vector<char> windows;
        struct Ref {
            CurveKey dnpb, dnPostBase;
        };
        std::vector<Ref> refs;
        std::vector<double> basis, curveV, matrix;
        bool matches(const std::vector<const XafsSpectrum*>& R, const std::vector<double>& sigma,
                     bool mlcf, const std::vector<double>& pointE,
                     const std::vector<char>& inWindow, int nPoints) const;
        void store(const std::vector<const XafsSpectrum*>& R, const std::vector<double>& sigma,
                   bool mlcf, const std::vector<double>& pointE,
                   const std::vector<char>& inWindow, int nPoints);
    };
    RefCache cache_;
};

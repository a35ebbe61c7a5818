#pragma once
// The point-by-point LCF and element analyses over an area of the image. Block by
// block, the block's absorption spectrum goes to the Analyzer, whose worker fits it on
// its own thread; the answer is written into one map per quantity and the next block is
// sent. One request is in flight at a time and the walk is paced by the worker's
// answers, so the GUI thread never waits. While the worker fits a block, the spectrum of
// the next one is already built, so the two threads overlap.
//
// A run takes only the answer to its own request (the identifier the worker echoes):
// answers to requests sent before it started, and the answer in flight when it was
// stopped, are dropped. Blocks whose centre lies outside the image have no spectrum and
// are skipped. A second start request of either kind stops the run in progress.

#include "core/AnalyzeCond.h"
#include "core/XafsSpectrum.h"

#include <QObject>
#include <QString>
#include <QVector>

#include <functional>
#include <vector>

class Analyzed2DRes;
class Analyzer;

class AreaRuns : public QObject {
    Q_OBJECT
public:
    enum class Kind { LCF, Elems };
    // Who asked for a run. A batch line that started a run waits for its end and is
    // answered then, also when the run is stopped or broken off before the end; a run
    // started from the window answers no batch line (a line may be waiting for
    // something else meanwhile).
    enum class Origin { Window, Batch };

    // What a run keeps in the main window: its flag (while it is set the main window
    // sends no mouse spectra to the Analyzer) and the area and maps of each kind of run.
    // The maps belong to the Analyzer and its rows.
    struct State {
        bool& analyzing2D;
        AnalyzeCond& lcfCond;
        AnalyzeCond& elemCond;
        QVector<Analyzed2DRes*>& lcfMaps;
        QVector<Analyzed2DRes*>& elemMaps;
    };
    // The main window's side: the area of a new run (false without I1 images), and the
    // normalised spectra of n blocks of half widths (xw, yw) centred at (xs[j], ys[j])
    // into out[j], each the same as one block alone would give; it may use every core
    // before it returns.
    struct Source {
        std::function<bool(AnalyzeCond&)> area;
        std::function<void(int n, const int* xs, const int* ys, int xw, int yw,
                           XafsSpectrum* out)>
            spectra;
        // How many blocks to build at a time: enough to keep every core busy, few enough
        // that a block's spectrum is still in the cache when the worker reads it.
        std::function<int()> batch;
    };

    AreaRuns(Analyzer& analyzer, State state, Source source, QObject* parent = nullptr);

    // Start a run of that kind over the area the source gives; true when one started.
    // A run in progress (of either kind) is stopped instead. Without I1 images nothing
    // happens; with the Analyzer in another mode the run is refused with a message.
    bool startLCF(Origin origin = Origin::Window);
    bool startElems(Origin origin = Origin::Window);
    // Stop the run in progress: the maps keep what was recorded, nothing is rendered.
    void stopLCF();
    void stopElems();

    bool running() const { return st.analyzing2D; }
    Kind kind() const { return kind_; }
    // The run in progress was started by a batch line, which waits for its end.
    bool batchWaiting() const { return running() && origin_ == Origin::Batch; }

signals:
    // The image view is to show map over the image (null: none); no repaint of its own.
    void overlayChanged(Analyzed2DRes* map);
    void repaintView();
    // The batch line that started the run may go on.
    void answerBatch();
    // Why a run did not start or was broken off, for the user.
    void message(const QString& text);

public slots:
    // The Analyzer's completion signals: Analyzer::finished, analyzeElemsFinished.
    void lcfAnswered();
    void elemsAnswered();
    // Write the Analyzer's last result into the maps over the current block.
    void recordLCF();
    void recordElems();
    // Render every map of the last run of that kind and show the selected one.
    void renderLCF();
    void renderElems();

private:
    bool start(Kind k, Origin origin);
    void resetLCFMaps();
    void resetElemMaps();
    static void showValues(Analyzed2DRes& m);
    // The Analyzer is in the mode whose requests this kind of run needs.
    bool inMode(Kind k) const;
    QString modeName(Kind k) const;
    void setFlags(bool on);
    void setProgress(double perCent);
    AnalyzeCond& cond() { return kind_ == Kind::LCF ? st.lcfCond : st.elemCond; }
    // Moves walk to its next block whose centre lies inside the image; false at the
    // end. *newRow tells whether the move started a new row of blocks.
    static bool advance(AnalyzeCond& walk, bool* newRow);
    static bool inside(const AnalyzeCond& walk);
    // Sends the current block; when no block is ready, builds the next ones meanwhile.
    void sendCurrent();
    // Builds the spectra of the next blocks of the walk, up to the source's batch of them.
    void prepareNext();
    void answered(quint64 answerId, quint64 awaitedByAnalyzer);
    // Normal end, or an end before it (stop, broken off).
    void finish();
    void stop(bool log);
    void releaseReady();
    void breakOff(const QString& why);

    Analyzer& an;
    State st;
    Source src;
    Kind kind_ = Kind::LCF;
    Origin origin_ = Origin::Window;
    quint64 awaited_ = 0; // identifier of the request in flight
    // The blocks after the current one, in walk order, with their spectra: built many
    // at a time while the worker fits the current one. ahead_ is the walk position of the
    // last one built; walkDone_ tells that the walk has no further block.
    struct Ready {
        AnalyzeCond at;
        bool newRow = false;
        XafsSpectrum spectrum;
    };
    std::vector<Ready> ready_;
    size_t readyHead_ = 0;
    AnalyzeCond ahead_;
    bool walkDone_ = true;
    XafsSpectrum current_;
};

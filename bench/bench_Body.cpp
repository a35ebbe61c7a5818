// Loading 100 uncompressed 16-bit 1024 x 1024 TIFF images into the I1 stack through the
// main window (each image taken with its energy, the window following the newest with
// its spectrum, its image and their repaints as it does during a load, and at the end,
// Show Latest checked), against the loader alone handing the same records to a bare
// receiver, measured in pairs in the same run: as the first load of a fresh process and
// as repeated loads in one process, the first one included. time_ratio is the window's
// time / the loader's time; on one core it counts all the window's work during a load.

#include "app/Body.h"
#include "bench/BenchStack.h"
#include "bench/Compared.h"
#include "core/Globals.h"
#include "core/LoadTiff.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using bench::kImages;
using bench::kStackBytes;
using bench::stackFiles;

double loaderOnce(bench::ThreadedLoader& l)
{
    const double s = bench::secondsOf([&] {
        l.load(stackFiles());
        return l.stack.size() == kImages;
    });
    deleteTiffDataList(l.stack);
    return s;
}

// The main window as a user has it, ready for an I1 selection.
struct Window {
    Body body;
    QEventLoop loop;
    Window()
    {
        body.show();
        body.SelectI1Files->setShowLatest(true);
        body.SelectI1Files->setEngByCalc(true);
        body.SelectI1Files->setEvenInEng(true);
        // The I1 load has ended once the window's own end-of-load work is done.
        QObject::connect(body.loadI1, &LoadTiff::finishLoadFiles, &loop, &QEventLoop::quit,
                         Qt::QueuedConnection);
        // The window is on the screen, laid out and painted, before a user picks files.
        QCoreApplication::processEvents();
        body.repaint();
        QCoreApplication::processEvents();
    }
    // One load of the stack until the last image is painted; the stack is then cleared.
    double loadOnce()
    {
        const double s = bench::secondsOf([&] {
            body.SelectI1Files->onDialogFilesSelected(stackFiles());
            loop.exec();
            QCoreApplication::processEvents(); // the repaint of the last image
            return body.i1Data.size() == kImages;
        });
        body.clearI1Files();
        QCoreApplication::processEvents();
        return s;
    }
};

// Each task finds the stack before its clock starts.
void registerOnceTasks()
{
    bench::onceTasks()["window"] = [] {
        stackFiles();
        Window w;
        return w.loadOnce();
    };
    bench::onceTasks()["loader"] = [] {
        stackFiles();
        bench::ThreadedLoader l;
        return loaderOnce(l);
    };
}

void BodyVsLoader_FirstLoadInFreshProcess(benchmark::State& state)
{
    stackFiles();
    bench::compareInFreshProcesses(state, "window", "loader");
    state.SetBytesProcessed(state.iterations() * kStackBytes);
}
BENCHMARK(BodyVsLoader_FirstLoadInFreshProcess)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(16);

void BodyVsLoader_Repeated(benchmark::State& state)
{
    Window w;
    bench::ThreadedLoader l;
    bench::compareRuns(state, "window", [&] { return w.loadOnce(); }, "loader",
                       [&] { return loaderOnce(l); });
    state.SetBytesProcessed(state.iterations() * kStackBytes);
}
BENCHMARK(BodyVsLoader_Repeated)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20);

// Resident memory of the process, in bytes.
double residentBytes()
{
    QFile f("/proc/self/statm");
    if (!f.open(QIODevice::ReadOnly))
        return NAN;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096.0 : NAN;
}

// What a loaded stack costs above the idle window, as a multiple of its raw pixels
// (200 MiB); run it alone (--benchmark_filter=BodyLoadMemory) so that no memory an
// earlier benchmark freed is reused.
void BodyLoadMemory(benchmark::State& state)
{
    Window w;
    const double idle = residentBytes();
    double over = NAN;
    for (auto _ : state) {
        w.body.SelectI1Files->onDialogFilesSelected(stackFiles());
        w.loop.exec();
        QCoreApplication::processEvents();
        over = (residentBytes() - idle) / double(kStackBytes);
    }
    if (std::isnan(over))
        state.SkipWithError("the resident memory is not readable");
    state.counters["above_idle_x_raw"] = over;
}
BENCHMARK(BodyLoadMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// The real window's whole mouse move over the image with 100 images of 1024 x 1024
// loaded: the move event, the spectrum, profiles and readouts it updates, and the
// repaint of everything it changed. Arguments: the box's half width (10, the window's
// default 21 x 21 box, or 1 for 3 x 3) and the path (0 sweeping one pixel a move along
// a row, 1 jumping to random places). Counters: median and 90th percentile in ms.
void BodyMouseMove(benchmark::State& state)
{
    const int half = int(state.range(0));
    const bool jump = state.range(1) != 0;
    Window w;
    w.body.SelectI1Files->onDialogFilesSelected(stackFiles());
    w.loop.exec();
    QCoreApplication::processEvents();
    if (w.body.i1Data.size() != kImages) {
        state.SkipWithError("the main window dropped images");
        return;
    }
    w.body.HWidth->setText(QString::number(half));
    w.body.VWidth->setText(QString::number(half));
    QWidget* view = w.body.dispA;
    QCoreApplication::processEvents();
    std::vector<double> ms;
    quint32 seed = 12345;
    int x = 10;
    for (auto _ : state) {
        QPoint at;
        if (jump) {
            seed = seed * 1664525u + 1013904223u;
            at = QPoint(int((seed >> 8) % quint32(view->width())), int((seed >> 20) % quint32(view->height())));
        } else {
            x = x + 1 >= view->width() - 10 ? 10 : x + 1;
            at = QPoint(x, view->height() / 2);
        }
        const double s = bench::secondsOf([&] {
            QMouseEvent e(QEvent::MouseMove, QPointF(at), QPointF(view->mapToGlobal(at)),
                          Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(view, &e);
            QCoreApplication::processEvents(); // the repaint of what the move changed
            return true;
        });
        state.SetIterationTime(s);
        ms.push_back(s * 1e3);
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = bench::median(ms);
    state.counters["p90_ms"] = ms.empty() ? 0.0 : ms[size_t(0.9 * double(ms.size() - 1))];
    state.SetLabel(QString("%1 x %1 box, %2").arg(2 * half + 1).arg(jump ? "jumping" : "sweeping").toStdString());
}
BENCHMARK(BodyMouseMove)
    ->ArgNames({"half", "jump"})
    ->Args({10, 0})
    ->Args({10, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(300);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    initGlobals();
    registerOnceTasks();
    const int once = bench::runOnceIfAsked(argc, argv);
    if (once >= 0)
        return once;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

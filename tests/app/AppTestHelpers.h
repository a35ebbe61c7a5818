#pragma once
// Shared by the app tests: loading files into the main window as its pickers do, and
// running the program itself headless on a script.

#include "app/Body.h"
#include "core/TiffWriter.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QtTest>
#include <cmath>
#include <functional>

// The energy as a file name gives it: 8980.5 is "08980_5000".
inline QString energyTag(double e)
{
    const long long t = std::llround(e * 1e4);
    return QString::asprintf("%05lld_%04lld", t / 10000, t % 10000);
}

// A w x h 16-bit image of the stack at energy e, pixel (x, y) being f(e, x, y).
inline bool writeStackImage(const QString& name, int w, int h, double e,
                            quint16 (*f)(double, int, int))
{
    QVector<quint16> px(w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px[y * w + x] = f(e, x, y);
    return TiffWriter().write(name, w, h, px.constData());
}

// A w x h 16-bit image whose pixel (x, y) is f(x, y), rounded; returns its name.
inline QString writeImageOf(const QString& name, int w, int h,
                            const std::function<double(int, int)>& f)
{
    QVector<quint16> px(w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px[y * w + x] = quint16(std::lround(f(x, y)));
    TiffWriter().write(name, w, h, px.constData());
    return name;
}

// Energies by file number, even in energy: file i of the picker's selection gets
// first + i * step eV.
inline void energyByNumber(SelectDataFiles* p, double first, double step)
{
    p->setEngByCalc(true);
    p->setEvenInEng(true);
    p->setEngCalcStart(first);
    p->setEngCalcDelta(step);
}

// Chooses files in a picker as its dialog does and waits until the load has ended.
inline void load(Body& b, SelectDataFiles* p, const QStringList& files)
{
    // Counted on the GUI thread, after the main window's own end-of-load handling.
    int ends = 0;
    LoadTiff* loader = p == b.SelectI1Files ? b.loadI1 : b.loadI0;
    auto c = QObject::connect(loader, &LoadTiff::finishLoadFiles, &b, [&] { ++ends; },
                              Qt::QueuedConnection);
    p->onDialogFilesSelected(files);
    QTRY_COMPARE_WITH_TIMEOUT(ends, 1, 20000);
    QObject::disconnect(c);
}

// Runs program in dir as "-e -b script -x" on the offscreen platform and checks that it
// ended by itself with exit code 0; *err gets what it wrote to stderr. The caller returns
// when QTest::currentTestFailed().
inline void runHeadless(const QString& program, const QString& dir, const QString& script,
                        QString* err)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(program, {"-e", "-b", script, "-x"});
    QVERIFY(p.waitForStarted());
    // Generous: a run that waits for an answer that never comes hangs until here.
    const bool ended = p.waitForFinished(120000);
    if (!ended)
        p.kill();
    *err = QString::fromUtf8(p.readAllStandardError());
    QVERIFY2(ended, qPrintable(*err));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
}

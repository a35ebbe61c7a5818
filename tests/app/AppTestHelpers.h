#pragma once
// Shared by the app tests: loading files into the main window as its pickers do, and
// running the program itself headless on a script.

#include "app/Body.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QtTest>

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

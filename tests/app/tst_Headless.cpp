// The program run headless from the command line: a script given with -b and started
// with -x loads an I1 and an I0 stack written here and ends the program with quit; its
// failed lines show on standard error.

#include "core/TiffWriter.h"
#include "tests/app/AppTestHelpers.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QVector>
#include <QtTest>

class TestHeadless : public QObject {
    Q_OBJECT

    static bool writeImage(const QString& name, quint16 value)
    {
        QVector<quint16> px(8 * 6);
        for (int i = 0; i < px.size(); ++i)
            px[i] = quint16(value + i);
        return TiffWriter().write(name, 8, 6, px.constData());
    }

private slots:
    void scriptRunsToQuit()
    {
        QTemporaryDir dir;
        const QString d = dir.path();
        // I1 images carry their energy in the name; I0 images get theirs by number.
        for (int k = 0; k < 3; ++k) {
            QVERIFY(writeImage(QString("%1/i1_0898%2_5000.tif").arg(d).arg(k), 1000));
            QVERIFY(writeImage(QString("%1/i0_%2.tif").arg(d).arg(k, 3, 10, QChar('0')), 2000));
        }
        QFile script(d + "/run.bat");
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(QString(
            "# load both stacks, then quit\n"
            ":echo begin\n"
            "set_i1_energy_pattern (\\d|)\\d\\d\\d\\d_\\d\\d\\d\\d\n"
            "eng_by_name_i1\n"
            "eng_by_calc_i0 1\n"
            "eng_calc_even_in_eng_i0 1\n"
            "eng_calc_base_i0 8980\n"
            "eng_calc_delta_i0 1\n"
            "load_I0_files_of_pattern NEW %1 i0_*.TIF\n"
            ":echo i0-loaded\n"
            "clear_I1_files\n"
            ":for k $k 0 2\n"
            "  load_I1_files ADD %1/i1_0898$k_5000.tif \\\n"
            "                    %1/missing.tif\n"
            "  :echo i1-$k\n"
            ":next k\n"
            ":rem_start\n"
            ":echo hidden\n"
            ":rem_end\n"
            "no_such_command 1\n"
            "save_image\n"
            ":echo end\n"
            "quit\n"
            ":echo after-quit\n").arg(d).toUtf8());
        script.close();
        QFile config(d + "/config.cfg");
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write(QString("DataRoot %1\nBatchRoot %1\n").arg(d).toUtf8());
        config.close();

        QString err;
        runHeadless(KV_PROGRAM, d, "run.bat", &err);
        if (QTest::currentTestFailed())
            return;

        QStringList markers;
        const QRegularExpression echo("^echo (.*)$", QRegularExpression::MultilineOption);
        for (auto it = echo.globalMatch(err); it.hasNext();)
            markers << it.next().captured(1).trimmed();
        QCOMPARE(markers, QStringList({"begin", "i0-loaded", "i1-0", "i1-1", "i1-2", "end"}));
        QVERIFY2(!err.contains("Can't open config file"), qPrintable(err));
        // Without a window to read the batch log, the failures show on standard error.
        QVERIFY2(err.contains("Err: no_such_command 1\n"), qPrintable(err));
        QVERIFY2(err.contains("Err: save_image: no file name given\n"), qPrintable(err));
    }
};

QTEST_GUILESS_MAIN(TestHeadless)
#include "tst_Headless.moc"

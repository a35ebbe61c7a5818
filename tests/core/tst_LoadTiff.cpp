/*
 * Checks the TIFF loader on a worker thread: which files of a list it reads, on which thread, in
 * what order, and when it counts as busy. A request is queued to the loader's thread by name, a
 * loaded signal brings back an image with its position in the list, and finishLoadFiles ends the
 * request. The receiver owns the image and deletes it. Each test runs a local event loop until the
 * finish signal, since queued signals reach the test thread only through its event loop.
 */
#include "core/LoadTiff.h"
#include "core/TiffWriter.h"
#include "tests/core/OneStripTiff.h"

#include <QEventLoop>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

using Indexes = QVector<int>;

// A loader on a real thread of its own, as the main window runs it.
class LoaderThread {
public:
    // The loader is created on the calling thread and moved from there, before the worker starts,
    // because an object can only be pushed away from the thread it lives on.
    LoaderThread()
    {
        loader->moveToThread(&thread);
        thread.start();
    }
    // The order matters: the worker's event loop is told to stop, its end is awaited, and only
    // then is the loader deleted, as no thread may still be running its code.
    ~LoaderThread()
    {
        thread.quit();
        thread.wait();
        delete loader;
    }
    QThread thread;
    LoadTiff* loader = new LoadTiff;
};

class TestLoadTiff : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QStringList names; // ten images, each holding its own index; number 5 is broken

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        for (int i = 0; i < 10; ++i) {
            const QString path = dir.filePath(QString("img%1.tif").arg(i));
            if (i == 5) {
                QFile f(path);
                QVERIFY(f.open(QIODevice::WriteOnly));
                // The length is given because the text contains a zero byte, at which it would
                // otherwise end: 4 bytes of header and 10 of text.
                f.write(QByteArray("II*\0 too short", 14));
            } else {
                QVERIFY(TiffWriter().writeConst(path, 3, 2, quint16(i)));
            }
            // The broken file is listed too, so that names[i] stays the image with the pixel value
            // i.
            names << path;
        }
    }

    void requests_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("skip");
        QTest::addColumn<int>("cutFirst");
        QTest::addColumn<int>("cutLast");
        QTest::addColumn<Indexes>("expected");
        QTest::addColumn<bool>("triesBroken");
        // Cutting 1 at the front and 2 at the end leaves positions 1 to 7, and steps of 3 give 1,
        // 4, 7. The broken file 5 is stepped over and never opened.
        QTest::newRow("every third, cut 1 and 2") << 10 << 3 << 1 << 2 << Indexes{1, 4, 7} << false;
        // Positions 3 to 8 are tried. The failed 5 is left out but the later images keep their
        // numbers, as these are positions in the list and not a running count.
        QTest::newRow("broken file leaves a gap") << 10 << 1 << 3 << 1 << Indexes{3, 4, 6, 7, 8} << true;
        QTest::newRow("cuts meet") << 10 << 1 << 6 << 4 << Indexes{} << false;
        QTest::newRow("cut beyond the list") << 4 << 1 << 9 << 0 << Indexes{} << false;
        QTest::newRow("empty list") << 0 << 1 << 0 << 0 << Indexes{} << false;
        // A skip of 0 would never advance, so it counts as 1, and negative cuts count as 0.
        QTest::newRow("skip and cuts below their floor")
            << 5 << 0 << -3 << -1 << Indexes{0, 1, 2, 3, 4} << false;
        // Adding this skip to position 2 does not fit into an int, yet the request must end after
        // the first image.
        QTest::newRow("huge skip") << 10 << INT_MAX << 2 << 0 << Indexes{2} << false;
    }
    void requests()
    {
        QFETCH(int, count);
        QFETCH(int, skip);
        QFETCH(int, cutFirst);
        QFETCH(int, cutLast);
        QFETCH(Indexes, expected);
        QFETCH(bool, triesBroken);
        LoaderThread lt;
        QThread* const gui = QThread::currentThread();
        QStringList events;
        QVector<QThread*> readOn, takenOn;
        bool busyWhileReading = true;

        // Direct: runs where the record is emitted. Queued: where it is received.
        connect(lt.loader, &LoadTiff::loaded, lt.loader, [&](TiffData*, int) {
            readOn << QThread::currentThread();
            busyWhileReading = busyWhileReading && lt.loader->busy;
        }, Qt::DirectConnection);
        // The receiver lives on the test thread, so the automatic connection is queued and the
        // lambda runs there. It takes over the image, while the direct lambda above merely looks
        // at the state.
        connect(lt.loader, &LoadTiff::loaded, this, [&](TiffData* d, int fNo) {
            takenOn << QThread::currentThread();
            events << QString("loaded %1 %2 %3").arg(fNo).arg(d->pixel(2, 1)).arg(d->fileName);
            delete d;
        });
        QEventLoop loop;
        // Connected before quit, so the finish is recorded before the loop ends. The text includes
        // busy, which must already be false when the signal is received.
        connect(lt.loader, &LoadTiff::finishLoadFiles, this, [&] {
            events << QString("finished, busy %1").arg(lt.loader->busy);
        });
        connect(lt.loader, &LoadTiff::finishLoadFiles, &loop, &QEventLoop::quit);

        // Also makes the test fail if the message does not come, which proves that the broken file
        // was really tried.
        if (triesBroken)
            QTest::ignoreMessage(QtDebugMsg, qPrintable("Error on reading file (1) " + names[5]));
        // Queued, so the request runs on the loader's thread and this call returns at once.
        // Signals that arrive before exec wait in this thread's queue and are not lost.
        QMetaObject::invokeMethod(lt.loader, "loadTiffs", Qt::QueuedConnection,
                                  Q_ARG(QStringList, names.mid(0, count)), Q_ARG(int, skip),
                                  Q_ARG(int, cutFirst), Q_ARG(int, cutLast));
        loop.exec();

        QStringList wanted;
        for (int i : expected)
            wanted << QString("loaded %1 %1 %2").arg(i).arg(names[i]);
        wanted << "finished, busy 0";
        QCOMPARE(events, wanted);
        QVERIFY(busyWhileReading);
        for (QThread* t : readOn)
            QCOMPARE(t, &lt.thread);
        for (QThread* t : takenOn)
            QCOMPARE(t, gui);
    }

    void compressedClaimIsSkipped()
    {
        // A few bytes of deflate data that claim 1 x 268435456 pixels: the file is
        // reported and skipped, and the request goes on with the next one.
        const QString bomb = dir.filePath("claims.tif");
        QVERIFY(writeOneStripTiff(bomb, 1, 268435456, COMPRESSION_ADOBE_DEFLATE));
        LoaderThread lt;
        QVector<int> got;
        connect(lt.loader, &LoadTiff::loaded, this, [&](TiffData* d, int fNo) {
            got << fNo;
            delete d;
        });
        QEventLoop loop;
        connect(lt.loader, &LoadTiff::finishLoadFiles, &loop, &QEventLoop::quit);
        // The name and size in the expected message show that the file was turned down for its
        // length, before the request went on.
        QTest::ignoreMessage(QtDebugMsg,
                             qPrintable("Cannot read TIFF " + bomb + ": the file is too short for 1 x 268435456 pixels"));
        QMetaObject::invokeMethod(lt.loader, "loadTiffs", Qt::QueuedConnection,
                                  Q_ARG(QStringList, QStringList({names[0], bomb, names[2]})),
                                  Q_ARG(int, 1), Q_ARG(int, 0), Q_ARG(int, 0));
        loop.exec();
        QCOMPARE(got, QVector<int>({0, 2}));
    }

    void busyMeanwhile()
    {
        // The worker holds on inside its request until the GUI thread has seen it busy.
        LoaderThread lt;
        // Both start at zero, so each side waits for the other: the worker reports that it is
        // inside the request and stops, the test checks busy and lets it go on.
        QSemaphore inRequest, seen;
        connect(lt.loader, &LoadTiff::loaded, lt.loader, [&](TiffData*, int) {
            inRequest.release();
            seen.acquire();
        }, Qt::DirectConnection);
        int received = 0;
        connect(lt.loader, &LoadTiff::loaded, this, [&](TiffData* d, int) {
            ++received;
            delete d;
        });
        QEventLoop loop;
        connect(lt.loader, &LoadTiff::finishLoadFiles, &loop, &QEventLoop::quit);
        QVERIFY(!lt.loader->busy);
        QMetaObject::invokeMethod(lt.loader, "loadTiffs", Qt::QueuedConnection,
                                  Q_ARG(QStringList, names.mid(0, 2)), Q_ARG(int, 1),
                                  Q_ARG(int, 0), Q_ARG(int, 0));
        // One round for each of the two images; a different count would leave one side waiting.
        for (int i = 0; i < 2; ++i) {
            inRequest.acquire();
            QVERIFY(lt.loader->busy);
            seen.release();
        }
        loop.exec();
        QVERIFY(!lt.loader->busy);
        // The images were queued while the test thread was blocked on the semaphores, and are
        // received once the loop runs.
        QCOMPARE(received, 2);
    }

    void requestsQueueInOrder()
    {
        LoaderThread lt;
        QVector<int> order;
        int finished = 0;
        connect(lt.loader, &LoadTiff::loaded, this, [&](TiffData* d, int fNo) {
            order << fNo;
            delete d;
        });
        QEventLoop loop;
        connect(lt.loader, &LoadTiff::finishLoadFiles, this, [&] {
            order << -1;
            // Quitting at the first finish would leave the second request unobserved.
            if (++finished == 2)
                loop.quit();
        });
        // Both requests are posted before the loop starts. With five files and steps of 2, the
        // first yields just 3 and the second 0, 2, 4; the -1 after each group shows that the
        // requests do not mix.
        for (int first : {3, 0})
            QMetaObject::invokeMethod(lt.loader, "loadTiffs", Qt::QueuedConnection,
                                      Q_ARG(QStringList, names.mid(0, 5)), Q_ARG(int, 2),
                                      Q_ARG(int, first), Q_ARG(int, 0));
        loop.exec();
        QCOMPARE(order, QVector<int>({3, -1, 0, 2, 4, -1}));
    }
};

QTEST_GUILESS_MAIN(TestLoadTiff)
#include "tst_LoadTiff.moc"

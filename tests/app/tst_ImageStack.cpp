#include "app/ImageStack.h"

#include "app/SelectDataFiles.h"
#include "core/Globals.h"
#include "core/LoadTiff.h"
#include "core/TiffData.h"

#include <QtTest>

// The loading side of one image stack, with a real picker and loader object but no
// thread: the requests from the picker's settings, the records taken with their
// energies, the selections replaced while they load, and the size reports.
class TestImageStack : public QObject {
    Q_OBJECT

    static TiffData* record(const QString& name, int w, int h)
    {
        auto* d = new TiffData;
        d->fileName = name;
        d->width = w;
        d->height = h;
        return d;
    }

    // Energies by file number, even in energy: file i gets 8000 + i eV.
    static void energyByNumber(SelectDataFiles& p)
    {
        p.setEngByCalc(true);
        p.setEvenInEng(true);
        p.setEngCalcStart(8000);
        p.setEngCalcDelta(1);
    }

private slots:
    void initTestCase() { initGlobals(); }

    void request_data()
    {
        QTest::addColumn<QString>("skip");
        QTest::addColumn<QString>("cutFirst");
        QTest::addColumn<QString>("cutLast");
        QTest::addColumn<QVector<int>>("expected");
        QTest::newRow("as typed") << "3" << "1" << "2" << QVector<int>{3, 1, 2};
        QTest::newRow("zero skip") << "0" << "0" << "0" << QVector<int>{1, 0, 0};
        QTest::newRow("negative") << "-2" << "-1" << "-3" << QVector<int>{1, 0, 0};
        QTest::newRow("not numbers") << "x" << "" << "1.5" << QVector<int>{1, 0, 0};
    }
    void request()
    {
        QFETCH(QString, skip);
        QFETCH(QString, cutFirst);
        QFETCH(QString, cutLast);
        QFETCH(QVector<int>, expected);
        SelectDataFiles p;
        QVector<TiffData*> images;
        ImageStack s(images, &p, nullptr, nullptr);
        p.Skip->setText(skip);
        p.CutFirst->setText(cutFirst);
        p.CutLast->setText(cutLast);
        const LoadRequest r = s.request({"a.tif", "b.tif"});
        QCOMPARE(r.files, QStringList({"a.tif", "b.tif"}));
        QCOMPARE((QVector<int>{r.skip, r.cutFirst, r.cutLast}), expected);
    }

    void take()
    {
        SelectDataFiles p;
        energyByNumber(p);
        LoadTiff loader;
        QVector<TiffData*> images;
        ImageStack s(images, &p, &loader, reinterpret_cast<ColorBar*>(&p)); // any address
        QCOMPARE(s.take(nullptr, 0), ImageStack::Taken::Dropped);
        s.request({"a", "b", "c"});
        QCOMPARE(s.take(record("a.tif", 4, 3), 0), ImageStack::Taken::InFull);
        // While the loader works and Show Latest is off, the windows need not follow.
        loader.busy = true;
        p.setShowLatest(false);
        QCOMPARE(s.take(record("c.tif", 4, 3), 2), ImageStack::Taken::Quietly);
        p.setShowLatest(true);
        QCOMPARE(s.take(record("d.tif", 4, 3), 3), ImageStack::Taken::InFull);
        QCOMPARE(images.size(), 3);
        QCOMPARE(images[1]->energy, 8002.0);
        QCOMPARE(images[1]->cbar, reinterpret_cast<ColorBar*>(&p));
        QCOMPARE(p.Selected->count(), 3);
        QCOMPARE(p.Selected->itemText(2), QString("d.tif"));
        QVERIFY(!s.requestEnded());
        s.clear();
        QVERIFY(images.isEmpty());
        QCOMPARE(p.Selected->count(), 0);
    }

    // The energy order kept with the stack follows every image taken and the clearing,
    // while the images stay in load order.
    void energyIndexFollowsTheStack()
    {
        SelectDataFiles p;
        energyByNumber(p);
        p.setEngCalcStart(9000);
        p.setEngCalcDelta(-1); // file i at 9000 - i eV
        QVector<TiffData*> images;
        ImageStack s(images, &p, nullptr, nullptr);
        s.request({"a", "b", "c", "d"});
        for (int i : {0, 2, 1})
            s.take(record(QString("f%1.tif").arg(i), 2, 2), i);
        QCOMPARE(images[0]->energy, 9000.0);
        QCOMPARE(s.energyIndex.order(), (QVector<int>{1, 2, 0}));
        QVERIFY(s.energyIndex.fits(images));
        s.clear();
        QVERIFY(s.energyIndex.isEmpty());
    }

    // A selection replaced before its images arrive puts none of them into the stack;
    // the next selection's images follow once its request's turn comes.
    void replacedSelection()
    {
        SelectDataFiles p;
        QVector<TiffData*> images;
        ImageStack s(images, &p, nullptr, nullptr);
        s.request({"old1", "old2"});
        s.clear();
        s.request({"new"});
        QCOMPARE(s.take(record("old1", 2, 2), 0), ImageStack::Taken::Dropped);
        QVERIFY(s.requestEnded()); // the replaced request
        QCOMPARE(s.take(record("new", 2, 2), 0), ImageStack::Taken::InFull);
        QVERIFY(!s.requestEnded());
        QCOMPARE(images.size(), 1);
        QCOMPARE(images[0]->fileName, QString("new"));
        deleteTiffDataList(images);
    }

    void onceForEachLoad()
    {
        SelectDataFiles p;
        QVector<TiffData*> images;
        ImageStack s(images, &p, nullptr, nullptr);
        s.request({"a"});
        s.request({"b"});
        QVERIFY(s.firstReportOfLoad());
        QVERIFY(!s.firstReportOfLoad());
        s.requestEnded();
        QVERIFY(s.firstReportOfLoad());
        QVERIFY(!s.firstReportOfLoad());
    }

    void sizeMismatch()
    {
        std::unique_ptr<TiffData> i0(record("/d/i0.tif", 5, 4));
        std::unique_ptr<TiffData> i1(record("/d/i1.tif", 8, 6));
        std::unique_ptr<TiffData> same(record("/d/same.tif", 8, 6));
        std::unique_ptr<TiffData> taller(record("/d/t.tif", 8, 7));
        QCOMPARE(ImageStack::sizeMismatch("I0 image", same.get(), "I1 images", i1.get()), QString());
        QCOMPARE(ImageStack::sizeMismatch("I0 image", nullptr, "I1 images", i1.get()), QString());
        QCOMPARE(ImageStack::sizeMismatch("I0 image", i0.get(), "I1 images", nullptr), QString());
        QCOMPARE(ImageStack::sizeMismatch("I0 image", i0.get(), "I1 images", i1.get()),
                 QString("Size mismatch: I0 image /d/i0.tif is 5 x 4 pixels, I1 images 8 x 6 "
                         "pixels; spectra outside the smaller image are not valid"));
        QVERIFY(ImageStack::sizeMismatch("dark image", taller.get(), "I1 images", i1.get())
                    .contains("is 8 x 7 pixels, I1 images 8 x 6 pixels"));
    }
};

QTEST_MAIN(TestImageStack)
#include "tst_ImageStack.moc"

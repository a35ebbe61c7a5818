/*
 * Checks one row of element settings on its own, then rows in button groups, and last the way rows
 * reach the spectrum plot. Text typed into a row's fields comes back as numbers from cond();
 * setElement() fills the name, number and edge energy and renames the row's maps. elemMarkersOf()
 * turns rows into names and energies. The spectrum window gets a pointer to the row list and draws
 * the markers itself, so the last test reads its result back from pixels and needs the hook
 * installed in initTestCase().
 */
#include "analysis/ElemCtrl.h"
#include "analysis/ElemMarkers.h"

#include "core/Globals.h"
#include "core/VictoreenTable.h"
#include "widgets/ElemMarkers.h"
#include "widgets/XafsView.h"

#include <QButtonGroup>
#include <QTextDocument>
#include <QtTest>

#include "PanelTestHelpers.h"

namespace {

QString plainToolTip(const QWidget* w)
{
    QTextDocument doc;
    doc.setHtml(w->toolTip());
    return doc.toPlainText();
}

// The spectrum window's plot area made 600 x 400: the plot inside the margins runs
// over pixel columns 60..570 and rows 20 (top) .. 360 (bottom); a target from 8900 to
// 9410 eV maps one eV to one pixel, energy E at column 60 + E - 8900.
constexpr int kLeft = 60, kTop = 20, kBottom = 360;

int columnOf(double e)
{
    return int(kLeft + e - 8900);
}

int countColour(const QImage& img, QRgb c, const QRect& area)
{
    int n = 0;
    const QRect r = area & img.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += img.pixel(x, y) == c;
    return n;
}

XafsSpectrum ramp()
{
    XafsSpectrum s;
    // 52 points 10 eV apart, from 8900 to 9410 eV, give the energy range the column mapping relies
    // on; y climbs from 1 to 3 and the dnpb curve from 0 to 1.
    for (int i = 0; i <= 51; ++i) {
        const double y = 1 + 2.0 * i / 51;
        s.addPoint(8900 + 10 * i, y);
        s.dnpb.addPoint(8900 + 10 * i, (y - 1) / 2);
    }
    return s; // E0 stays 0, off the plot, so its red line is not drawn over it
}

} // namespace

class TestElemCtrl : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        initGlobals();
        readVictoreen();
        installElemMarkers(); // the spectrum plot reads the panels through it
    }

    void construction()
    {
        ElemCtrl e;
        QCOMPARE(e.z, 0);
        QCOMPARE(e.edge, 0);
        QCOMPARE(e.dmut, 0.0);
        QCOMPARE(e.ratio, 1.0);
        QCOMPARE(e.stdRatio, 1.0);
        QCOMPARE(e.muPlus, 0.0);
        QCOMPARE(e.muMinus, 0.0);
        const QStringList names = {"Elem Ctrl 0",  "Elem Ctrl N",   "Elem Ctrl MP", "Elem Ctrl MM",
                                   "Elem Ctrl DE", "Elem Ctrl ROI", "Elem Ctrl NROI"};
        for (int k = 0; k < ElemCtrl::nMapKinds; ++k) {
            QCOMPARE(e.mapOfKind(k)->name, names[k]);
            QVERIFY(!e.mapOfKind(k)->valid);
        }
        // Valid kinds run from 0 to 6; a number on either side gives null instead of reading past
        // the maps.
        QVERIFY(!e.mapOfKind(-1));
        QVERIFY(!e.mapOfKind(7));
        QCOMPARE(e.mapOfKind(1), &e.mapN);
        QCOMPARE(e.mapOfKind(6), &e.mapNROI);
        QVERIFY(!e.MainTarget->isChecked());
        QVERIFY(!e.Show->isChecked());
        QVERIFY(e.NoNeg->isChecked());
        QVERIFY(e.Use->isChecked());
        // The fields of a new row read H and 1 although z is 0, so their text does not tell that
        // an element has been set.
        QCOMPARE(e.Name->text(), QString("H"));
        QCOMPARE(e.No->text(), QString("1"));
        QCOMPARE(e.StdRatio->text(), QString("1.0"));
        QCOMPARE(e.DMuT->text(), QString("0.0"));
        QCOMPARE(e.Ratio->text(), QString("1.0"));
        QVERIFY(e.Name->isReadOnly() && e.No->isReadOnly() && e.DMuT->isReadOnly()
                && e.Ratio->isReadOnly());
        QCOMPARE(plainToolTip(e.Eng), QString("Expected Absorption Edge."));
        QCOMPARE(plainToolTip(e.ThDMut),
                 QString("Threshold value of the dmut.\nWhen the dmut is less than the Threshold, "
                         "most of the values (ROI, dmut,...) is set at BG Val."));
        QCOMPARE(plainToolTip(e.NROI), QString("Normalized ROI value calculated as ROI / dmut."));
    }

    void defaultSettings()
    {
        ElemCtrl e;
        const ElemCtrlCond c = e.cond();
        QCOMPARE(c.eng, 0.0);
        QCOMPARE(c.prePostDE, 20.0);
        QCOMPARE(c.thDMut, 0.1);
        QCOMPARE(c.roiStart, 7000.0);
        QCOMPARE(c.roiEnd, 7005.0);
        QVERIFY(c.noNeg);
    }

    void typedSettings()
    {
        ElemCtrl e;
        typeInto(e.Eng, "7112.5");
        // Text that is no number gives 0, not the default 20 the field held before.
        typeInto(e.PrePostDE, "abc");
        typeInto(e.ThDMut, "0.25");
        typeInto(e.ROIs, "7120");
        typeInto(e.ROIe, "nan");
        e.NoNeg->click();
        const ElemCtrlCond c = e.cond();
        QCOMPARE(c.eng, 7112.5);
        QCOMPARE(c.prePostDE, 0.0);
        QCOMPARE(c.thDMut, 0.25);
        QCOMPARE(c.roiStart, 7120.0);
        QCOMPARE(c.roiEnd, 0.0);
        QVERIFY(!c.noNeg);
    }

    void stdRatio_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("trailing zeros") << "0.50000000" << 0.5 << "0.5";
        // stdRatio keeps the full 1.23456789 while the field is rewritten with six significant
        // digits, so the value cannot be recovered from the text.
        QTest::newRow("six digits") << "1.23456789" << 1.23456789 << "1.23457";
        QTest::newRow("no number") << "abc" << 0.0 << "0";
        QTest::newRow("not a number") << "nan" << 0.0 << "0";
        QTest::newRow("infinite") << "inf" << 0.0 << "0";
    }
    void stdRatio()
    {
        QFETCH(QString, typed);
        QFETCH(double, value);
        QFETCH(QString, shown);
        ElemCtrl e;
        typeInto(e.StdRatio, typed);
        QCOMPARE(e.stdRatio, value);
        QCOMPARE(e.StdRatio->text(), shown);
    }

    void ironK()
    {
        ElemCtrl e;
        e.setElement(26, "Fe", "K");
        QCOMPARE(e.z, 26);
        QCOMPARE(e.edge, 0);
        QCOMPARE(e.Name->text(), QString("Fe-K"));
        QCOMPARE(e.No->text(), QString("26"));
        QCOMPARE(e.Eng->text(), QString("7113.26"));
        // The energy agrees with the field's text, which carries six significant digits, so two
        // decimals are left for an energy in the thousands.
        QCOMPARE(e.cond().eng, 7113.26);
        QCOMPARE(e.map0.name, QString("Fe-K Elem Ctrl 0"));
        QCOMPARE(e.mapNROI.name, QString("Fe-K Elem Ctrl NROI"));
    }

    void otherElements_data()
    {
        QTest::addColumn<int>("Z");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("edgeText");
        QTest::addColumn<int>("edge");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("hasEnergy");
        QTest::newRow("Ni-L3") << 28 << "Ni" << "L3" << 3 << "Ni-L3" << true;
        QTest::newRow("Cr-LII") << 24 << "Cr" << "LII" << 2 << "Cr-LII" << true;
        // An edge name outside the known ones falls back to index 0, the same as K, but the row's
        // name keeps the text as given.
        QTest::newRow("unknown edge is K") << 26 << "Fe" << "M" << 0 << "Fe-M" << true;
        QTest::newRow("no record") << 94 << "Pu" << "K" << 0 << "Pu-K" << false;
    }
    void otherElements()
    {
        QFETCH(int, Z);
        QFETCH(QString, symbol);
        QFETCH(QString, edgeText);
        QFETCH(int, edge);
        QFETCH(QString, name);
        QFETCH(bool, hasEnergy);
        ElemCtrl e;
        e.setElement(Z, symbol, edgeText);
        QCOMPARE(e.edge, edge);
        QCOMPARE(e.Name->text(), name);
        QCOMPARE(e.Eng->text(),
                 hasEnergy ? QString::number(1000 * edgeEnergyOf(Z, edgeText), 'g', 6) : QString("0"));
        // The expected text comes from the same lookup, so a lookup that gave 0 would put 0 on
        // both sides and pass; this floor rules that out.
        if (hasEnergy)
            QVERIFY(e.cond().eng > 500);
    }

    // A row's two radios are independent; in the Analyzer's groups one row's radio
    // unchecks the same radio of the other rows only.
    void radios()
    {
        // Qt makes radio buttons of one parent exclude each other by default, so both staying
        // checked shows that MainTarget and Show are kept out of that rule.
        ElemCtrl a, b;
        a.MainTarget->click();
        a.Show->click();
        QVERIFY(a.MainTarget->isChecked() && a.Show->isChecked());
        QButtonGroup targets, shows;
        targets.addButton(a.MainTarget, 0);
        targets.addButton(b.MainTarget, 1);
        shows.addButton(a.Show, 0);
        shows.addButton(b.Show, 1);
        b.Show->click();
        QVERIFY(!a.Show->isChecked());
        QVERIFY(a.MainTarget->isChecked());
        QVERIFY(!b.MainTarget->isChecked());
    }

    void markers()
    {
        ElemCtrl cu, zn, bad;
        cu.setElement(29, "Cu", "K");
        zn.setElement(30, "Zn", "K");
        typeInto(bad.Eng, "abc");
        const QVector<ElemMarker> m = elemMarkersOf({&cu, &zn, &bad});
        // A row without a usable energy is not dropped: it keeps its place with energy 0, so
        // marker i belongs to row i.
        QCOMPARE(m.size(), 3);
        QCOMPARE(m[0].name, QString("Cu-K"));
        QCOMPARE(m[0].energy, cu.cond().eng);
        QCOMPARE(m[1].name, QString("Zn-K"));
        QCOMPARE(m[2].name, QString("H"));
        QCOMPARE(m[2].energy, 0.0);
        QVERIFY(elemMarkersOf({}).isEmpty());
    }

    // Element rows set up with an edge energy are marked in the spectrum window by a red
    // line across the plot at that energy, with the name in (192, 192, 0) beside it.
    void markersDrawnInSpectrumWindow()
    {
        ElemCtrl a, b;
        a.setElement(29, "Cu", "K");
        b.setElement(26, "Fe", "K");
        // Off the grid lines, which are drawn over the markers.
        typeInto(a.Eng, "9030");
        typeInto(b.Eng, "9270");
        QVector<ElemCtrl*> rows{&a, &b};

        // Built after the rows, so it is destroyed before them and its pointer to the list does
        // not outlive them.
        XafsView v;
        v.Xafs->setFixedSize(600, 400);
        v.show();
        v.setXafsSpectrum(ramp());
        const QRgb red = qRgb(255, 0, 0);
        // grab() paints at once, without waiting for the event loop; RGB32 fixes alpha at 255, so
        // pixels compare equal to qRgb() values.
        auto grab = [&] { return v.Xafs->grab().toImage().convertToFormat(QImage::Format_RGB32); };
        auto line = [&](const QImage& img, double e) {
            // One column wide over rows 21 to 359, 339 pixels, leaving out the top and bottom
            // edges of the plot.
            return countColour(img, red, QRect(columnOf(e), kTop + 1, 1, kBottom - kTop - 1));
        };
        // The name's pixels, (192, 192, 0) antialiased against the white: red equal to
        // green, little blue.
        auto nameNear = [&](const QImage& img, double e) {
            int n = 0;
            for (int y = kTop; y < kBottom; ++y)
                for (int x = columnOf(e) - 20; x < columnOf(e) + 20; ++x) {
                    const QRgb c = img.pixel(x, y);
                    // Pure (192, 192, 0) passes as 60 < 192 and a half-blended (224, 224, 128) as
                    // 188 < 224; white fails because 315 is not below 255, and the red line fails
                    // because its green is 0.
                    n += qRed(c) == qGreen(c) && qBlue(c) + 60 < qRed(c);
                }
            return n;
        };

        const QImage before = grab();
        QCOMPARE(line(before, 9030), 0);
        QCOMPARE(nameNear(before, 9030), 0);

        v.elemMarkers = &rows;
        v.update();
        const QImage img = grab();
        // Not the full 339, since grid lines are drawn across the marker.
        QVERIFY(line(img, 9030) > 300);
        QVERIFY(line(img, 9270) > 300);
        QCOMPARE(line(img, 9120), 0);
        QVERIFY(nameNear(img, 9030) > 0);
        QVERIFY(nameNear(img, 9270) > 0);
        QCOMPARE(nameNear(img, 9120), 0);

        // A new energy typed into a row moves its marker at the next repaint.
        typeInto(b.Eng, "9370");
        // The window holds a pointer to the rows and not their values, so a repaint is enough to
        // pick up the new energy.
        v.update();
        const QImage moved = grab();
        QCOMPARE(line(moved, 9270), 0);
        QVERIFY(line(moved, 9370) > 300);
    }
};

QTEST_MAIN(TestElemCtrl)
#include "tst_ElemCtrl.moc"

#include "app/EmpFile.h"

#include "core/AnalyzeCond.h"
#include "core/Analyzed2DRes.h"

#include <QDir>
#include <QFile>
#include <QRectF>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

#include <cmath>

namespace {

constexpr double kE0 = 7112.0;
constexpr double kSi111 = 3.1355316;

// A W x H map over the area (1, 2) .. (W - 1, H) with bins 1 x 0, pixel (x, y) holding
// a shift of a few eV that differs from pixel to pixel.
void fillMap(Analyzed2DRes& m, int W, int H)
{
    AnalyzeCond c;
    c.set(W, H, 1, 0, QRectF(1, 2, W - 2, H - 2), -1, -1);
    m.reset(c);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            m.setData(x, y, 0, 0, 0.37 * x - 0.91 * y + (x == y ? 2.0 : 0.0));
}

QString key(const char* name)
{
    return QString(name).leftJustified(24, ' ') + ": ";
}

// A file of a header with the given lines and a body of angle values.
void writeFile(const QString& path, const QStringList& lines)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Text));
    QTextStream(&f) << lines.join('\n') << '\n';
}

// The header of a W x H file, first line and the line left out chosen by the caller.
QStringList header(int W, int H, double e0 = kE0, const QString& first = "###KMLR",
                   const QString& leaveOut = QString())
{
    QStringList l{first,
                  key("Record Date") + "26/12/19 07:00:00.000",
                  key("Std Edge Energy [eV]") + QString::number(e0),
                  key("Spacing [nm]") + QString::number(kSi111, 'g', 8),
                  key("Width [pix]") + QString::number(W),
                  key("Height [pix]") + QString::number(H),
                  key("Bin Half Width [pix]") + "0",
                  key("Bin Half Height [pix]") + "0",
                  key("Area X0") + "0",
                  key("Area X1") + QString::number(W),
                  key("Area Y0") + "0",
                  key("Area Y1") + QString::number(H),
                  key("Std File Name") + "std.dat",
                  key("Map Height") + QString::number(H)};
    for (int i = 0; i < H; ++i)
        l << key("Map Width") + QString("%1 %2").arg(i).arg(W);
    l << "##-----------------";
    if (!leaveOut.isEmpty())
        l.erase(std::remove_if(l.begin(), l.end(),
                               [&](const QString& s) { return s.startsWith(leaveOut); }),
                l.end());
    return l;
}

// The angle value of shift dE against kE0.
double angleValue(double dE)
{
    return EmpFile::angleOf(kE0 - dE, kSi111) - EmpFile::angleOf(kE0, kSi111);
}

} // namespace

class TestEmpFile : public QObject {
    Q_OBJECT
private slots:
    void angleAndEnergy()
    {
        // Si(111) at the Fe K edge: 2 d sin(theta) = hc / E.
        const double t = EmpFile::angleOf(kE0, kSi111);
        QVERIFY(std::fabs(t - 16.14045) < 1e-4);
        QVERIFY(std::fabs(EmpFile::energyOf(t, kSi111) - kE0) < 1e-9);
        QCOMPARE(EmpFile::angleOf(1000, kSi111), -1.0); // below the crystal's reach
    }

    // A map wider than high goes out and comes back with its own size, area and bins,
    // its shifts to the six digits of the written angles; with no image the file's size
    // becomes the image size.
    void roundTripNonSquare()
    {
        QTemporaryDir dir;
        Analyzed2DRes m("out");
        fillMap(m, 9, 4);
        QVERIFY(EmpFile::write(dir.filePath("map"), m, kE0, kSi111, "/data/std.dat"));
        const QString path = dir.filePath("map.emp");
        QVERIFY(QFile::exists(path));

        Analyzed2DRes back("in");
        AnalyzeCond cond;
        EMPHeader h;
        int imgW = -1, imgH = -1;
        QVERIFY(EmpFile::read(path, 0, imgW, imgH, back, cond, h));
        QVERIFY(h.valid);
        QCOMPARE(h.width, 9);
        QCOMPARE(h.height, 4);
        QCOMPARE(h.binHalfWidth, 1);
        QCOMPARE(h.stdEdgeEnergy, kE0);
        QCOMPARE(h.spacing, 3.13553); // six digits, as a text stream writes it
        QCOMPARE(imgW, 9);
        QCOMPARE(imgH, 4);
        QCOMPARE(back.area.W, 9);
        QCOMPARE(back.area.H, 4);
        QCOMPARE(cond.W, 9);
        QCOMPARE(cond.x0, m.area.x0);
        QCOMPARE(cond.x1, m.area.x1);
        QCOMPARE(cond.y0, m.area.y0);
        QCOMPARE(cond.y1, m.area.y1);
        QCOMPARE(cond.xw, 1);
        QCOMPARE(cond.xstep, 3);
        QVERIFY(back.valid);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 9; ++x)
                QVERIFY2(std::fabs(back.valueAt(x, y) - m.valueAt(x, y)) < 2e-3,
                         qPrintable(QString("(%1, %2)").arg(x).arg(y)));
    }

    // The header keys, the Map Width lines and a body of H rows of W values, each
    // followed by a blank.
    void writtenLayout()
    {
        QTemporaryDir dir;
        Analyzed2DRes m("out");
        fillMap(m, 3, 2);
        const QString path = dir.filePath("m.emp");
        QVERIFY(EmpFile::write(path, m, kE0, kSi111, "std.dat"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList l = QString::fromUtf8(f.readAll()).split('\n');
        QCOMPARE(l.size(), 20); // 14 header lines, 2 Map Width, end, 2 rows, final ""
        QCOMPARE(l[0], QString("###Kelvadrome::KMLR"));
        QVERIFY(l[1].startsWith("Record Date             : "));
        QCOMPARE(l[2], QString("Std Edge Energy [eV]    : 7112"));
        QCOMPARE(l[3], QString("Spacing [nm]            : 3.13553"));
        QCOMPARE(l[4], QString("Width [pix]             : 3"));
        QCOMPARE(l[5], QString("Height [pix]            : 2"));
        QCOMPARE(l[6], QString("Bin Half Width [pix]    : 1"));
        QCOMPARE(l[7], QString("Bin Half Height [pix]   : 0"));
        QCOMPARE(l[8], QString("Area X0                 : 1"));
        QCOMPARE(l[9], QString("Area X1                 : 2"));
        QCOMPARE(l[10], QString("Area Y0                 : 2"));
        QCOMPARE(l[11], QString("Area Y1                 : 2"));
        QCOMPARE(l[12], QString("Std File Name           : std.dat"));
        QCOMPARE(l[13], QString("Map Height              : 2"));
        QCOMPARE(l[14], QString("Map Width               : 0 3"));
        QCOMPARE(l[15], QString("Map Width               : 1 3"));
        QCOMPARE(l[16], QString("##-----------------"));
        for (int y = 0; y < 2; ++y) {
            QString want;
            for (int x = 0; x < 3; ++x)
                want += QString::number(angleValue(m.valueAt(x, y)), 'g', 6) + " ";
            QCOMPARE(l[17 + y], want);
        }
        QCOMPARE(l[19], QString());
    }

    // Either magic line is taken, and the body's line breaks do not matter; any other
    // first line is refused.
    void firstLineAndBodyLayout_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<bool>("oneLine");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("###KMLR") << "###KMLR" << false << true;
        QTest::newRow("###KMLR, one long body line") << "###KMLR" << true << true;
        QTest::newRow("###Kelvadrome::KMLR") << "###Kelvadrome::KMLR" << false << true;
        QTest::newRow("other") << "###Kelvadrome::XafsSpectrum" << false << false;
        QTest::newRow("empty") << "" << false << false;
    }
    void firstLineAndBodyLayout()
    {
        QFETCH(QString, first);
        QFETCH(bool, oneLine);
        QFETCH(bool, accepted);
        QTemporaryDir dir;
        const int W = 3, H = 2;
        QStringList l = header(W, H, kE0, first);
        QStringList values;
        for (int i = 0; i < W * H; ++i)
            values << QString::number(angleValue(0.5 * i), 'g', 6);
        if (oneLine)
            l << values.join(' ');
        else
            l << values.mid(0, 3).join(' ') + " " << values.mid(3).join("  ") + " ";
        const QString path = dir.filePath("k.emp");
        writeFile(path, l);
        Analyzed2DRes m("m");
        AnalyzeCond cond;
        EMPHeader h;
        int imgW = -1, imgH = -1;
        if (!accepted)
            QTest::ignoreMessage(QtDebugMsg, "Not a emp file.");
        QCOMPARE(EmpFile::read(path, 0, imgW, imgH, m, cond, h), accepted);
        QCOMPARE(h.valid, accepted);
        if (!accepted) {
            QVERIFY(!m.data);
            return;
        }
        for (int i = 0; i < W * H; ++i)
            QVERIFY(std::fabs(m.valueAt(i % W, i / W) - 0.5 * i) < 2e-3);
    }

    // A positive edge energy given by the caller turns the angles back against it.
    void edgeEnergyOverride()
    {
        QTemporaryDir dir;
        const double t = angleValue(2.0);
        writeFile(dir.filePath("o.emp"), header(1, 1) << QString::number(t, 'g', 6));
        Analyzed2DRes m("m");
        AnalyzeCond cond;
        EMPHeader h;
        int imgW = 1, imgH = 1;
        QVERIFY(EmpFile::read(dir.filePath("o.emp"), 7300, imgW, imgH, m, cond, h));
        const double v = QString::number(t, 'g', 6).toDouble();
        const double want =
            7300 - EmpFile::energyOf(v + EmpFile::angleOf(7300, kSi111), kSi111);
        QVERIFY(std::fabs(m.valueAt(0, 0) - want) < 1e-9);
        QVERIFY(std::fabs(want - 2.0) > 0.01); // the override does change the shift
    }

    // Every refusal leaves the map, its area and the image size as they were, with the
    // header not valid.
    void refusals_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("imageSize"); // -1: no image yet
        const QStringList body2x2{"0 0", "0 0"};
        QTest::newRow("no end line") << (QStringList(header(2, 2).mid(0, 16)) << body2x2) << -1;
        QTest::newRow("no Width line") << (header(2, 2, kE0, "###KMLR", "Width") << body2x2) << -1;
        QTest::newRow("no Spacing line")
            << (header(2, 2, kE0, "###KMLR", "Spacing") << body2x2) << -1;
        QTest::newRow("no Std Edge Energy line")
            << (header(2, 2, kE0, "###KMLR", "Std Edge") << body2x2) << -1;
        QTest::newRow("width 0") << (header(0, 2) << body2x2) << -1;
        QTest::newRow("height -3") << (header(2, -3) << body2x2) << -1;
        QTest::newRow("edge energy 0") << (header(2, 2, 0) << body2x2) << -1;
        QTest::newRow("edge energy -7112") << (header(2, 2, -7112) << body2x2) << -1;
        QTest::newRow("edge out of the crystal's reach") << (header(2, 2, 500) << body2x2) << -1;
        QTest::newRow("a value that does not read")
            << (header(2, 2) << QStringList{"0 0", "x 0"}) << -1;
        QTest::newRow("a value that is no number") << (header(2, 2) << QStringList{"0 nan", "0 0"}) << -1;
        QTest::newRow("too few values") << (header(2, 2) << QStringList{"0 0", "0"}) << -1;
        QTest::newRow("far more values claimed than the file holds")
            << (header(100000, 100000) << body2x2) << -1;
        QTest::newRow("size differs from the images") << (header(2, 2) << body2x2) << 3;
    }
    void refusals()
    {
        QFETCH(QStringList, lines);
        QFETCH(int, imageSize);
        QTemporaryDir dir;
        const QString path = dir.filePath("bad.emp");
        writeFile(path, lines);
        Analyzed2DRes m("m");
        fillMap(m, 3, 3);
        const double before = m.valueAt(2, 1);
        AnalyzeCond cond;
        cond.set(3, 3, 0, 0, QRectF(0, 0, 3, 3), -1, -1);
        EMPHeader h;
        int imgW = imageSize, imgH = imageSize;
        QVERIFY(!EmpFile::read(path, 0, imgW, imgH, m, cond, h));
        QVERIFY(!h.valid);
        QCOMPARE(imgW, imageSize);
        QCOMPARE(imgH, imageSize);
        QCOMPARE(m.area.W, 3);
        QCOMPARE(m.valueAt(2, 1), before);
        QCOMPARE(cond.W, 3);
        QCOMPARE(cond.x1, 3);
    }

    void cannotOpen()
    {
        Analyzed2DRes m("m");
        AnalyzeCond cond;
        EMPHeader h;
        h.width = 7; // the caller's header stays as it was
        int imgW = -1, imgH = -1;
        QTest::ignoreMessage(QtDebugMsg, "Can not open /nonexistent/dir/a.emp");
        QVERIFY(!EmpFile::read("/nonexistent/dir/a.emp", 0, imgW, imgH, m, cond, h));
        QCOMPARE(h.width, 7);
    }

    // Nothing that the reader would refuse is written, and an earlier file of that
    // name stays.
    void writeRefusals_data()
    {
        QTest::addColumn<bool>("emptyMap");
        QTest::addColumn<double>("e0");
        QTest::addColumn<double>("d");
        QTest::newRow("empty map") << true << kE0 << kSi111;
        QTest::newRow("no standard edge") << false << 0.0 << kSi111;
        QTest::newRow("edge out of reach") << false << 500.0 << kSi111;
        QTest::newRow("no spacing") << false << kE0 << 0.0;
    }
    void writeRefusals()
    {
        QFETCH(bool, emptyMap);
        QFETCH(double, e0);
        QFETCH(double, d);
        QTemporaryDir dir;
        const QString path = dir.filePath("keep.emp");
        writeFile(path, {"earlier"});
        Analyzed2DRes m("m");
        if (!emptyMap)
            fillMap(m, 3, 2);
        QVERIFY(!EmpFile::write(path, m, e0, d, "std.dat"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("earlier\n"));
    }

    void writeCannotOpen()
    {
        Analyzed2DRes m("m");
        fillMap(m, 2, 2);
        QTest::ignoreMessage(QtDebugMsg, "Can not open /nonexistent/dir/a");
        QVERIFY(!EmpFile::write("/nonexistent/dir/a", m, kE0, kSi111, "s"));
    }

    // A name without a file part is refused: it would write ".emp" into the working
    // directory or the folder named.
    void writeNoFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << QString();
        QTest::newRow("folder only") << QString("sub/");
    }
    void writeNoFileName()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("sub"));
        const QString cwd = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        Analyzed2DRes m("m");
        fillMap(m, 2, 2);
        const bool written = EmpFile::write(name, m, kE0, kSi111, "s");
        QDir::setCurrent(cwd);
        QVERIFY(!written);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(QDir(dir.filePath("sub")).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // The header reader on a text stream stops after the end line, so the body follows.
    void headerFromStream()
    {
        QString text = header(4, 1).join('\n') + "\n0.1 0.2 0.3 0.4\n";
        QTextStream in(&text);
        const EMPHeader h = EmpFile::readHeader(in);
        QVERIFY(h.valid);
        QCOMPARE(h.width, 4);
        QCOMPARE(h.areaX1, 4);
        QCOMPARE(in.readLine(), QString("0.1 0.2 0.3 0.4"));
    }
};

QTEST_GUILESS_MAIN(TestEmpFile)
#include "tst_EmpFile.moc"

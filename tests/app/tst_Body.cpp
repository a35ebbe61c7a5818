/*
 * Drives whole main windows through their public members and real widgets, from construction
 * through loading, following, browsing and dark images to closing in the middle of a load. The
 * helpers write small TIFF files whose pixels or names tell which image is which, and load() hands
 * them to one of the window's file pickers. Energy settings are made on the picker before its
 * files are loaded. Some tests call the window's loading functions themselves instead, to fix the
 * order in which images arrive. ShownState gathers what a window shows, so that two windows can be
 * compared.
 */
#include "app/Body.h"

#include "analysis/Analyzer.h"
#include "core/Globals.h"
#include "core/TiffWriter.h"
#include "tests/app/AppTestHelpers.h"

#include <QFile>
#include <QMetaType>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <cmath>
#include <cstdio>
#include <memory>

using Ints = QVector<int>;
using Values = QVector<double>;

namespace {

constexpr int W = 8, H = 6;

// Image k of a test stack: black except for the column x = k % W, which is bright, so
// that the view shows which image it holds.
QString writeImage(const QString& name, int k)
{
    QVector<quint16> px(W * H, 100);
    // The bright column repeats after W images while its value does not: image 10 has column 2 at
    // 1010.
    for (int y = 0; y < H; ++y)
        px[y * W + k % W] = 1000 + k;
    TiffWriter().write(name, W, H, px.constData());
    return name;
}

QStringList writeStack(const QString& dir, int n, const QString& stem = "img")
{
    QStringList files;
    // The number is padded to three digits because indicesOf() reads the last three characters of
    // the base name: img004 gives 4. Past 999 images the two would no longer agree.
    for (int k = 0; k < n; ++k)
        files << writeImage(QString("%1/%2%3.tif").arg(dir, stem).arg(k, 3, 10, QChar('0')), k);
    return files;
}

Ints indicesOf(const QVector<TiffData*>& stack)
{
    Ints r;
    for (const TiffData* d : stack)
        r << QFileInfo(d->fileName).baseName().right(3).toInt();
    return r;
}

Values energiesOf(const QVector<TiffData*>& stack)
{
    Values r;
    for (const TiffData* d : stack)
        r << d->energy;
    return r;
}

// The image the view paints: the one column whose middle is bright (-1 for none, -2
// for several).
int shownColumn(Body& b)
{
    const QImage g = b.dispA->grab().toImage();
    int col = -1;
    for (int k = 0; k < W; ++k) {
        // Reads the middle of each column, away from its borders: in a view 600 pixels wide,
        // column 3 is sampled at x = int(3.5 * 600 / 8) = 262.
        const QColor c = g.pixelColor(int((k + 0.5) * g.width() / W), g.height() / 2);
        if (c.lightness() > 128)
            col = col < 0 ? k : -2;
    }
    return col;
}

// The debug lines written while it lives that begin with prefix.
class DebugLines {
public:
    explicit DebugLines(const QString& prefix)
    {
        // Qt's message handler is a plain function without an object, so it reaches this one
        // through the static pointer. Pointer and prefix are set before the handler is installed
        // because it uses both. Just one DebugLines may live at a time: a second would take over
        // the pointer and clear it at its end.
        self = this;
        this->prefix = prefix;
        previous = qInstallMessageHandler(handler);
    }
    ~DebugLines()
    {
        // The earlier handler goes back first; with the pointer cleared before that, a message in
        // between would reach the handler without an object.
        qInstallMessageHandler(previous);
        self = nullptr;
    }
    QStringList lines;

private:
    static void handler(QtMsgType t, const QMessageLogContext& c, const QString& m)
    {
        if (m.startsWith(self->prefix))
            self->lines << m;
        else
            self->previous(t, c, m);
    }
    static inline DebugLines* self = nullptr;
    QString prefix;
    QtMessageHandler previous = nullptr;
};

QString writeSized(const QString& name, int w, int h)
{
    QVector<quint16> px(w * h, 100);
    TiffWriter().write(name, w, h, px.constData());
    return name;
}

// A stack of n small images at 8950 + 3k eV with an absorption edge at 8990 eV that
// varies over the image, named by their energies, and three I0 images around it.
constexpr int edgeW = 24, edgeH = 16;

QStringList writeEdgeStack(const QString& dir, int n)
{
    QStringList files;
    for (int k = 0; k < n; ++k) {
        // With n = 30 the energies run from 8950 to 9037 eV, and the edge at 8990 falls between
        // images 13 (8989) and 14 (8992). The edge's height grows with x and the level before it
        // with y, so a spectrum taken at the wrong pixel differs. The remainder of 11 adds a
        // ripple that is the same in each image.
        const double e = 8950 + 3 * k;
        files << writeImageOf(QString("%1/i1_%2.tif").arg(dir, energyTag(e)), edgeW, edgeH,
                              [e](int x, int y) {
                                  const double mu = 0.3 + 0.002 * y +
                                                    (0.6 + 0.01 * x) / (1 + std::exp((8990 - e) / 4));
                                  return 30000 * std::exp(-mu) + (x * 7 + y * 3) % 11;
                              });
    }
    return files;
}

QStringList writeEdgeI0(const QString& dir)
{
    QStringList files;
    // These energies enclose the range of the I1 stack, and the level rises by 0, 6 and 12 from
    // image to image, so the choice of I0 image for an energy shows in the spectra.
    for (double e : {8940.0, 9000.0, 9060.0})
        files << writeImageOf(QString("%1/i0_%2.tif").arg(dir, energyTag(e)), edgeW, edgeH,
                              [e](int x, int y) { return 30000 + x + 2 * y + (e - 8940) / 10; });
    return files;
}

void energyByName(SelectDataFiles* p)
{
    p->setEngByName(true);
    // The pattern wants five digits, an underscore and four digits. The names built with
    // energyTag() have to match it, or the edge stacks lose their energies.
    p->setEngByNameRegExp("[0-9]{5}_[0-9]{4}");
    p->setEngByNameFactor(1);
}

QString exact(double v)
{
    char t[40];
    // The hexadecimal form gives a double without rounding: 0.1 is 0x1.999999999999ap-4, and a
    // difference in the last bit changes the text. The longest finite value takes 24 characters,
    // so 40 are enough.
    std::snprintf(t, sizeof t, "%a", v);
    return QString::fromLatin1(t);
}

QString pointsOf(const Spectrum& s)
{
    QStringList l;
    for (const SpectrumPoint& p : s.points)
        l << exact(p.x) + " " + exact(p.y);
    return l.join(", ");
}

// What the main window shows of its I1 stack, numbers to the bit, and its pictures.
struct ShownState {
    QStringList facts;
    QImage rendering, view, picker, slider, spectrum;
};

ShownState shownState(Body& b)
{
    // Work the window has put off to the event loop is done first; otherwise the state would
    // depend on how far it had got.
    QCoreApplication::processEvents();
    ShownState s;
    SelectDataFiles* p = b.SelectI1Files;
    QStringList items, energies;
    for (int i = 0; i < p->Selected->count(); ++i)
        items << p->Selected->itemText(i) + " " + exact(p->Selected->itemData(i).toDouble());
    for (const TiffData* d : b.i1Data)
        energies << exact(d->energy);
    const XafsSpectrum& t = b.xafsView->target;
    // Facts are texts so that a failed comparison prints them. The shown image is given by its
    // place in the stack, since two windows hold different TiffData objects for the same file. The
    // order is the same for each window, and the word "marker" at the start of its entry is what
    // the paced test looks for.
    s.facts << "shown " + QString::number(b.i1Data.indexOf(b.dispA->tiffData))
            << "selected " + QString::number(p->Selected->currentIndex())
            << "count " + p->Count->text() << "items " + items.join("; ")
            << "energies " + energies.join(" ")
            << QString("slider %1 of %2").arg(b.SeekBar->value()).arg(b.SeekBar->maximum())
            << "image no " + b.ImgNo->text() + " " + b.ImgNo->toolTip()
            << QString("size %1 x %2 at %3, %4").arg(b.imgW).arg(b.imgH).arg(b.curX).arg(b.curY)
            << "marker " + exact(b.xafsView->markerEnergy)
            << "x range " + exact(b.xafsView->dispXMin) + " " + exact(b.xafsView->dispXMax) + " " +
                   exact(b.xafsView->fullXMin) + " " + exact(b.xafsView->fullXMax)
            << "auto x range " + QString::number(b.xafsView->autoXRange)
            << "mu " + pointsOf(t) << "normalised " + pointsOf(t.dnpb)
            << "edge " + exact(t.E0) + " jump " + exact(t.dMut)
            << "raw " + pointsOf(b.xafsView->rawSpectrum)
            << "analyzer " + pointsOf(b.analyzer->aSpectrum.dnpb)
            << "labels " + b.Position->text() + " " + b.EShiftOnTbl->text() + " " +
                   b.EShiftFromStd->text()
            << "status " + b.statusBar()->currentMessage()
            << QString("repaints %1 %2 %3").arg(p->updatesEnabled()).arg(b.SeekBar->updatesEnabled())
                   .arg(p->layout()->isEnabled());
    // Copies the image the view has rendered; it stays null when nothing is shown or rendered,
    // which the comparison rules out separately.
    if (b.dispA->tiffData && b.dispA->tiffData->img)
        s.rendering = *b.dispA->tiffData->img;
    s.view = b.dispA->grab().toImage();
    s.picker = p->grab().toImage();
    s.slider = b.SeekBar->grab().toImage();
    s.spectrum = b.xafsView->Xafs->grab().toImage();
    return s;
}

// A window as a user has it for an I1 load by file names, with the I0 stack loaded.
void prepareEdgeWindow(Body& b, const QStringList& i0, bool paced)
{
    // Set before the first load, so that the whole life of the window follows one mode: with false
    // it follows each image as it is taken. The pickers get their name pattern before the I0 files
    // are loaded, as energies come from the names. A failed check in here ends this helper and not
    // the calling test.
    b.paceFollows = paced;
    b.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b));
    energyByName(b.SelectI0Files);
    energyByName(b.SelectI1Files);
    load(b, b.SelectI0Files, i0);
}

} // namespace

class TestBody : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // One untouched window serves every row of the form's initial texts: building the
    // window with all its other windows for each row made that table the slowest test.
    std::unique_ptr<Body> formBody;

private slots:
    void initTestCase()
    {
        // QtTest runs this before the other test functions, so the globals are in place when the
        // first window is built.
        initGlobals();
        QVERIFY(dir.isValid());
    }

    void construction()
    {
        Body b;
        // A size of -1 means that no I1 image has been taken yet.
        QCOMPARE(b.imgW, -1);
        QCOMPARE(b.imgH, -1);
        QVERIFY(b.ShowData->isChecked());
        // The spectrum window opens with the constructor, while the main window stays hidden until
        // show().
        QVERIFY(b.xafsView && b.xafsView->isVisible());
        QCOMPARE(b.xafsView->windowTitle(), QString("Spectrum at the position"));
        QCOMPARE(b.xafsViews, QVector<XafsView*>{b.xafsView});
        QVERIFY(!b.isVisible());
        QCOMPARE(b.windowTitle(), QString("Kelvadrome"));
        QCOMPARE(b.size(), QSize(986, 1007));
        QCOMPARE(globalCBar, b.CBar);
        QCOMPARE(b.CBarAll->textButton.text(), QString("Set All"));
        QCOMPARE(b.eShiftMap.name, QString("a2d esm"));
        // The ids are the positions of the four choices and are used to look buttons up, as with
        // button(1) below, so a new choice must not shift them.
        QCOMPARE(b.imgSelectGroup.id(b.ShowData), 0);
        QCOMPARE(b.imgSelectGroup.id(b.ShowI0), 1);
        QCOMPARE(b.imgSelectGroup.id(b.ShowShiftMap), 2);
        QCOMPARE(b.imgSelectGroup.id(b.ShowResAnalysis), 3);
        b.imgSelectGroup.button(1)->click();
        QVERIFY(b.ShowI0->isChecked() && !b.ShowData->isChecked());
        QCOMPARE(b.HCross->orientation, 0);
        QCOMPARE(b.VCross->orientation, 1);
        QCOMPARE(b.SelectI1Files->Select->text(), QString("I1 Data"));
        QCOMPARE(b.SelectI0Files->eofSetup->windowTitle(), QString("I0 Data"));
        // Both loader threads run from construction on, before any file is chosen, and the loader
        // object belongs to its thread so that its slots are run there.
        QVERIFY(b.loadI1Thread->isRunning() && b.loadI0Thread->isRunning());
        QCOMPARE(b.loadI1->thread(), b.loadI1Thread);
        QVERIFY(!b.darkData && !b.analyzing2D);
        QCOMPARE(b.dispA->minimumSize(), QSize(600, 600));
        QCOMPARE(b.selectDarkDialog->fileMode(), QFileDialog::ExistingFiles);
        // A queued connection copies its arguments by their registered type names. For an unknown
        // name Qt prints a warning and does not connect, which would show up just at run time, so
        // the names are checked here.
        for (const char* t : {"XafsSpectrum", "XafsSpectrum*", "CmdLine", "LCFRefInput",
                              "QVector<LCFRefInput>", "LCFFitResult", "ElemCtrlCond",
                              "QVector<ElemCtrlCond>", "ElemsBGValues", "ElemsResult"})
            QVERIFY2(QMetaType::type(t) != QMetaType::UnknownType, t);
        QCOMPARE(b.ToolBox->count(), 4);
        QCOMPARE(b.ToolBox->currentIndex(), 0);
        QStringList pages;
        for (int k = 0; k < 4; ++k)
            pages << b.ToolBox->itemText(k);
        QCOMPARE(pages, QStringList({"Save Img/Data", "Save Proc. Data", "DeGlitch", "Extra"}));
        QVERIFY(b.menuBar() && b.statusBar());
    }

    void formTexts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        const char* rows[][2] = {
            {"HWidth", "10"}, {"VWidth", "10"}, {"ImgNo", "0"}, {"Value", "0.0"},
            {"DarkValue", "0.0"}, {"Position", "(0,0)"}, {"EShiftOnTbl", "0.0"},
            {"EShiftFromStd", "0.0"}, {"DeGlitchFactor", "2.0"}, {"DeGlitchRatio", "0.1"},
            {"DarkFileName", ""}, {"Prev", "..."}, {"Next", "..."}, {"ZoomIn", "Zoom in"},
            {"ResetScale", "Reset Scale"}, {"BatchCtrlB", "Batch Ctrl."}, {"CheckVals", "Chk Vals"},
            {"SaveDataCfgB", "Cfg."}, {"SaveFlatDark", "Save Flat Dark"}, {"SaveImage", "Save Image"},
            {"SaveData", "Save Data"}, {"SaveEachSpectrum", "Save Each Spectrum"},
            {"SaveAsNormalizedXAFS", "Normalized XAFS"}, {"SaveAsRawXAFS", "Raw XAFS"},
            {"SaveAsRaw", "Raw"}, {"DeGlitch", "de Glitch"}, {"NormalizeEShift", "NES"},
            {"ShowProcImg", ""}, {"ExecFourierA", "Exec F.A."}, {"ShowData", "Data"},
            {"ShowI0", "I0"}, {"ShowShiftMap", "Shift"}, {"ShowResAnalysis", "Res. Analysis"},
            {"OpenCalibCtrl", "Show Cali. Ctrl."}, {"ShowXafsView", "Show Spectrum"},
            {"ShowImgProc", "Show Img. Proc."}, {"ShowAnalyzer", "Show Analyzer"},
            {"ShowAnalyzer2", "Show Analyser2"}, {"SelectDark", "Dark Data"}, {"ClearDark", "Clear"},
            {"FluoType", "Fluo. Type"},
        };
        for (auto& r : rows)
            QTest::newRow(r[0]) << r[0] << r[1];
    }
    void formTexts()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        // Built by whichever row runs first, as QtTest can run a single row. The rows after it use
        // the same window, so nothing in this function may change it.
        if (!formBody)
            formBody = std::make_unique<Body>();
        Body& b = *formBody;
        QObject* w = b.findChild<QObject*>(name);
        QVERIFY(w);
        // Labels, line edits and buttons all have a text property, so one table serves them
        // without a cast to each class.
        QCOMPARE(w->property("text").toString(), text);
        if (name == "SaveAsNormalizedXAFS")
            QVERIFY(w->property("checked").toBool());
        if (name == "FluoType" || name == "ShowProcImg" || name == "SaveAsRaw")
            QVERIFY(!w->property("checked").toBool());
        if (name == "ImgNo")
            QVERIFY(b.ImgNo->isReadOnly());
        if (name == "ImgNo" || name == "Value")
            QCOMPARE(qobject_cast<QWidget*>(w)->styleSheet(),
                     QString("background-color: rgb(255, 255, 222);"));
    }

    // Ends the shared window within the test run and not in the destructor of the test object.
    // Resetting is harmless when no row ran and the pointer is null.
    void cleanupTestCase() { formBody.reset(); }

    // Numbers, units, the name pattern and style sheets are read back as data: no
    // translation may change them, whatever it holds; captions do follow it.
    void dataTextsStayUntranslated()
    {
        struct EveryText : QTranslator {
            // A QTranslator without a loaded file calls itself empty, and installing an empty one
            // counts as failed.
            bool isEmpty() const override { return false; }
            QString translate(const char*, const char* source, const char*, int) const override
            {
                return QString("~") + QString::fromUtf8(source);
            }
        } translator;
        // Texts are translated while the window is being built, so the translator is there just
        // for the constructor. Removing it at once keeps it from the tests that follow, and the
        // caption checked next still carries the mark.
        QCoreApplication::installTranslator(&translator);
        Body b;
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(b.ShowXafsView->text(), QString("~Show Spectrum"));
        const QString pale("background-color: rgb(255, 255, 222);");
        const QVector<QPair<QString, QString>> texts = {
            {b.HWidth->text(), "10"}, {b.VWidth->text(), "10"}, {b.ImgNo->text(), "0"},
            {b.Value->text(), "0.0"}, {b.DarkValue->text(), "0.0"}, {b.Position->text(), "(0,0)"},
            {b.EShiftOnTbl->text(), "0.0"}, {b.EShiftFromStd->text(), "0.0"},
            {b.DeGlitchFactor->text(), "2.0"}, {b.DeGlitchRatio->text(), "0.1"},
            {b.Value->styleSheet(), pale}, {b.ImgNo->styleSheet(), pale},
        };
        for (const auto& t : texts)
            QCOMPARE(t.first, t.second);
        SelectDataFiles* p = b.SelectI1Files;
        QCOMPARE(p->CutFirst->text(), QString("0"));
        QCOMPARE(p->Skip->text(), QString("1"));
        QCOMPARE(p->CutLast->text(), QString("0"));
        QCOMPARE(p->Count->text(), QString("0"));
        EOFSetup* e = p->eofSetup;
        QCOMPARE(e->Pattern->text(), QString("(\\d|)\\d\\d\\d\\d_\\d\\d\\d\\d"));
        QCOMPARE(e->Factor->text(), QString("1"));
        QCOMPARE(e->Start->text(), QString("8000"));
        QCOMPARE(e->End->text(), QString("9000"));
        QCOMPARE(e->Delta->text(), QString("1"));
        QCOMPARE(e->NumOfPoints->text(), QString("1000"));
        QStringList units;
        for (int k = 0; k < e->DisplayUnit->count(); ++k)
            units << e->DisplayUnit->itemText(k);
        QCOMPARE(units, QStringList({"eV", "keV", "deg"}));
        // The unit box is read by its text: keV still scales.
        e->FromFileNum->setChecked(true);
        e->EvenInEnergy->setChecked(true);
        e->DisplayUnit->setCurrentIndex(1);
        e->Start->setText("8");
        e->Delta->setText("0.001");
        // 8 keV + 25 * 0.001 keV = 8.025 keV, returned as 8025 eV.
        QCOMPARE(e->energyOfFile("a.tif", 25), 8025.0);
    }

    void skipAndCuts_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("skip");
        QTest::addColumn<QString>("cutFirst");
        QTest::addColumn<QString>("cutLast");
        QTest::addColumn<Ints>("indices");
        // Cutting 1 at the front and 2 at the back of 10 files leaves 1 to 7, and each third of
        // these is 1, 4 and 7. Numbers out of range and texts that are no numbers act like a step
        // of 1 and cuts of 0.
        QTest::newRow("every third, cut 1 and 2") << 10 << "3" << "1" << "2" << Ints{1, 4, 7};
        QTest::newRow("skip 0") << 4 << "0" << "0" << "0" << Ints{0, 1, 2, 3};
        QTest::newRow("negative") << 4 << "-2" << "-1" << "-3" << Ints{0, 1, 2, 3};
        QTest::newRow("not numbers") << 3 << "x" << "y" << "z" << Ints{0, 1, 2};
        QTest::newRow("cut everything") << 3 << "1" << "2" << "1" << Ints{};
    }
    void skipAndCuts()
    {
        QFETCH(int, n);
        QFETCH(QString, skip);
        QFETCH(QString, cutFirst);
        QFETCH(QString, cutLast);
        QFETCH(Ints, indices);
        QTemporaryDir d;
        Body b;
        energyByNumber(b.SelectI1Files, 8000, 1);
        b.SelectI1Files->Skip->setText(skip);
        b.SelectI1Files->CutFirst->setText(cutFirst);
        b.SelectI1Files->CutLast->setText(cutLast);
        load(b, b.SelectI1Files, writeStack(d.path(), n));
        QCOMPARE(indicesOf(b.i1Data), indices);
        Values energies;
        // The energy goes by the place in the choice of files and not in the loaded stack: file 4
        // has 8004 eV although it is the second image taken.
        for (int i : indices)
            energies << 8000.0 + i;
        QCOMPARE(energiesOf(b.i1Data), energies);
        QCOMPARE(b.SelectI1Files->Selected->count(), indices.size());
        QCOMPARE(b.SelectI1Files->Count->text(), QString::number(indices.size()));
        for (int k = 0; k < indices.size(); ++k) {
            QCOMPARE(b.SelectI1Files->Selected->itemText(k), b.i1Data[k]->fileName);
            QCOMPARE(b.SelectI1Files->Selected->itemData(k).toDouble(), energies[k]);
        }
        if (!indices.isEmpty()) {
            QCOMPARE(b.imgW, W);
            QCOMPARE(b.imgH, H);
            QCOMPARE(b.SeekBar->maximum(), indices.size() - 1);
            QCOMPARE(b.dispA->tiffData, b.i1Data.last()); // Show Latest
            QCOMPARE(b.ImgNo->text(), QString::number(indices.size() - 1));
            QCOMPARE(b.ImgNo->toolTip(), b.i1Data.last()->fileName);
        }
    }

    void energySources_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<Values>("energies");
        // Two steps make three points from 8000 to 9000 eV. The middle one lies halfway in angle
        // and so at 8469.74 eV, not at 8500.
        QTest::newRow("number, even in angle") << "angle" << Values{8000, 8469.74, 9000};
        // This row leaves the picker at its defaults. The folder's name fits the default pattern
        // while the file names do not, so the expected 0, 1 and 2 show that the folder takes no
        // part.
        QTest::newRow("name in a folder named like a pattern") << "name" << Values{0, 1, 2};
        QTest::newRow("reference file") << "ref" << Values{8000, 8000, 8000};
    }
    void energySources()
    {
        QFETCH(QString, source);
        QFETCH(Values, energies);
        QTemporaryDir d;
        QVERIFY(QDir(d.path()).mkdir("8980_1234"));
        const QString folder = d.filePath("8980_1234");
        Body b;
        SelectDataFiles* p = b.SelectI0Files;
        if (source == "angle") {
            p->setEngByCalc(true);
            p->setEngCalcStart(8000);
            p->setEngCalcNum(2);
            p->setEngCalcEnd(9000);
        } else if (source == "ref") {
            QFile f(d.filePath("ref.dat"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // One angle for three images: all of them get its energy. It is written with 17 digits
            // so that it reads back as the same double and the result stays within the 0.01 eV
            // allowed below.
            f.write("angle\n" + QByteArray::number(EOFSetup().angleOf(8000), 'g', 17) + "\n");
            f.close();
            p->setEngByRef(f.fileName());
        }
        load(b, p, writeStack(folder, 3));
        QCOMPARE(b.i0Data.size(), 3);
        for (int k = 0; k < 3; ++k)
            QVERIFY2(std::fabs(b.i0Data[k]->energy - energies[k]) < 0.01,
                     qPrintable(QString::number(b.i0Data[k]->energy, 'f', 3)));
        // I0 images change neither the image size nor the slider.
        QCOMPARE(b.imgW, -1);
        QCOMPARE(b.SeekBar->maximum(), 99);
    }

    void unreadableFileLeavesNoGap()
    {
        QTemporaryDir d;
        QStringList files = writeStack(d.path(), 5);
        QFile bad(files[2]);
        QVERIFY(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
        bad.write("not an image");
        bad.close();
        Body b;
        energyByNumber(b.SelectI1Files, 8000, 1);
        load(b, b.SelectI1Files, files);
        // The file is left out of the stack but keeps its number: the image after it has 8003 eV,
        // not 8002, so the others keep the energies they were measured at.
        QCOMPARE(indicesOf(b.i1Data), (Ints{0, 1, 3, 4}));
        QCOMPARE(energiesOf(b.i1Data), (Values{8000, 8001, 8003, 8004}));
        QCOMPARE(b.SelectI1Files->Selected->count(), 4);
    }

    void newAndAdd()
    {
        QTemporaryDir d;
        const QStringList a = writeStack(d.path(), 3, "a");
        const QStringList c = writeStack(d.path(), 2, "c");
        Body b;
        energyByNumber(b.SelectI1Files, 8000, 1);
        load(b, b.SelectI1Files, a);
        b.SelectI1Files->AddFiles->click();
        load(b, b.SelectI1Files, c);
        // Indices for the energy count from 0 again within each choice.
        QCOMPARE(energiesOf(b.i1Data), (Values{8000, 8001, 8002, 8000, 8001}));
        QCOMPARE(b.SeekBar->maximum(), 4);
        b.SelectI1Files->LoadNewFiles->click();
        load(b, b.SelectI1Files, c);
        QCOMPARE(b.i1Data.size(), 2);
        QCOMPARE(b.SelectI1Files->Count->text(), QString("2"));
    }

    void supersededLoadIsDropped()
    {
        QTemporaryDir d;
        const QStringList old = writeStack(d.path(), 60, "o");
        const QStringList fresh = writeStack(d.path(), 3, "n");
        Body b;
        energyByNumber(b.SelectI1Files, 8000, 1);
        int ends = 0;
        // Connected before the choices are made, so that no end is missed, and queued with the
        // window as context, so that the counter changes in this thread and not in the loader's.
        connect(b.loadI1, &LoadTiff::finishLoadFiles, &b, [&] { ++ends; }, Qt::QueuedConnection);
        b.SelectI1Files->onDialogFilesSelected(old);
        // Chosen before any image of the first choice was taken: the stack is emptied
        // now and the first choice's images that still arrive belong to no stack.
        b.SelectI1Files->onDialogFilesSelected(fresh);
        // Both loads report an end, also the one whose images are dropped, so waiting for the
        // first alone would check too early.
        QTRY_COMPARE_WITH_TIMEOUT(ends, 2, 20000);
        QCoreApplication::processEvents();
        QCOMPARE(b.i1Data.size(), 3);
        for (const TiffData* t : b.i1Data)
            QVERIFY(QFileInfo(t->fileName).fileName().startsWith("n"));
        QCOMPARE(b.SelectI1Files->Selected->count(), 3);
        QCOMPARE(b.SeekBar->maximum(), 2);
        // The spectrum's x-range fits the new choice, and later spectra keep it.
        QCOMPARE(b.xafsView->dispXMin, 8000.0);
        QCOMPARE(b.xafsView->dispXMax, 8002.0);
        QVERIFY(!b.xafsView->autoXRange);
    }

    void loadEndCompletesTheStack()
    {
        // With Show Latest off, images taken while the loader still counts as busy stop
        // early; if the last one is among them, the end of the load still sets the image
        // size, the slider range and the selection.
        QTemporaryDir d;
        const QStringList files = writeStack(d.path(), 3);
        Body b;
        b.SelectI1Files->setShowLatest(false);
        // No load was asked for; the flag alone puts the window in the state of a load under way,
        // and the images are handed over by hand.
        b.loadI1->busy = true;
        for (int k = 0; k < 3; ++k) {
            auto* t = new TiffData;
            QVERIFY(t->load(files[k]));
            b.loadedI1(t, k);
        }
        // All three images are in the stack, yet the size is still unset: each stopped early
        // because of the flag.
        QCOMPARE(b.imgW, -1);
        b.loadI1->busy = false;
        b.finishedLoadI1Files();
        QCOMPARE(b.imgW, W);
        QCOMPARE(b.imgH, H);
        QCOMPARE(b.SeekBar->maximum(), 2);
        QCOMPARE(b.SelectI1Files->Selected->currentIndex(), 2);
        QVERIFY(!b.dispA->tiffData); // the view keeps what it had
        QVERIFY(!b.xafsView->autoXRange);
        b.loadedI1(nullptr, 3); // ignored
        QCOMPARE(b.i1Data.size(), 3);
    }

    void queuedImagesShowOnlyTheNewest()
    {
        // Images handed over in one go (as queued loaded() signals are) are all taken;
        // the newest is shown and selected once they are, the others never rendered.
        QTemporaryDir d;
        const QStringList files = writeStack(d.path(), 3);
        Body b;
        for (int k = 0; k < 3; ++k) {
            auto* t = new TiffData;
            QVERIFY(t->load(files[k]));
            b.loadedI1(t, k);
        }
        QCOMPARE(b.i1Data.size(), 3);
        // Size and slider range are set while the images are being taken. The view, the selection
        // and the number wait for the event loop, which runs in the next step.
        QCOMPARE(b.imgW, W);
        QCOMPARE(b.SeekBar->maximum(), 2);
        QCoreApplication::processEvents();
        QCOMPARE(b.dispA->tiffData, b.i1Data[2]);
        QCOMPARE(b.SelectI1Files->Selected->currentIndex(), 2);
        QCOMPARE(b.ImgNo->text(), QString("2"));
        QVERIFY(!b.i1Data[0]->img && !b.i1Data[1]->img);
    }

    // The window follows a load once a frame at most, and less often where following
    // would take a large share of the load's time; each time it does, and at the end,
    // it shows exactly what following every image as it is taken shows.
    void pacedFollowsShowWhatEachImageWould_data()
    {
        QTest::addColumn<bool>("shuffled");
        QTest::addColumn<bool>("byLoader");
        QTest::newRow("energies in order, loaded") << false << true;
        QTest::newRow("energies out of order, loaded") << true << true;
        QTest::newRow("energies in order, in batches") << false << false;
        QTest::newRow("energies out of order, in batches") << true << false;
    }
    void pacedFollowsShowWhatEachImageWould()
    {
        QFETCH(bool, shuffled);
        QFETCH(bool, byLoader);
        QTemporaryDir d;
        constexpr int n = 30;
        QStringList files = writeEdgeStack(d.path(), n);
        if (shuffled) {
            QStringList mixed;
            for (int k = 0; k < n; ++k)
                mixed << files[(k * 7) % n];
            files = mixed;
        }
        const QStringList i0 = writeEdgeI0(d.path());
        Body plain, paced;
        prepareEdgeWindow(plain, i0, false);
        prepareEdgeWindow(paced, i0, true);
        // While images arrive, the spectrum is rebuilt before the newest image is
        // selected, so its energy marker stands at the image selected by the follow
        // before: the previous image when every image is followed, the newest of the
        // previous batch here (the first image, which becomes current as the list's
        // first item, for the first batch). The end of the load marks the image shown.
        double markedBefore = -1.0;
        // A failed check leaves just this lambda, so the batch loop asks for currentTestFailed()
        // after calling it.
        auto same = [&](Body& a, Body& b, bool loadEnded) {
            ShownState x = shownState(a), y = shownState(b);
            if (!loadEnded) {
                // The two lists are built in the same order, so one index finds the marker in
                // both. It is checked by itself and then removed, as during a load the two windows
                // place it differently.
                const int m = int(x.facts.indexOf(QRegularExpression("^marker .*")));
                QVERIFY(m >= 0);
                if (markedBefore < 0)
                    markedBefore = b.i1Data.first()->energy;
                // With energies in order, the first batch leaves the marker at 8950 eV. The second
                // brings images 1 and 2, and the paced window still marks image 0, 8950, where the
                // plain one has reached image 1, 8953. For the third batch the paced window marks
                // image 2, 8956.
                QCOMPARE(y.facts[m], "marker " + exact(markedBefore));
                x.facts.removeAt(m);
                y.facts.removeAt(m);
                markedBefore = b.i1Data.last()->energy;
            }
            QCOMPARE(y.facts, x.facts);
            QVERIFY(!x.rendering.isNull());
            QCOMPARE(y.rendering, x.rendering);
            QCOMPARE(y.view, x.view);
            QCOMPARE(y.picker, x.picker);
            QCOMPARE(y.slider, x.slider);
            if (loadEnded) // before, the plots differ by where the marker stands
                QCOMPARE(y.spectrum, x.spectrum);
        };
        if (byLoader) {
            load(plain, plain.SelectI1Files, files);
            load(paced, paced.SelectI1Files, files);
            same(plain, paced, true);
            return;
        }
        // Batches of images as a busy loader hands them over: after each, the paced
        // window's follow is awaited and compared.
        plain.loadI1->busy = paced.loadI1->busy = true;
        int k = 0;
        // The batches add up to 30, so the last one ends with the last file, as checked after the
        // loop.
        for (int batch : {1, 2, 5, 9, 13}) {
            for (int j = 0; j < batch; ++j, ++k) {
                for (Body* b : {&plain, &paced}) {
                    // Each window gets its own TiffData, loaded from the same file, because each
                    // keeps what it is given in its own stack.
                    auto* t = new TiffData;
                    QVERIFY(t->load(files[k]));
                    b->loadedI1(t, k);
                }
            }
            // The paced window follows in its own time, so the test waits until its view has the
            // newest image and then until the slider repaints again. The grabbed pictures would
            // otherwise catch it halfway.
            QTRY_COMPARE(paced.dispA->tiffData, paced.i1Data.last());
            QTRY_VERIFY(paced.SeekBar->updatesEnabled());
            same(plain, paced, false);
            if (QTest::currentTestFailed())
                return;
        }
        QCOMPARE(k, n);
        plain.loadI1->busy = paced.loadI1->busy = false;
        plain.finishedLoadI1Files();
        paced.finishedLoadI1Files();
        same(plain, paced, true);
    }

    void browsing()
    {
        QTemporaryDir d;
        Body b;
        b.show();
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        energyByNumber(b.SelectI1Files, 8000, 1);
        load(b, b.SelectI1Files, writeStack(d.path(), 4));
        QCOMPARE(b.dispA->tiffData, b.i1Data[3]);
        QCOMPARE(shownColumn(b), 3);

        QTest::mouseClick(b.Prev, Qt::LeftButton);
        QCOMPARE(b.SelectI1Files->Selected->currentIndex(), 2);
        QCOMPARE(shownColumn(b), 2);
        QCOMPARE(b.SeekBar->value(), 2);
        QCOMPARE(b.ImgNo->text(), QString("2"));
        QTest::mouseClick(b.Next, Qt::LeftButton);
        QTest::mouseClick(b.Next, Qt::LeftButton); // at the last image: stays
        QCOMPARE(shownColumn(b), 3);

        // Dragging the slider selects the image and marks its energy in the spectrum.
        QSignalSpy updated(b.xafsView, &XafsView::updated);
        // Qt sends sliderMoved just while the slider is held down. Pressing, moving and releasing
        // it from code thus stands for a drag, whereas setValue() below counts as a change made by
        // the program.
        b.SeekBar->setSliderDown(true);
        b.SeekBar->setSliderPosition(1);
        b.SeekBar->setSliderDown(false);
        QCOMPARE(b.SelectI1Files->Selected->currentIndex(), 1);
        QCOMPARE(shownColumn(b), 1);
        QCOMPARE(b.xafsView->markerEnergy, 8001.0);
        QCOMPARE(updated.count(), 1);
        // Setting the slider from code starts nothing.
        b.SeekBar->setValue(3);
        QCOMPARE(b.SelectI1Files->Selected->currentIndex(), 1);

        // Without Show Latest, Prev and Next move only the picker's selection.
        b.SelectI1Files->setShowLatest(false);
        QTest::mouseClick(b.Prev, Qt::LeftButton);
        QCOMPARE(b.SelectI1Files->Selected->currentIndex(), 0);
        // The picker has moved to image 0 while the view still holds image 1; seekImage() below
        // shows its image whatever that setting is.
        QCOMPARE(shownColumn(b), 1);
        b.seekImage(2);
        QCOMPARE(shownColumn(b), 2);
        QCOMPARE(b.ImgNo->toolTip(), b.i1Data[2]->fileName);
    }

    void showingTheI0Stack()
    {
        QTemporaryDir d;
        Body b;
        b.show();
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        energyByNumber(b.SelectI1Files, 8000, 1);
        energyByNumber(b.SelectI0Files, 8000, 1);
        load(b, b.SelectI1Files, writeStack(d.path(), 4, "a"));
        load(b, b.SelectI0Files, writeStack(d.path(), 2, "b"));
        b.SelectI0Files->select(1);
        // Clicks near the left edge, on the round mark: a radio button can be wider than the part
        // of it that takes clicks.
        QTest::mouseClick(b.ShowI0, Qt::LeftButton, {}, QPoint(6, b.ShowI0->height() / 2));
        QCOMPARE(b.dispA->tiffData, b.i0Data[1]);
        QCOMPARE(shownColumn(b), 1);
        // Past the last I0 image the slider moves and nothing else happens.
        b.xafsView->markerEnergy = -1;
        b.SeekBar->setSliderDown(true);
        // The slider still covers the four I1 images while I0 has two, so 3 has no I0 image. The
        // marker was set to -1 by hand so that a change would be seen.
        b.SeekBar->setSliderPosition(3);
        b.SeekBar->setSliderDown(false);
        QCOMPARE(b.xafsView->markerEnergy, -1.0);
        QCOMPARE(b.SelectI0Files->Selected->currentIndex(), 1);
        b.SeekBar->setSliderDown(true);
        b.SeekBar->setSliderPosition(0);
        b.SeekBar->setSliderDown(false);
        QCOMPARE(b.xafsView->markerEnergy, 8000.0);
        QTest::mouseClick(b.ShowData, Qt::LeftButton, {}, QPoint(6, b.ShowData->height() / 2));
        QCOMPARE(b.dispA->tiffData, b.i1Data[3]);

        // Emptying the I0 stack blanks the view even while an I1 image is shown.
        QTest::mouseClick(b.SelectI0Files->Clear, Qt::LeftButton);
        QVERIFY(b.i0Data.isEmpty());
        QCOMPARE(b.SelectI0Files->Count->text(), QString("0"));
        QVERIFY(!b.dispA->tiffData && !b.dispA->image);
        const QImage blank = b.dispA->grab().toImage();
        QCOMPARE(blank.pixelColor(blank.width() / 2, blank.height() / 2), QColor(Qt::white));
        QCOMPARE(b.i1Data.size(), 4);
        QTest::mouseClick(b.SelectI1Files->Clear, Qt::LeftButton);
        QVERIFY(b.i1Data.isEmpty());
        QCOMPARE(b.imgW, W); // clearing keeps the size
    }

    void withoutImages()
    {
        Body b;
        // There is no image 3, yet the slider and the number follow the call. The view stays
        // empty, and prev(), next() and sliderMoved() leave the marker and the selection as they
        // were.
        b.showData(3);
        QCOMPARE(b.SeekBar->value(), b.SeekBar->maximum() < 3 ? b.SeekBar->maximum() : 3);
        QCOMPARE(b.ImgNo->text(), QString("3"));
        QVERIFY(!b.dispA->tiffData);
        b.prev();
        b.next();
        b.sliderMoved(2);
        QCOMPARE(b.xafsView->markerEnergy, -1.0);
        QCOMPARE(b.SelectI1Files->Selected->currentIndex(), -1);
    }

    void darkImage()
    {
        QTemporaryDir d;
        const QString good = writeImage(d.filePath("dark.tif"), 0);
        const QString other = writeImage(d.filePath("dark2.tif"), 1);
        QFile bad(d.filePath("bad.tif"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("nothing");
        bad.close();
        Body b;
        b.show();
        b.selectedDark(good);
        QVERIFY(b.darkData);
        QCOMPARE(b.DarkFileName->text(), good);
        QCOMPARE(b.darkData->energy, 0.0);
        QVERIFY(!b.darkData->cbar);
        // A file that cannot be read also drops the dark image loaded before, so the window never
        // goes on with one whose name it no longer shows.
        b.selectedDark(bad.fileName());
        QVERIFY(!b.darkData);
        QVERIFY(b.DarkFileName->text().isEmpty());

        // The dark dialog loads a single file; two chosen files load nothing.
        QTest::mouseClick(b.SelectDark, Qt::LeftButton);
        QVERIFY(b.selectDarkDialog->isVisible());
        b.selectDarkDialog->setDirectory(d.path());
        b.selectDarkDialog->selectFile("\"dark.tif\" \"dark2.tif\"");
        // accept() is protected in QFileDialog; calling it by name through the meta-object gets
        // around that and closes the dialog as its button does.
        QMetaObject::invokeMethod(b.selectDarkDialog.get(), "accept");
        QVERIFY(!b.darkData);
        QTest::mouseClick(b.SelectDark, Qt::LeftButton);
        b.selectDarkDialog->selectFile(other);
        QMetaObject::invokeMethod(b.selectDarkDialog.get(), "accept");
        QVERIFY(b.darkData);
        QCOMPARE(b.darkData->fileName, other);
        QTest::mouseClick(b.ClearDark, Qt::LeftButton);
        QVERIFY(!b.darkData);
        QVERIFY(b.DarkFileName->text().isEmpty());
    }

    // Spectra take I0 and dark values at the I1 pixel: images of another size are
    // reported once per load, naming both sizes, on the message line and the debug
    // output.
    void otherSizesAreReported()
    {
        QTemporaryDir d;
        Body b;
        // Installed before the first load so that it catches each report. With this prefix other
        // debug output passes through, and counting the lines tells how often a mismatch was said.
        DebugLines said("Size mismatch");
        load(b, b.SelectI1Files, writeStack(d.path(), 2));
        QVERIFY(said.lines.isEmpty());
        QStringList small;
        for (int k = 0; k < 3; ++k)
            small << writeSized(d.filePath(QString("s%1.tif").arg(k)), 5, 4);
        load(b, b.SelectI0Files, small);
        QCOMPARE(b.i0Data.size(), 3); // taken all the same
        // Three images are too small, but one line is written, and it names the first of them.
        QCOMPARE(said.lines.size(), 1);
        const QString first = QString("Size mismatch: I0 image %1 is 5 x 4 pixels, I1 images 8 x 6 "
                                      "pixels; spectra outside the smaller image are not valid")
                                  .arg(small[0]);
        QCOMPARE(said.lines[0], first);
        QCOMPARE(b.statusBar()->currentMessage(), first);
        load(b, b.SelectI0Files, small.mid(1)); // another load: said again, once
        QCOMPARE(said.lines.size(), 2);

        // An I1 load is checked against the I0 and the dark image already there.
        b.selectedDark(writeSized(d.filePath("dark.tif"), 8, 7));
        QCOMPARE(said.lines.size(), 3);
        QVERIFY(said.lines[2].contains("dark image " + d.filePath("dark.tif") + " is 8 x 7 pixels, "
                                       "I1 images 8 x 6 pixels"));
        load(b, b.SelectI1Files, writeStack(d.path(), 2, "more"));
        QCOMPARE(said.lines.size(), 4);
        // Both mismatches go into one line, so the count rises by one and the message line holds
        // them together.
        QVERIFY(said.lines[3].contains("I0 images 5 x 4 pixels"));
        QVERIFY(said.lines[3].contains("dark image 8 x 7 pixels"));
        QCOMPARE(b.statusBar()->currentMessage(), said.lines[3]);

        // Records of the I1 size are taken without a word.
        b.clearI0Files();
        b.selectedDark(writeSized(d.filePath("dark2.tif"), 8, 6));
        load(b, b.SelectI0Files, writeStack(d.path(), 2, "i0"));
        QCOMPARE(said.lines.size(), 4);
    }

    void closingAndLeavingDuringALoad()
    {
        QTemporaryDir d;
        const QStringList files = writeStack(d.path(), 80);
        // Held by a pointer so that the test decides when the window is destroyed, which is while
        // both loaders may still have files of the 80 to read.
        auto b = std::make_unique<Body>();
        QSignalSpy finishing(b.get(), &Body::finishing);
        b->show();
        QVERIFY(QTest::qWaitForWindowExposed(b.get()));
        b->SelectI1Files->onDialogFilesSelected(files);
        b->SelectI0Files->onDialogFilesSelected(files);
        QVERIFY(b->close());
        QCOMPARE(finishing.count(), 1);
        // The loaders are stopped before they go; a load still running ends first.
        b.reset();
        // Runs the event loop once more with the window gone, so that anything the loaders queued
        // and that still reached for it would show up within this test.
        QCoreApplication::processEvents();
    }
};

QTEST_MAIN(TestBody)
#include "tst_Body.moc"

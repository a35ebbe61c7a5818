// The main window's file dialogs are made when first opened: a window that was only
// built watches no folder, and the button of a dialog builds that dialog alone, with the
// settings and the start directory of the time the window was made.

#include "app/Body.h"

#include "analysis/Analyzer.h"
#include "analysis/CalibCtrl.h"
#include "batch/BatchCtrl.h"
#include "core/Globals.h"
#include "widgets/XafsView.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Looks through the application's whole widget list instead of the children of a Body, because the
// dialogs have no parent widget. Hidden dialogs count too. The pointers are borrowed and stay
// valid only as long as the dialogs do.
QVector<QFileDialog*> fileDialogs()
{
    QVector<QFileDialog*> r;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* d = qobject_cast<QFileDialog*>(w))
            r << d;
    return r;
}

int fileSystemModels()
{
    int n = 0;
    // Only direct children are counted, so a model is found once, at the widget that is its
    // parent. A recursive search would count it again for each widget further up. A model whose
    // parent is not a widget is not seen.
    for (QWidget* w : QApplication::allWidgets())
        n += w->findChildren<QFileSystemModel*>(QString(), Qt::FindDirectChildrenOnly).size();
    return n;
}

// Each value needs a case in both button() and dialog(). RefSelect is the one served by their
// default branches, so a value added without its own cases would silently test the reference scan
// dialog.
enum Opener { SelectI1, SelectDark, SaveImage, SaveEach, CalibLoadMap, AnalyzerMap1, ViewSave,
              BatchLoad, RefSelect };

// The button that opens the dialog, and the dialog as its holder gives it.
QPushButton* button(Body& b, int which)
{
    switch (which) {
    case SelectI1: return b.SelectI1Files->Select;
    case SelectDark: return b.SelectDark;
    case SaveImage: return b.SaveImage;
    case SaveEach: return b.SaveEachSpectrum;
    case CalibLoadMap: return b.calibCtrl->LoadMap;
    case AnalyzerMap1: return b.analyzer->SelMap1;
    case ViewSave: return b.xafsView->Save;
    case BatchLoad: return b.batchCtrl->Load;
    default: return b.SelectI1Files->eofSetup->SelRefFile;
    }
}

// Asks through built() so that looking does not open anything: the test expects null here before
// the click and the dialog after it.
QFileDialog* dialog(Body& b, int which)
{
    switch (which) {
    case SelectI1: return b.SelectI1Files->fileDialog.built();
    case SelectDark: return b.selectDarkDialog.built();
    case SaveImage: return b.saveImgDialog.built();
    case SaveEach: return b.saveEachDialog.built();
    case CalibLoadMap: return b.calibCtrl->loadMapDialog.built();
    case AnalyzerMap1: return b.analyzer->map1Dialog.built();
    case ViewSave: return b.xafsView->fileDialog.built();
    case BatchLoad: return b.batchCtrl->loadDialog.built();
    default: return b.SelectI1Files->eofSetup->refFileDialog.built();
    }
}

} // namespace

// Three separate folders let the start directory tell its source: data for dataRoot, scripts for
// batchRoot, and later for both once the window exists.
class TestBodyFileDialogs : public QObject {
    Q_OBJECT
    QTemporaryDir data, scripts, later;

private slots:
    void initTestCase()
    {
        QVERIFY(data.isValid() && scripts.isValid() && later.isValid());
    }

    void builtOnFirstOpen_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<bool>("batchFolder");
        QTest::addColumn<QStringList>("filters");
        // The modes travel as int, and the rows cast to match: QTest checks that a value's type is
        // the column's, so a bare enum value would be rejected at run time.
        QTest::addColumn<int>("fileMode");
        QTest::addColumn<int>("acceptMode");
        const QString any = "Any Files (* *.*)";
        const QStringList images = {"BQWZ Files, IMG Files, Tiff Files (*.dat *.img *.tif *.tiff)", any};
        const QStringList maps = {"Energy Distribution Map File (*.emp)", any};
        const QStringList xafs = {"XAFS Data File (*.dat)", any};
        QTest::newRow("stack files") << int(SelectI1) << false << images
                                     << int(QFileDialog::ExistingFiles) << int(QFileDialog::AcceptOpen);
        QTest::newRow("dark image") << int(SelectDark) << false << images
                                    << int(QFileDialog::ExistingFiles) << int(QFileDialog::AcceptOpen);
        QTest::newRow("save image") << int(SaveImage) << false << QStringList{"Image File (*.png)", any}
                                    << int(QFileDialog::AnyFile) << int(QFileDialog::AcceptSave);
        QTest::newRow("save each spectrum")
            << int(SaveEach) << false << QStringList{"XAFS Spectra (*.dat)", any}
            << int(QFileDialog::AnyFile) << int(QFileDialog::AcceptSave);
        QTest::newRow("load map") << int(CalibLoadMap) << false << maps
                                  << int(QFileDialog::ExistingFile) << int(QFileDialog::AcceptOpen);
        QTest::newRow("analyzer map 1") << int(AnalyzerMap1) << false << maps
                                        << int(QFileDialog::ExistingFile) << int(QFileDialog::AcceptOpen);
        QTest::newRow("save spectra") << int(ViewSave) << false << QStringList{"Data File (*.dat)", any}
                                      << int(QFileDialog::AnyFile) << int(QFileDialog::AcceptSave);
        // The one row with batchFolder set: its dialog has to start in scripts, the others in
        // data.
        QTest::newRow("load script") << int(BatchLoad) << true
                                     << QStringList{"Batch File (*.bat)", any}
                                     << int(QFileDialog::AnyFile) << int(QFileDialog::AcceptOpen);
        QTest::newRow("reference scan") << int(RefSelect) << false << xafs
                                        << int(QFileDialog::AnyFile) << int(QFileDialog::AcceptOpen);
    }

    void builtOnFirstOpen()
    {
        QFETCH(int, which);
        QFETCH(bool, batchFolder);
        QFETCH(QStringList, filters);
        QFETCH(int, fileMode);
        QFETCH(int, acceptMode);
        // Both roots have to be set before the Body is constructed, since its dialogs are expected
        // to open in the folders of that moment.
        dataRoot = data.path();
        batchRoot = scripts.path();
        Body b;
        // This also covers the row before: its Body is gone by now, and a parentless dialog that
        // outlived it would be found here.
        QVERIFY(fileDialogs().isEmpty());
        QCOMPARE(fileSystemModels(), 0);

        // The folders the window was made with are the ones its dialogs open in.
        dataRoot = batchRoot = later.path();
        QVERIFY(!dialog(b, which));
        QTest::mouseClick(button(b, which), Qt::LeftButton);
        QFileDialog* d = dialog(b, which);
        QVERIFY(d);
        // Comparing the whole list shows that the click built this dialog and no other; a second
        // one would make the list two long.
        QCOMPARE(fileDialogs(), QVector<QFileDialog*>{d});
        QCOMPARE(fileSystemModels(), 1);
        QVERIFY(d->isVisible());
        QVERIFY(!d->parentWidget());
        // For "load script" this is scripts, for "dark image" data. A dialog that read the roots
        // only when opened would give later and fail.
        QCOMPARE(d->directory(), QDir(batchFolder ? scripts.path() : data.path()));
        QCOMPARE(d->nameFilters(), filters);
        QCOMPARE(int(d->fileMode()), fileMode);
        QCOMPARE(int(d->acceptMode()), acceptMode);

        // Opened again, it is the same dialog.
        d->hide();
        QTest::mouseClick(button(b, which), Qt::LeftButton);
        // The pointers are compared, so a new dialog with equal settings would not pass.
        QCOMPARE(fileDialogs(), QVector<QFileDialog*>{d});
        d->hide();
    }
};

QTEST_MAIN(TestBodyFileDialogs)
#include "tst_BodyFileDialogs.moc"

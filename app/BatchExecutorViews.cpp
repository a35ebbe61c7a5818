// Batch commands of the main image view, its colour bar, the main spectrum window and
// saving. Each calls the slot of the window it drives.

#include "app/BatchExecutor.h"

#include "app/Body.h"
#include "app/Saving.h"
#include "batch/BatchCtrl.h"
#include "widgets/ColorBar.h"
#include "widgets/ImgDispA.h"
#include "widgets/XafsView.h"

#include <QAbstractButton>
#include <QDebug>

BatchExecutor::Answer BatchExecutor::views(BatchCmd c, const CmdLine& cmd)
{
    switch (c) {
    case BatchCmd::SelectDispImage: // id: 0 ShowData, 1 ShowI0, 2 ShowShiftMap, 3 ShowResAnalysis
        if (QAbstractButton* r = b.imgSelectGroup.button(toInt(cmd.arg(0))))
            r->setChecked(true);
        return Answer::Now;
    case BatchCmd::SeekImage: // n
        b.seekImage(toInt(cmd.arg(0)));
        return Answer::Now;
    case BatchCmd::MovePosition: // x y
        b.movePosition(toInt(cmd.arg(0)), toInt(cmd.arg(1)));
        return Answer::Now;
    case BatchCmd::CbarSetRange: { // min max, kept as given even when min > max
        const double min = toReal(cmd.arg(0));
        const double max = toReal(cmd.arg(1));
        b.CBar->rmin = min;
        b.CBar->rmax = max;
        b.CBar->paintCBar();
        qDebug() << "setting cbar" << min << max;
        return Answer::Now;
    }
    case BatchCmd::CbarSetAll:
        b.cBarUpdated();
        qDebug() << "cbar set all";
        return Answer::Now;
    case BatchCmd::SelectRegion: // x0 y0 x1 y1
        b.dispA->setSelectedArea(toInt(cmd.arg(0)), toInt(cmd.arg(1)), toInt(cmd.arg(2)),
                                 toInt(cmd.arg(3)));
        return Answer::Now;
    case BatchCmd::ScaleReset:
        b.dispA->resetImageViewWindow();
        return Answer::Now;
    case BatchCmd::ZoomIn:
        b.dispA->setViewWAsSelectedArea();
        return Answer::Now;
    case BatchCmd::XafsViewNormalize:
        b.xafsView->Normalized->setChecked(toFlag(cmd.arg(0)));
        return Answer::Now;
    case BatchCmd::XafsViewEnerugyCorrection:
        b.xafsView->ECorrect->setChecked(toFlag(cmd.arg(0)));
        return Answer::Now;
    default:
        return notCarriedOut(cmd);
    }
}

BatchExecutor::Answer BatchExecutor::saving(BatchCmd c, const CmdLine& cmd)
{
    const QString file = cmd.arg(0);
    if (!fileGiven(cmd, file))
        return Answer::Now;
    if (c == BatchCmd::SaveSpectra) {
        b.xafsView->saveData(file);
        return Answer::Now;
    }
    // What a save could not write goes into the batch log as well as the status bar:
    // a script must not look as if it had saved.
    const QMetaObject::Connection report =
        QObject::connect(b.saving.get(), &Saving::failed, b.batchCtrl,
                         [this](const QString& message) { logErr(message); });
    switch (c) {
    case BatchCmd::SaveImage:
        b.saveImage(file);
        break;
    case BatchCmd::SaveImageWNum: // file tag
        b.saveImageWNum(file, cmd.arg(1));
        break;
    case BatchCmd::SaveAllImages:
        b.saveAllImages(file);
        break;
    case BatchCmd::SaveData: // as the save options say
        b.saveData(file);
        break;
    case BatchCmd::SaveDataAsTiff:
        b.saveDataAsTiff(file, b.shownRefIndex());
        break;
    default:
        break;
    }
    QObject::disconnect(report);
    return Answer::Now;
}

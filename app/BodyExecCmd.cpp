// The main window's side of the batch language: its batch setup step and the executor,
// which carries out each line the interpreter sends and answers it with
// finishBatchExec(). Most commands answer at once; a file load answers when the loader
// has ended the request that the line sent, and quit never answers.

#include "app/Body.h"

#include "app/EOFSetup.h"
#include "app/SelectDataFiles.h"
#include "batch/BatchCtrl.h"
#include "batch/BatchDispatcher.h"
#include "batch/CmdName.h"

#include <QDebug>
#include <QDir>

namespace {

// Batch arguments convert without error reports: what is no number reads as 0, and a
// flag is set only by the integer 1.
int toInt(const QString& s)
{
    return s.toInt();
}

double toReal(const QString& s)
{
    return s.toDouble();
}

bool toFlag(const QString& s)
{
    return s.toInt() == 1;
}

QString g6(double v)
{
    return QString::number(v, 'g', 6);
}

// The files of a directory that match any of the wildcard filters (all files without
// one), in name order: the energies by file number follow this order, and a listing's
// own order is arbitrary. Each name is joined to the directory as written, with a
// separator when the directory text does not end in one.
QStringList filesOfPattern(const QString& dirText, const QStringList& filters)
{
    QDir dir(dirText);
    if (!filters.isEmpty())
        dir.setNameFilters(filters);
    QString prefix = dirText;
    if (!prefix.isEmpty() && !prefix.endsWith(QLatin1Char('/')) && !prefix.endsWith(QLatin1Char('\\')))
        prefix += QLatin1Char('/');
    QStringList names;
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
        names << prefix + name;
    return names;
}

} // namespace

void Body::setupBatch()
{
    batchThread = new QThread();
    batchDispatcher = new BatchDispatcher();
    batchDispatcher->moveToThread(batchThread);
    batchThread->start(QThread::InheritPriority);
    batchCtrl = new BatchCtrl(nullptr);
    batchCtrl->setBatchDispatcher(batchDispatcher);

    connect(BatchCtrlB, SIGNAL(clicked()), batchCtrl, SLOT(show()));
    connect(batchDispatcher, SIGNAL(execCmdSig(CmdLine, bool)), this, SLOT(execCmdSlot(CmdLine, bool)));
    connect(this, SIGNAL(finishBatchExec()), batchDispatcher, SLOT(finishBatchExec()));

    // Every load request is counted as it goes to its loader, so that the end of the
    // one a batch line sent can be told from the end of a load the user started.
    connect(this, &Body::loadI1Files, this, [this] { ++batchI1Loads.sent; });
    connect(this, &Body::loadI0Files, this, [this] { ++batchI0Loads.sent; });
}

void Body::loadEndedForBatch(bool i1)
{
    BatchLoads& loads = i1 ? batchI1Loads : batchI0Loads;
    ++loads.ended;
    if (loads.awaited > 0 && loads.ended >= loads.awaited) {
        loads.awaited = 0;
        emit finishBatchExec();
    }
}

bool Body::loadForBatch(bool i1, const QStringList& files, const QString& mode)
{
    BatchLoads& loads = i1 ? batchI1Loads : batchI0Loads;
    const int before = loads.sent;
    const bool isNew = mode.toUpper() == QLatin1String("NEW");
    if (i1)
        readI1Files(files, isNew);
    else
        readI0Files(files, isNew);
    if (loads.sent == before)
        return true; // nothing went to the loader, so no end will come: answer now
    loads.awaited = loads.sent;
    return false;
}

void Body::execCmdSlot(CmdLine cmd, bool inRem)
{
    if (inRem) {
        emit finishBatchExec();
        return;
    }
    // The code belongs to the first item of the command word.
    CmdLine word;
    word.parse(cmd.command);
    const int code = cmdCode(word);

    bool answerNow = true;
    if (code <= 42) {
        answerNow = execDataInputCmd(code, cmd);
    } else if (code == 50) { // move_position x y
        movePosition(toInt(cmd.arg(0)), toInt(cmd.arg(1)));
    } else if (code == 51) { // save_spectra file
        xafsView->saveData(cmd.arg(0));
    } else if (code == 113) { // quit: the program closes, no answer
        emit finishing();
        return;
    } else if (code == kCmdNotFound) {
        if (!isCtrlCmd(word))
            batchCtrl->showCmdErr(cmd);
    } else {
        qDebug().noquote() << QString("Batch command %1 is not carried out by this build")
                                  .arg(cmd.command);
    }
    if (answerNow)
        emit finishBatchExec();
}

bool Body::execDataInputCmd(int code, const CmdLine& cmd)
{
    // Even and odd codes serve the two stacks; which one is named by the word.
    SelectDataFiles* i1 = SelectI1Files;
    SelectDataFiles* i0 = SelectI0Files;
    auto pickerOf = [&](bool isI0) { return isI0 ? i0 : i1; };
    const QString a0 = cmd.arg(0);

    switch (code) {
    case 0: // clear_I1_files
        clearI1Files();
        break;
    case 1: // clear_I0_files
        clearI0Files();
        break;
    case 2:  // set_i1_energy_pattern
    case 19: // eng_by_name_reg_exp_i1
        i1->eofSetup->Pattern->setText(a0);
        break;
    case 3:  // set_i0_energy_pattern
    case 18: // eng_by_name_reg_exp_i0
        i0->eofSetup->Pattern->setText(a0);
        break;
    case 4: // load_I1_files mode file...
    case 5: // load_I0_files mode file...
        if (cmd.args.size() < 2)
            break; // nothing to load
        return loadForBatch(code == 4, cmd.args.mid(1), a0);
    case 6: // load_I1_files_of_pattern mode directory filter...
    case 7: // load_I0_files_of_pattern
        return loadForBatch(code == 6, filesOfPattern(cmd.arg(1), cmd.args.mid(2)), a0);
    case 8: // cut_f_i0
    case 9: // cut_f_i1
        pickerOf(code == 8)->CutFirst->setText(QString::number(toInt(a0)));
        break;
    case 10: // cut_l_i0
    case 11: // cut_l_i1
        pickerOf(code == 10)->CutLast->setText(QString::number(toInt(a0)));
        break;
    case 12: // skip_i0
    case 13: // skip_i1
        pickerOf(code == 12)->Skip->setText(QString::number(toInt(a0)));
        break;
    case 14: // show_latest_i0
    case 15: // show_latest_i1
        pickerOf(code == 14)->ShowLatest->setChecked(toFlag(a0));
        break;
    case 16: // eng_by_name_i0
    case 17: // eng_by_name_i1
        pickerOf(code == 16)->eofSetup->FromFileName->setChecked(true);
        break;
    case 20: // eng_by_name_factor_i0
    case 21: // eng_by_name_factor_i1
        pickerOf(code == 20)->eofSetup->Factor->setText(g6(toReal(a0)));
        break;
    case 22: // eng_by_calc_i0
    case 23: // eng_by_calc_i1
        pickerOf(code == 22)->eofSetup->FromFileNum->setChecked(toFlag(a0));
        break;
    case 24: // eng_calc_base_i0
    case 25: { // eng_calc_base_i1
        EOFSetup* e = pickerOf(code == 24)->eofSetup;
        e->Start->setText(g6(toReal(a0)));
        e->newStart();
        break;
    }
    case 26: // eng_calc_delta_i0
    case 27: { // eng_calc_delta_i1
        EOFSetup* e = pickerOf(code == 26)->eofSetup;
        e->Delta->setText(g6(toReal(a0)));
        e->newDelta();
        break;
    }
    case 28: // eng_calc_end_i0
    case 29: { // eng_calc_end_i1
        EOFSetup* e = pickerOf(code == 28)->eofSetup;
        e->End->setText(g6(toReal(a0)));
        e->newEnd();
        break;
    }
    case 30: // eng_calc_num_i0
    case 31: { // eng_calc_num_i1
        EOFSetup* e = pickerOf(code == 30)->eofSetup;
        e->NumOfPoints->setText(QString::number(toInt(a0)));
        e->newNumOfPoints();
        break;
    }
    case 32: // eng_calc_even_in_eng_i0
    case 33: // eng_calc_even_in_eng_i1
        pickerOf(code == 32)->eofSetup->EvenInEnergy->setChecked(toFlag(a0));
        break;
    case 34: // eng_calc_even_in_deg_i0
    case 35: // eng_calc_even_in_deg_i1
        pickerOf(code == 34)->eofSetup->EvenInAngle->setChecked(toFlag(a0));
        break;
    case 36: // eng_calc_disp_unit_i0
    case 37: { // eng_calc_disp_unit_i1
        QComboBox* unit = pickerOf(code == 36)->eofSetup->DisplayUnit;
        const int n = toInt(a0);
        if (n >= 0 && n < unit->count())
            unit->setCurrentIndex(n);
        break;
    }
    case 38: // eng_by_ref_i0 file
    case 39: { // eng_by_ref_i1 file
        EOFSetup* e = pickerOf(code == 38)->eofSetup;
        e->FromRefFile->setChecked(!a0.isEmpty());
        e->RefFilePath->setText(a0);
        if (!a0.isEmpty())
            e->refFileSelected(a0);
        break;
    }
    case 40: // set_fluo_type
        FluoType->setChecked(toFlag(a0));
        break;
    case 41: // set_band_w
        HWidth->setText(QString::number(toInt(a0)));
        break;
    case 42: // set_band_h
        VWidth->setText(QString::number(toInt(a0)));
        break;
    default:
        break;
    }
    return true;
}

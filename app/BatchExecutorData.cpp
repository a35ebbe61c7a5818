// Batch commands of the data input and the energies of the two image stacks: the
// main window's stack slots, the pickers' load settings and their energy setups.

#include "app/BatchExecutor.h"

#include "app/Body.h"
#include "app/EOFSetup.h"
#include "app/SelectDataFiles.h"

#include <QComboBox>

// Carries out a data-input command by setting the widget of the stack's picker or energy setup
// that holds the value, then, for the calculated energies and the reference file, calling the
// setup's own method for it. Loads alone return what loadForBatch() answers; every other command
// is finished when the switch ends and gives Answer::Now. Argument 0 is the value to set, except
// in loads, where it is the mode.
BatchExecutor::Answer BatchExecutor::dataInput(BatchCmd c, const CmdLine& cmd)
{
    // A command exists once per stack; which one is named by its word, not by the
    // parity of its code.
    SelectDataFiles* i1 = b.SelectI1Files;
    SelectDataFiles* i0 = b.SelectI0Files;
    // Gives I0 only when c is exactly the command passed in, and I1 for anything else, so it must
    // be called with the I0 word of the case it stands in. With CutFI0 passed, a CutFI0 line
    // reaches i0 and a CutFI1 line i1; another case's word would send both to I1.
    auto picker = [&](BatchCmd forI0) { return c == forI0 ? i0 : i1; };
    auto energySetup = [&](BatchCmd forI0) { return picker(forI0)->eofSetup; };
    const QString a0 = cmd.arg(0);

    switch (c) {
    case BatchCmd::ClearI1Files:
        b.clearI1Files();
        break;
    case BatchCmd::ClearI0Files:
        b.clearI0Files();
        break;
    case BatchCmd::SetI1EnergyPattern:
    case BatchCmd::EngByNameRegExpI1:
        i1->eofSetup->Pattern->setText(a0);
        break;
    // Two words share this action, so the stack is named outright: picker() compares c with one
    // word only and would take the second I0 word for I1.
    case BatchCmd::SetI0EnergyPattern:
    case BatchCmd::EngByNameRegExpI0:
        i0->eofSetup->Pattern->setText(a0);
        break;
    case BatchCmd::LoadI1Files: // mode file...
    case BatchCmd::LoadI0Files:
        // A mode without a file starts no load, so the line is answered at once instead of by
        // loadForBatch().
        if (cmd.args.size() < 2)
            break; // nothing to load
        // The mode comes first in the line but last in the call: "m a.tif b.tif" passes the files
        // a.tif and b.tif with mode m.
        return loadForBatch(c == BatchCmd::LoadI1Files, cmd.args.mid(1), a0);
    case BatchCmd::LoadI1FilesOfPattern: // mode directory filter...
    case BatchCmd::LoadI0FilesOfPattern:
        return loadForBatch(c == BatchCmd::LoadI1FilesOfPattern,
                            filesOfPattern(cmd.arg(1), cmd.args.mid(2)), a0);
    case BatchCmd::CutFI0:
    case BatchCmd::CutFI1:
        picker(BatchCmd::CutFI0)->CutFirst->setText(QString::number(toInt(a0)));
        break;
    case BatchCmd::CutLI0:
    case BatchCmd::CutLI1:
        picker(BatchCmd::CutLI0)->CutLast->setText(QString::number(toInt(a0)));
        break;
    case BatchCmd::SkipI0:
    case BatchCmd::SkipI1:
        picker(BatchCmd::SkipI0)->Skip->setText(QString::number(toInt(a0)));
        break;
    case BatchCmd::ShowLatestI0:
    case BatchCmd::ShowLatestI1:
        picker(BatchCmd::ShowLatestI0)->ShowLatest->setChecked(toFlag(a0));
        break;
    case BatchCmd::EngByNameI0:
    case BatchCmd::EngByNameI1:
        // The argument is not read: the word itself makes the choice, unlike EngByCalc, which
        // takes a flag.
        energySetup(BatchCmd::EngByNameI0)->FromFileName->setChecked(true);
        break;
    case BatchCmd::EngByNameFactorI0:
    case BatchCmd::EngByNameFactorI1:
        energySetup(BatchCmd::EngByNameFactorI0)->Factor->setText(g6(toReal(a0)));
        break;
    case BatchCmd::EngByCalcI0:
    case BatchCmd::EngByCalcI1:
        energySetup(BatchCmd::EngByCalcI0)->FromFileNum->setChecked(toFlag(a0));
        break;
    case BatchCmd::EngCalcBaseI0:
    case BatchCmd::EngCalcBaseI1: {
        EOFSetup* e = energySetup(BatchCmd::EngCalcBaseI0);
        e->Start->setText(g6(toReal(a0)));
        // Called after the text is set, so that the setup handles the new start and not the
        // previous one; delta, end and number of points keep the same order.
        e->newStart();
        break;
    }
    case BatchCmd::EngCalcDeltaI0:
    case BatchCmd::EngCalcDeltaI1: {
        EOFSetup* e = energySetup(BatchCmd::EngCalcDeltaI0);
        e->Delta->setText(g6(toReal(a0)));
        e->newDelta();
        break;
    }
    case BatchCmd::EngCalcEndI0:
    case BatchCmd::EngCalcEndI1: {
        EOFSetup* e = energySetup(BatchCmd::EngCalcEndI0);
        e->End->setText(g6(toReal(a0)));
        e->newEnd();
        break;
    }
    case BatchCmd::EngCalcNumI0:
    case BatchCmd::EngCalcNumI1: {
        EOFSetup* e = energySetup(BatchCmd::EngCalcNumI0);
        e->NumOfPoints->setText(QString::number(toInt(a0)));
        e->newNumOfPoints();
        break;
    }
    case BatchCmd::EngCalcEvenInEngI0:
    case BatchCmd::EngCalcEvenInEngI1:
        energySetup(BatchCmd::EngCalcEvenInEngI0)->EvenInEnergy->setChecked(toFlag(a0));
        break;
    case BatchCmd::EngCalcEvenInDegI0:
    case BatchCmd::EngCalcEvenInDegI1:
        energySetup(BatchCmd::EngCalcEvenInDegI0)->EvenInAngle->setChecked(toFlag(a0));
        break;
    case BatchCmd::EngCalcDispUnitI0:
    case BatchCmd::EngCalcDispUnitI1: {
        QComboBox* unit = energySetup(BatchCmd::EngCalcDispUnitI0)->DisplayUnit;
        const int n = toInt(a0);
        // An index outside the list leaves the unit as it was; with two entries 0 and 1 are taken,
        // 2 and -1 ignored. Passed on, -1 would empty the selection.
        if (n >= 0 && n < unit->count())
            unit->setCurrentIndex(n);
        break;
    }
    case BatchCmd::EngByRefI0: // file
    case BatchCmd::EngByRefI1: {
        EOFSetup* e = energySetup(BatchCmd::EngByRefI0);
        e->FromRefFile->setChecked(!a0.isEmpty());
        // The window shows a reference path only with the energies read from it.
        if (a0.isEmpty())
            e->clearRefFile();
        else
            e->refFileSelected(a0);
        break;
    }
    case BatchCmd::SetFluoType:
        b.FluoType->setChecked(toFlag(a0));
        break;
    case BatchCmd::SetBandW:
        // This is the half width of the blocks that area operations use, not their full width.
        b.HWidth->setText(QString::number(toInt(a0)));
        break;
    case BatchCmd::SetBandH:
        b.VWidth->setText(QString::number(toInt(a0)));
        break;
    default:
        break;
    }
    return Answer::Now;
}

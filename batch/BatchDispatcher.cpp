#include "batch/BatchDispatcher.h"

#include "batch/CmdName.h"
#include "core/TextLine.h"

#include <QDebug>
#include <QMetaType>
#include <QtGlobal>

int ForLoop::next(int lineIndex)
{
    // In 64 bits, so that a step past the end of the 32-bit range still ends the loop.
    const qint64 f = from.toInt();
    const qint64 t = to.toInt();
    const qint64 c = current.toInt();
    qint64 s = step.toInt();
    if (s == 0)
        s = 1;
    // The direction comes from the bounds; a step written with the other sign is taken
    // by its size, so every loop ends.
    s = qAbs(s);
    qint64 n;
    bool ended;
    if (f < t) {
        n = c + s;
        ended = n > t;
    } else {
        n = c - s;
        ended = n < t;
    }
    if (ended)
        return lineIndex;
    current = format(n);
    return startLine;
}

QString ForLoop::format(qint64 n) const
{
    if (from.size() < 2 || from.at(0) != QLatin1Char('0'))
        return QString::number(n);
    const QString sign = n < 0 ? QStringLiteral("-") : QString();
    QString digits = QString::number(n < 0 ? -n : n);
    const int width = from.size() - sign.size();
    if (digits.size() < width)
        digits.prepend(QString(width - digits.size(), QLatin1Char('0')));
    return sign + digits;
}

BatchDispatcher::BatchDispatcher(QObject* parent) : QObject(parent)
{
    // Lines cross to the GUI thread in a queued signal.
    qRegisterMetaType<CmdLine>("CmdLine");
    // Emitted on this object's own thread, so the slot runs at once, inside the emitter.
    connect(this, &BatchDispatcher::execNextLineSig, this, &BatchDispatcher::execNextLineSlot);
}

void BatchDispatcher::forgetLineInFlight()
{
    if (lineInFlight) {
        lineInFlight = false;
        ++staleAnswers;
    }
}

void BatchDispatcher::doDispatchCmds(QStringList cmdList)
{
    forgetLineInFlight();
    running = true;
    inRem = false;
    lines = cmdList;
    lineNo = 0;
    loops.clear();
    emit execNextLineSig();
}

void BatchDispatcher::batchStopSlot()
{
    // The line in flight still completes in the executor; its answer is swallowed.
    forgetLineInFlight();
    running = false;
    inRem = false;
}

void BatchDispatcher::finishBatchExec()
{
    // Answers carry no line, so they are counted: first the ones owed by earlier runs,
    // then the one for this run's line; anything else (nothing is waiting) is ignored.
    if (staleAnswers > 0) {
        --staleAnswers;
        return;
    }
    if (!lineInFlight)
        return;
    lineInFlight = false;
    emit execNextLineSig();
}

int BatchDispatcher::nextLoop(int lineIndex, const QString& name, ForLoop& rec)
{
    for (ForLoop& loop : loops) {
        if (loop.name == name) {
            const int at = loop.next(lineIndex);
            rec = loop;
            return at;
        }
    }
    return lineIndex;
}

namespace {

// A loop's value may hold another loop's placeholder, so each loop can multiply the
// length of an argument: six loops whose value is sixteen times their placeholder make
// 16 M characters of one, eight of them more than memory holds. No file name or number
// comes near this length.
constexpr qint64 maxArgLength = 1 << 20;

} // namespace

bool BatchDispatcher::substituteLoopVars(CmdLine& cmd) const
{
    for (QString& arg : cmd.args) {
        for (const ForLoop& loop : loops) {
            // Replacing an empty text would put the value between every two characters.
            if (loop.placeholder.isEmpty())
                continue;
            // Counted with overlaps, the occurrences bound the replacements made.
            const qint64 growth = qint64(loop.current.size()) - loop.placeholder.size();
            if (growth > 0 && arg.size() + growth * arg.count(loop.placeholder) > maxArgLength)
                return false;
            arg.replace(loop.placeholder, loop.current, Qt::CaseSensitive);
        }
    }
    return true;
}

void BatchDispatcher::stopOnLongArgument()
{
    emit Log(QString("Err: the loop values make an argument of line %1 longer than %2 characters; "
                     "the run stops\n")
                 .arg(lineNo + 1)
                 .arg(maxArgLength));
    running = false;
    inRem = false;
}

void BatchDispatcher::execNextLineSlot()
{
    if (!running || lineNo < 0 || lineNo >= lines.size())
        return;

    QString text;
    for (;;) {
        text += lines.at(lineNo);
        if (!chopLineContinuation(text))
            break;
        if (lineNo + 1 >= lines.size())
            break; // a continued last line simply ends the text
        ++lineNo;
    }
    CmdLine cmd;
    cmd.rawLine = text;
    cmd.parse(text);

    // An empty or comment-only line is only acknowledged.
    bool skip = true;
    if (!cmd.line.isEmpty()) {
        // Codes belong to the first item of the command word (the word itself unless it
        // was written in double quotes around blanks).
        CmdLine word;
        word.parse(cmd.command);
        const int ctrl = ctrlCmdCode(word);
        if (ctrl == CtrlEnd)
            return; // the run is over: nothing is sent and nothing waits
        if (ctrl == CtrlRemEnd)
            inRem = false;
        if (ctrl == CtrlRemStart)
            inRem = true;
        if (!inRem) { // a line inside a rem block is only acknowledged
            if (ctrl == CtrlNext) {
                ForLoop rec;
                lineNo = nextLoop(lineNo, cmd.arg(0), rec);
                emit Log(QString("next %1 : %2 = %3\n").arg(rec.name, rec.placeholder, rec.current));
            } else if (ctrl == CtrlFor) {
                // Bounds and names are taken as written: no placeholder is replaced here.
                QString s = cmd.args.join(QLatin1Char(' '));
                ForLoop loop;
                s = nextItem(s, loop.name);
                s = nextItem(s, loop.placeholder);
                s = nextItem(s, loop.from);
                s = nextItem(s, loop.to);
                nextItem(s, loop.step);
                loop.startLine = lineNo;
                loop.current = loop.from;
                for (int i = 0; i < loops.size(); ++i) {
                    if (loops.at(i).name == loop.name) {
                        loops.remove(i);
                        break;
                    }
                }
                loops.append(loop);
                emit Log(QString("for %1 : %2 = %3\n").arg(loop.name, loop.placeholder, loop.current));
            } else if (ctrl == CtrlEcho) {
                if (!substituteLoopVars(cmd))
                    return stopOnLongArgument();
                const QString echo = QString("echo %1").arg(cmd.arg(0));
                qDebug().noquote() << echo;
                emit Log(echo);
            }
            if (isCmd(word)) {
                if (!substituteLoopVars(cmd))
                    return stopOnLongArgument();
                emit Log(QString("%1 : %2\n").arg(cmd.command, cmd.args.join(QLatin1Char(' '))));
            }
            skip = false;
        }
    }
    lineInFlight = true;
    emit execCmdSig(cmd, skip);
    ++lineNo;
}

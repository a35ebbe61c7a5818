// Feeds arbitrary bytes as a batch script: every physical line through the line parser,
// then the whole script through the interpreter (continuations, loops and their
// placeholders, rem blocks, echo, end) with an executor that answers each line at once.
// The interpreter runs on this thread alone: its signals arrive directly, and the
// answers are given one at a time from a loop here, never from inside a signal.
#include "batch/BatchDispatcher.h"
#include "batch/CmdLine.h"
#include "fuzz/FuzzApp.h"

#include <QStringList>

#include <algorithm>

namespace {

using fuzz::check;

// A loop may run for ever (a step that runs away from its end value): a run is cut off
// after this many lines.
constexpr int maxLines = 300;

void checkParsed(const CmdLine& c, const QString& text)
{
    const int hash = text.indexOf(QLatin1Char('#'));
    check(c.line == (hash < 0 ? text : text.left(hash)));
    check(c.isCtrl == (!c.command.isEmpty() && c.command.at(0) == QLatin1Char(':')));
    if (c.line.trimmed().isEmpty())
        check(c.command.isEmpty() && c.args.isEmpty());
    for (const QString& a : c.args)
        check(!a.isEmpty());
    check(c.arg(-1).isEmpty() && c.arg(c.args.size()).isEmpty());
    if (!c.args.isEmpty())
        check(c.arg(0) == c.args.first());
    // Without quotes the items are just the words between blanks.
    if (!c.line.contains(QLatin1Char('"'))) {
        QStringList words;
        QString word;
        for (const QChar ch : c.line + QLatin1Char(' ')) {
            if (!ch.isSpace()) {
                word += ch;
            } else if (!word.isEmpty()) {
                words << word;
                word.clear();
            }
        }
        check(words == QStringList(c.command) + c.args || (words.isEmpty() && c.command.isEmpty()));
    }
}

QString describe(const CmdLine& c, bool skip)
{
    return (skip ? "~" : "") + c.command + QLatin1Char('|') + c.args.join(QLatin1Char('|'));
}

// Runs the script and gives the lines sent to the executor. With restartAt >= 0 the
// script is started once more while its line number restartAt is in flight; what is
// given back is then what the second start sent.
QStringList run(const QStringList& lines, int restartAt)
{
    BatchDispatcher d;
    QStringList sent;
    int owed = 0;         // answers this executor has still to give
    bool restarting = false;
    QObject::connect(&d, &BatchDispatcher::execCmdSig, [&](const CmdLine& cmd, bool skip) {
        // Never two lines in flight, except the one a restart leaves unanswered.
        check(owed == 0 || (restarting && owed == 1));
        CmdLine again;
        again.parse(cmd.line);
        check(again.command == cmd.command);
        if (!skip)
            check(!cmd.line.isEmpty());
        sent << describe(cmd, skip);
        ++owed;
    });
    d.doDispatchCmds(lines);
    while (owed > 0 && sent.size() < maxLines) {
        if (restartAt >= 0 && sent.size() == restartAt + 1) {
            restartAt = -1;
            sent.clear();
            restarting = true;
            d.doDispatchCmds(lines);
            restarting = false;
        }
        --owed;
        d.finishBatchExec();
    }
    // Stop: the answer to a line in flight runs nothing further.
    d.batchStopSlot();
    const int before = sent.size();
    if (owed > 0)
        d.finishBatchExec();
    d.finishBatchExec(); // an answer nothing waits for is ignored
    check(sent.size() == before);
    return sent;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString script = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    const QStringList lines = script.split(QLatin1Char('\n'));
    for (const QString& text : lines) {
        CmdLine c;
        c.rawLine = QStringLiteral("kept");
        c.parse(text);
        check(c.rawLine == QLatin1String("kept"));
        checkParsed(c, text);
    }
    const QStringList whole = run(lines, -1);
    // A second start while a line is in flight begins the script afresh.
    const QStringList restarted = run(lines, int(size % 5));
    const int n = std::min(whole.size(), restarted.size());
    check(whole.mid(0, n) == restarted.mid(0, n));
    return 0;
}

#include "batch/CmdName.h"

#include "core/Globals.h"

namespace {

QVector<CmdName> ctrlTable;
QVector<CmdName> cmdTable;

// The control keywords as users write them; a row's code is its index.
const char* const ctrlWords[] = {":for", ":next", ":echo", ":rem_start", ":rem_end", ":end"};

struct CmdRow {
    int code;
    const char* word;
};

constexpr CmdRow cmdRows[] = {
#define KV_BATCH_CMD_ROW(code, id, word) {code, word},
    KV_BATCH_COMMANDS(KV_BATCH_CMD_ROW)
#undef KV_BATCH_CMD_ROW
};

// Every code from 0 to 113 once, in order: a row's code is its index.
constexpr bool rowsInCodeOrder()
{
    int i = 0;
    for (const CmdRow& r : cmdRows) {
        if (r.code != i++)
            return false;
    }
    return i == kCmdNotFound;
}

static_assert(sizeof(ctrlWords) / sizeof(ctrlWords[0]) == kCtrlCmdNotFound, "control keywords");
static_assert(rowsInCodeOrder(), "command rows must hold the codes 0 to 113 in order");

// Walks a table from its first row; both the word and each row are upper-cased with
// the Unicode-aware QString::toUpper. Reads the table through const access only, so
// the interpreter's thread and the GUI thread may look up at the same time.
int codeOf(const QVector<CmdName>& table, const QString& word, int notFound)
{
    if (word.isEmpty())
        return notFound;
    const QString upper = word.toUpper();
    for (const CmdName& row : table) {
        if (row.name.toUpper() == upper)
            return row.code;
    }
    return notFound;
}

} // namespace

const QVector<CmdName>& CtrlCmdNames = ctrlTable;
const QVector<CmdName>& CmdNames = cmdTable;

void setupCmdNames()
{
    // Built once, before any other thread exists; a second call must not append the
    // rows again.
    if (!ctrlTable.isEmpty())
        return;
    int code = 0;
    for (const char* w : ctrlWords)
        ctrlTable.append(CmdName{code++, QString::fromLatin1(w)});
    for (const CmdRow& r : cmdRows)
        cmdTable.append(CmdName{r.code, QString::fromLatin1(r.word)});
}

void installCmdNames()
{
    registerCmdNamesSetup(setupCmdNames);
}

int ctrlCmdCode(const CmdLine& c)
{
    return codeOf(CtrlCmdNames, c.command, kCtrlCmdNotFound);
}

bool isCtrlCmd(const CmdLine& c)
{
    return ctrlCmdCode(c) != kCtrlCmdNotFound;
}

int cmdCode(const CmdLine& c)
{
    return codeOf(CmdNames, c.command, kCmdNotFound);
}

bool isCmd(const CmdLine& c)
{
    return cmdCode(c) != kCmdNotFound;
}

BatchCmd batchCmdOf(const CmdLine& c)
{
    return static_cast<BatchCmd>(cmdCode(c));
}

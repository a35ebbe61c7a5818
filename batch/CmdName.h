#pragma once
// The two vocabularies of the batch language with their codes: the control keywords,
// which the interpreter runs itself, and the command words, which the executor on the
// main window carries out. Scripts are written in words; the interpreter and the
// executor switch on the codes. Words match without regard to case.

#include "batch/CmdLine.h"

#include <QString>
#include <QVector>

struct CmdName {
    int code;
    QString name;
};

// Filled once by setupCmdNames() (core/Globals.h), which initGlobals() calls at start-up
// before any other thread exists; read-only afterwards.
extern const QVector<CmdName>& CtrlCmdNames;
extern const QVector<CmdName>& CmdNames;

// Codes of CtrlCmdNames.
enum CtrlCmd { CtrlFor = 0, CtrlNext = 1, CtrlEcho = 2, CtrlRemStart = 3, CtrlRemEnd = 4, CtrlEnd = 5 };

// What a lookup gives for a word that is in no row: the row count of the table. The
// executor dispatches a word that is no command as case kCmdNotFound.
constexpr int kCtrlCmdNotFound = 6;
constexpr int kCmdNotFound = 114;

// Only the command word of the line takes part; an empty word matches no row.
int ctrlCmdCode(const CmdLine& c);
bool isCtrlCmd(const CmdLine& c);
int cmdCode(const CmdLine& c);
bool isCmd(const CmdLine& c);

/*
 * Turns the option store into program settings in steps that main() runs in order: links first,
 * then the configuration, the start-up options, the translation and, once the window exists, the
 * script.
 */
#include "app/StartUp.h"

#include "analysis/ElemMarkers.h"
#include "app/Params.h"
#include "batch/BatchCtrl.h"
#include "batch/CmdName.h"
#include "core/Globals.h"
#include "widgets/ColorBarSeam.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTranslator>

void installLibraryLinks()
{
    installColorBarHooks();
    installCmdNames();
    installElemMarkers();
}

QString configFileName(const Params& p)
{
    QString name = QStringLiteral("config.cfg");
    if (p.contains("-c"))
        name = p.value("-c");
    if (p.contains("-config"))
        name = p.value("-config");
    return name;
}

void readConfiguration(Params& p)
{
    // Comes first because the keys looked up below may come from this file; its name is taken from
    // the command-line options already in p.
    readConfigFile(p, configFileName(p));

    // The current value serves as the default, so a missing key changes nothing.
    dataRoot = p.value("DataRoot", dataRoot);
    if (p.contains("-d"))
        dataRoot = p.value("-d");
    batchRoot = p.value("BatchRoot", batchRoot);
    if (p.contains("-br"))
        batchRoot = p.value("-br");
    // A value that is no number reads as 0, which hides the button.
    showAnalyzer2Button =
        p.value("ShowAnalyzer2Button", showAnalyzer2Button ? "1" : "0").toInt() == 1;
    if (p.contains("-showA2B"))
        showAnalyzer2Button = p.value("-showA2B").toInt() == 1;
}

StartupOptions startupOptions(const Params& p)
{
    StartupOptions o;
    o.noTranslation = p.contains("-e");
    o.batchFile = p.value("-b");
    o.execBatch = p.contains("-x");
    return o;
}

bool installTranslation(QTranslator& tr, const StartupOptions& o)
{
    if (o.noTranslation)
        return false;
    const bool loaded = tr.load(":Kelvadrome_ja_JP", QCoreApplication::applicationDirPath());
    // The application stores a pointer to tr, not a copy, so tr must live as long as its texts are
    // needed.
    QCoreApplication::installTranslator(&tr);
    return loaded;
}

void startBatch(BatchCtrl* ctrl, const StartupOptions& o)
{
    if (!o.batchFile.isEmpty() && !ctrl->setBatchFile(o.batchFile)) {
        const QString msg = QString("Cannot read batch file %1").arg(o.batchFile);
        qDebug().noquote() << msg;
        ctrl->Log(msg + "\n");
    }
    // Runs even after a failed load, with whatever the editor then holds.
    if (o.execBatch)
        ctrl->execBatchSlot();
}

// The kelvadrome program: program-wide defaults, options and configuration file, the
// translation, the main window, and a script named on the command line.

#include "app/Body.h"
#include "app/Params.h"
#include "app/StartUp.h"
#include "core/Globals.h"

#include <QApplication>
#include <QTranslator>

int main(int argc, char* argv[])
{
    installLibraryLinks();
    initGlobals();
    params.parseArgs(argc, argv);
    QApplication::setStyle("Fusion");
    QApplication app(argc, argv);
    QTranslator translator;

    readConfiguration(params);
    const StartupOptions options = startupOptions(params);
    installTranslation(translator, options);

    int rc = 0;
    {
        Body body;
        QObject::connect(&body, SIGNAL(finishing()), &app, SLOT(closeAllWindows()));
        body.show();
        startBatch(body.batchCtrl, options);
        // The main window's destructor stops and joins the worker threads it started.
        rc = app.exec();
    }
    return rc;
}

#pragma once
// What main does with the option store before and after the main window exists: choose
// and read the configuration file, derive the directories and the second-analyzer-button
// flag, install the built-in translation, and load and run a script named on the
// command line. Kept apart from main so that each step can be tried on its own.

#include <QString>

class BatchCtrl;
class Params;
class QTranslator;

struct StartupOptions {
    bool noTranslation = false; // "-e"
    QString batchFile;          // "-b"; empty: nothing is loaded
    bool execBatch = false;     // "-x"
};

// Registers the later libraries' functions with the earlier ones: the colour bar with
// the records and maps, the batch name tables with the start-up defaults, the element
// panels with the spectrum plot. Run before initGlobals and before any window exists;
// running it again changes nothing.
void installLibraryLinks();

// "config.cfg" in the working directory, or the value of "-c", or of "-config", which wins.
QString configFileName(const Params& p);
// Reads the configuration file into p, then sets dataRoot, batchRoot and
// showAnalyzer2Button from their keys and options (an option wins over its key).
void readConfiguration(Params& p);
StartupOptions startupOptions(const Params& p);
// Unless "-e" was given, loads ":Kelvadrome_ja_JP" into tr and installs it in the
// application; without the resource the texts stay in English. Gives whether a
// translation was loaded.
bool installTranslation(QTranslator& tr, const StartupOptions& o);
// Loads the "-b" script into the batch window (a file that cannot be read is reported
// on the debug output and in the batch log) and, with "-x", runs what the window holds.
void startBatch(BatchCtrl* ctrl, const StartupOptions& o);

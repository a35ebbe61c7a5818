/*
 * Checks the two tables of command names, the enum that numbers the batch commands, and the
 * lookups that turn a parsed CmdLine into a code. The tables are globals that initTestCase() fills
 * once, so the later tests depend on it having run first. A code is the index of its row, which
 * lets the tests read a name straight from a code. Lookups ignore case, so the spelling of the
 * names is tested separately.
 */
#include "batch/CmdName.h"
#include "core/Globals.h"

#include <QSet>
#include <QtTest>

class TestCmdName : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Without the batch library's registration the start-up defaults build no
        // names; registered afterwards, the tables are built at once.
        initGlobals();
        // This has to be checked before installCmdNames(), which fills the globals for the rest of
        // the run.
        QVERIFY(CtrlCmdNames.isEmpty() && CmdNames.isEmpty());
        installCmdNames();
        // The not-found code equals the table's size, one past the last row: quit is 113, so an
        // unknown word gives 114.
        QCOMPARE(CmdNames.size(), kCmdNotFound);
    }

    void tablesAreBuiltOnce()
    {
        // The tables are already built here, so a second call must not append the rows again;
        // doubled rows would break both size checks.
        setupCmdNames();
        QCOMPARE(CtrlCmdNames.size(), kCtrlCmdNotFound);
        QCOMPARE(CmdNames.size(), kCmdNotFound);
        for (const QVector<CmdName>* table : {&CtrlCmdNames, &CmdNames}) {
            QSet<QString> upper;
            for (int i = 0; i < table->size(); ++i) {
                // Other tests use a code as an index into the table, so a row inserted or moved
                // without renumbering has to fail here.
                QCOMPARE(table->at(i).code, i);
                // Two names that differ only in case would be one and the same word to the
                // lookups. The set would then hold fewer entries than the table.
                upper.insert(table->at(i).name.toUpper());
            }
            QCOMPARE(upper.size(), table->size());
        }
    }

    void spellings_data()
    {
        // Exact spellings, odd ones included, since a lookup that ignores case would not notice a
        // changed capital.
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("I1 capital") << 4 << "load_I1_files";
        QTest::newRow("i1 small") << 2 << "set_i1_energy_pattern";
        QTest::newRow("enerugy view") << 58 << "xafs_view_enerugy_correction";
        QTest::newRow("enerugy analyzer") << 76 << "analyzer_view_enerugy_correction";
        QTest::newRow("dMut") << 71 << "analyzer_set_dMut_scale_max";
        QTest::newRow("deVs") << 81 << "analyzer_elems_set_deVs";
        QTest::newRow("NROI") << 93 << "analyzer_elems_bg_NROI";
        QTest::newRow("eV") << 97 << "calib_set_edge_eV";
        QTest::newRow("saveDataCfg") << 112 << "saveDataCfg_text_as_vals";
        QTest::newRow("last") << 113 << "quit";
    }

    void spellings()
    {
        QFETCH(int, code);
        QFETCH(QString, name);
        QCOMPARE(CmdNames.at(code).name, name);
    }

    // The executor switches on the enum: a few of its names, with the code and word
    // that the language gives them.
    void enumNamesTheCodes_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QString>("name");
        QTest::newRow("first") << int(BatchCmd::ClearI1Files) << 0 << "clear_I1_files";
        QTest::newRow("I0 first from 8") << int(BatchCmd::CutFI0) << 8 << "cut_f_i0";
        QTest::newRow("last of the data input") << int(BatchCmd::SetBandH) << 42 << "set_band_h";
        QTest::newRow("move_position") << int(BatchCmd::MovePosition) << 50 << "move_position";
        QTest::newRow("enerugy") << int(BatchCmd::XafsViewEnerugyCorrection) << 58
                                 << "xafs_view_enerugy_correction";
        QTest::newRow("LCF") << int(BatchCmd::AnalyzerExecLCF) << 62 << "analyzer_exec_LCF";
        QTest::newRow("NROI") << int(BatchCmd::AnalyzerElemsBgNROI) << 93 << "analyzer_elems_bg_NROI";
        QTest::newRow("eV") << int(BatchCmd::CalibSetEdgeEV) << 97 << "calib_set_edge_eV";
        QTest::newRow("vals") << int(BatchCmd::SaveDataCfgTextAsVals) << 112 << "saveDataCfg_text_as_vals";
        QTest::newRow("quit") << int(BatchCmd::Quit) << 113 << "quit";
    }
    void enumNamesTheCodes()
    {
        QFETCH(int, code);
        QFETCH(int, expected);
        QFETCH(QString, name);
        // An enumerator added or dropped in the middle shifts all those behind it, which the fixed
        // number reveals.
        QCOMPARE(code, expected);
        QCOMPARE(CmdNames.at(code).name, name);
        CmdLine c;
        c.parse(name);
        // The way back: the name is parsed as a line of its own and has to lead to the same
        // enumerator.
        QCOMPARE(int(batchCmdOf(c)), code);
        c.parse("no_such_word");
        QCOMPARE(batchCmdOf(c), BatchCmd::NotFound);
    }

    void lookups_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("ctrl");
        QTest::addColumn<int>("cmd");
        // In these rows 6 is the not-found code of the control table and 114 that of the command
        // table.
        QTest::newRow("as written") << "load_I1_files a b" << 6 << 4;
        QTest::newRow("capitals") << "LOAD_I1_FILES" << 6 << 4;
        QTest::newRow("i1 for I1") << "load_i1_files" << 6 << 4;
        QTest::newRow("Quit") << "Quit" << 6 << 113;
        QTest::newRow("first row") << "clear_i1_files" << 6 << 0;
        QTest::newRow("enerugy") << "XAFS_VIEW_ENERUGY_CORRECTION" << 6 << 58;
        QTest::newRow("energy is no command") << "xafs_view_energy_correction" << 6 << 114;
        QTest::newRow("longer word") << "quit2" << 6 << 114;
        QTest::newRow("empty") << "" << 6 << 114;
        QTest::newRow("comment only") << "# quit" << 6 << 114;
        // The colon is part of a control word. A line with it is looked up among the control
        // commands and gives 114 for the others, while end without its colon is found in neither
        // table.
        QTest::newRow(":FOR") << ":FOR i $i 1 2" << 0 << 114;
        QTest::newRow(":next") << ":next i" << 1 << 114;
        QTest::newRow(":Echo") << ":Echo x" << 2 << 114;
        QTest::newRow(":rem_start") << ":rem_start" << 3 << 114;
        QTest::newRow(":rem_end") << ":REM_END" << 4 << 114;
        QTest::newRow(":end") << ":end" << 5 << 114;
        QTest::newRow("keyword without colon") << "end" << 6 << 114;
    }

    void lookups()
    {
        QFETCH(QString, text);
        QFETCH(int, ctrl);
        QFETCH(int, cmd);
        CmdLine c;
        c.parse(text);
        QCOMPARE(ctrlCmdCode(c), ctrl);
        QCOMPARE(cmdCode(c), cmd);
        // The yes-or-no forms must agree with the codes; for an empty or comment line both are
        // false.
        QCOMPARE(isCtrlCmd(c), ctrl != kCtrlCmdNotFound);
        QCOMPARE(isCmd(c), cmd != kCmdNotFound);
    }
};

QTEST_GUILESS_MAIN(TestCmdName)
#include "tst_CmdName.moc"

/*
 * Tests the save options form through its public controls, its slots and options(). Most checks
 * start from a fresh SaveDataCfg, act on it by click, direct call or call by name, and then look
 * at the widget and at the options it returns. stateOf() flattens the controls into a map of
 * strings, so one comparison covers both what changed and what must not change. The starting state
 * checked in form() is also the baseline to which setters() applies its table of differences.
 */
#include "app/SaveDataCfg.h"

#include <QMetaMethod>
#include <QtTest>

namespace {

// Every control's state by object name, so that a test sees what a call changed.
QMap<QString, QString> stateOf(const SaveDataCfg& c)
{
    QMap<QString, QString> s;
    // The casts give the braced list a single element type, which the loop needs to deduce it.
    // Keys are the object names, so two controls sharing a name would collapse into one entry and
    // fail the full comparison in form().
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(c.SaveAsTiff),
                               static_cast<QAbstractButton*>(c.SaveAsTextData),
                               static_cast<QAbstractButton*>(c.TiffFixedScale),
                               static_cast<QAbstractButton*>(c.TiffAsAnalyzed),
                               static_cast<QAbstractButton*>(c.DataCommaSeparated),
                               static_cast<QAbstractButton*>(c.DataSpaceSeparated),
                               static_cast<QAbstractButton*>(c.DataXYVal),
                               static_cast<QAbstractButton*>(c.DataValValVal)})
        s[b->objectName()] = b->isChecked() ? "on" : "off";
    s["TiffScaleMin"] = c.TiffScaleMin->text();
    s["TiffScaleMax"] = c.TiffScaleMax->text();
    s["TiffCfg"] = c.TiffCfg->isEnabled() ? "enabled" : "disabled";
    s["TextCfg"] = c.TextCfg->isEnabled() ? "enabled" : "disabled";
    return s;
}

// A click on the button's indicator, where a user clicks a radio or a check box (the
// widget may be wider than its text).
void clickOn(QAbstractButton* b)
{
    // The point is in the button's own coordinates, so the height must be the laid-out one: show
    // the window first. A disabled button ignores the click.
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(6, b->height() / 2));
}

} // namespace

using Changes = QMap<QString, QString>;

// Qt Test runs the private slots in the order they are declared; setters_data() is not a test but
// supplies the rows for setters(). No widget is shared between tests.
class TestSaveDataCfg : public QObject {
    Q_OBJECT
private slots:
    void form()
    {
        SaveDataCfg c;
        QVERIFY(!c.parentWidget());
        QCOMPARE(c.windowTitle(), QString("Save Data Configuration"));
        QCOMPARE(c.SaveAsTiff->text(), QString("Save as Tiff"));
        QCOMPARE(c.SaveAsTextData->text(), QString("Save as Text data"));
        QCOMPARE(c.TiffFixedScale->text(), QString("Fixed Scale"));
        QCOMPARE(c.TiffScaleMinLabel->text(), QString("Min"));
        // The two leading spaces belong to the label's text, and the comparison is exact.
        QCOMPARE(c.TiffScaleMaxLabel->text(), QString("  Max"));
        QCOMPARE(c.TiffAsAnalyzed->text(), QString("Save as Analyzed Area Size and Resolution"));
        QCOMPARE(c.DataCommaSeparated->text(), QString("Comma Separated"));
        QCOMPARE(c.DataSpaceSeparated->text(), QString("Space Separated"));
        QCOMPARE(c.DataXYVal->text(), QString("X Y Val : 1point/1line"));
        QCOMPARE(c.DataValValVal->text(), QString("Val1 Val2 Val3... : each Y line"));
        // Being inside the group is what makes disabling TiffCfg or TextCfg disable the options
        // too.
        QVERIFY(c.TiffCfg->isAncestorOf(c.TiffScaleMin) && c.TiffCfg->isAncestorOf(c.TiffAsAnalyzed));
        QVERIFY(c.TextCfg->isAncestorOf(c.DataCommaSeparated) && c.TextCfg->isAncestorOf(c.DataValValVal));
        // Comparing the whole map checks the keys as well, so a renamed or unnamed control fails
        // here even if its state is right.
        const Changes start{{"SaveAsTiff", "on"},          {"SaveAsTextData", "off"},
                            {"TiffFixedScale", "off"},     {"TiffAsAnalyzed", "off"},
                            {"DataCommaSeparated", "on"},  {"DataSpaceSeparated", "off"},
                            {"DataXYVal", "on"},           {"DataValValVal", "off"},
                            {"TiffScaleMin", "0"},         {"TiffScaleMax", "10"},
                            {"TiffCfg", "enabled"},        {"TextCfg", "disabled"}};
        QCOMPARE(stateOf(c), start);
        const SaveDataOptions o = c.options();
        QVERIFY(o.asTiff && !o.fixedScale && !o.asAnalyzed && o.commaSeparated && o.xyValLines);
        QCOMPARE(o.scaleMin, 0.0);
        QCOMPARE(o.scaleMax, 10.0);
    }

    // Pins names, parameter types and declaration order of the slots. Adding a slot also fails
    // this test, as does giving a parameter a default value, since moc then lists a second,
    // shorter signature.
    void slotOrder()
    {
        const QStringList expected{"toggledSaveAs(bool)",
                                   "setSaveAsTiff()",
                                   "setSaveAsText()",
                                   "setSaveTiffScaleFixed(bool)",
                                   "setSaveTiffScaleMin(double)",
                                   "setSaveTiffScaleMax(double)",
                                   "setSaveTiffAsAnalyzed(bool)",
                                   "setSaveTextAsCSV()",
                                   "setSaveTextAsSSV()",
                                   "setSaveTextAsXYVal()",
                                   "setSaveTextAsValValVal()"};
        const QMetaObject& mo = SaveDataCfg::staticMetaObject;
        QStringList names;
        // Starting at methodOffset() skips the methods inherited from the base classes.
        for (int i = mo.methodOffset(); i < mo.methodCount(); ++i)
            if (mo.method(i).methodType() == QMetaMethod::Slot)
                names << QString::fromLatin1(mo.method(i).methodSignature());
        QCOMPARE(names, expected);
    }

    // Clicking as a user does: the kinds exclude each other, only the chosen kind's
    // options can be edited, and each pair of text radios is exclusive on its own.
    void clicks()
    {
        SaveDataCfg c;
        c.show();
        QVERIFY(QTest::qWaitForWindowExposed(&c));
        // The text kind has to be chosen first, because the text radios start disabled and would
        // ignore the clicks that follow.
        clickOn(c.SaveAsTextData);
        QVERIFY(!c.SaveAsTiff->isChecked());
        QVERIFY(!c.TiffCfg->isEnabled() && c.TextCfg->isEnabled());
        clickOn(c.DataSpaceSeparated);
        clickOn(c.DataValValVal);
        QVERIFY(!c.DataCommaSeparated->isChecked() && !c.DataXYVal->isChecked());
        // Changing the line layout must leave the separator alone: with all four radios in one
        // exclusive group, this click would turn DataSpaceSeparated off.
        clickOn(c.DataXYVal);
        QVERIFY(c.DataXYVal->isChecked() && !c.DataValValVal->isChecked());
        QVERIFY(c.DataSpaceSeparated->isChecked());
        SaveDataOptions o = c.options();
        QVERIFY(!o.asTiff && !o.commaSeparated && o.xyValLines);
        clickOn(c.SaveAsTiff);
        QVERIFY(c.TiffCfg->isEnabled() && !c.TextCfg->isEnabled());
        clickOn(c.TiffFixedScale);
        c.TiffScaleMin->setText("-2.5");
        // Text that does not parse is read as 0 without an error, so these two fields give a scale
        // from -2.5 to 0.
        c.TiffScaleMax->setText("not a number");
        o = c.options();
        QVERIFY(o.asTiff && o.fixedScale);
        QCOMPARE(o.scaleMin, -2.5);
        QCOMPARE(o.scaleMax, 0.0);
    }

    void toggledSaveAs()
    {
        SaveDataCfg c;
        // SaveAsTiff is still checked here, so the slot must take the kind from its argument and
        // not from the radio.
        c.toggledSaveAs(false);
        QVERIFY(!c.TiffCfg->isEnabled() && c.TextCfg->isEnabled());
        QVERIFY(c.SaveAsTiff->isChecked()); // the radios are left as they are
        c.toggledSaveAs(true);
        QVERIFY(c.TiffCfg->isEnabled() && !c.TextCfg->isEnabled());
    }

    // Each row holds a slot name, its argument (an invalid QVariant means none) and just the
    // stateOf() entries that should differ from a fresh widget. Empty changes mean the option was
    // already on and must stay so.
    void setters_data()
    {
        QTest::addColumn<QString>("slot");
        QTest::addColumn<QVariant>("arg");
        QTest::addColumn<Changes>("changes");
        QTest::newRow("text") << "setSaveAsText" << QVariant()
                              << Changes{{"SaveAsTextData", "on"}, {"SaveAsTiff", "off"},
                                         {"TiffCfg", "disabled"}, {"TextCfg", "enabled"}};
        QTest::newRow("tiff again") << "setSaveAsTiff" << QVariant() << Changes{};
        QTest::newRow("fixed") << "setSaveTiffScaleFixed" << QVariant(true)
                               << Changes{{"TiffFixedScale", "on"}};
        QTest::newRow("min") << "setSaveTiffScaleMin" << QVariant(0.5)
                             << Changes{{"TiffScaleMin", "0.5"}};
        // The field keeps six significant digits: 1234567 becomes 1.23457e+06, which reads back as
        // 1234570.
        QTest::newRow("min g6") << "setSaveTiffScaleMin" << QVariant(1234567.0)
                                << Changes{{"TiffScaleMin", "1.23457e+06"}};
        QTest::newRow("max") << "setSaveTiffScaleMax" << QVariant(-0.125)
                             << Changes{{"TiffScaleMax", "-0.125"}};
        QTest::newRow("as analysed") << "setSaveTiffAsAnalyzed" << QVariant(true)
                                     << Changes{{"TiffAsAnalyzed", "on"}};
        QTest::newRow("ssv") << "setSaveTextAsSSV" << QVariant()
                             << Changes{{"DataSpaceSeparated", "on"}, {"DataCommaSeparated", "off"}};
        QTest::newRow("csv") << "setSaveTextAsCSV" << QVariant() << Changes{};
        QTest::newRow("rows") << "setSaveTextAsValValVal" << QVariant()
                              << Changes{{"DataValValVal", "on"}, {"DataXYVal", "off"}};
        QTest::newRow("xy") << "setSaveTextAsXYVal" << QVariant() << Changes{};
    }

    // Each setter changes only its own control (and, for the kind, what can be edited).
    void setters()
    {
        QFETCH(QString, slot);
        QFETCH(QVariant, arg);
        // The alias is needed here, as the comma in QMap<QString, QString> would split the macro's
        // arguments.
        QFETCH(Changes, changes);
        SaveDataCfg c;
        // Entries that the row does not list keep their fresh value, so a side effect on another
        // control fails the comparison.
        Changes expected = stateOf(c);
        for (auto it = changes.cbegin(); it != changes.cend(); ++it)
            expected[it.key()] = it.value();
        const QByteArray name = slot.toLatin1();
        // invokeMethod() matches the name and the exact argument types at run time and returns
        // false if no slot fits, hence the separate bool and double calls.
        bool ok = false;
        if (!arg.isValid())
            ok = QMetaObject::invokeMethod(&c, name.constData());
        else if (arg.type() == QVariant::Bool)
            ok = QMetaObject::invokeMethod(&c, name.constData(), Q_ARG(bool, arg.toBool()));
        else
            ok = QMetaObject::invokeMethod(&c, name.constData(), Q_ARG(double, arg.toDouble()));
        QVERIFY(ok);
        QCOMPARE(stateOf(c), expected);
    }

    void settersOff()
    {
        SaveDataCfg c;
        // Both boxes are switched on first, because they start off and a setter that ignored false
        // would otherwise pass.
        c.setSaveTiffScaleFixed(true);
        c.setSaveTiffAsAnalyzed(true);
        c.setSaveTiffScaleFixed(false);
        c.setSaveTiffAsAnalyzed(false);
        QVERIFY(!c.TiffFixedScale->isChecked() && !c.TiffAsAnalyzed->isChecked());
    }
};


// Supplies main() with the application object that widgets need. The moc include has to follow the
// class, since the class is defined in this source file.
QTEST_MAIN(TestSaveDataCfg)
#include "tst_SaveDataCfg.moc"

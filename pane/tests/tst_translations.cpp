/*
 * Installs the German translations into the running application, then looks up English source
 * texts by context and compares what comes back.
 */
#include "translations.h"

#include <QApplication>
#include <QTest>

// Qt's own texts come in German once the translations are installed.
class TestTranslations final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void standardTextsAreGerman_data();
    void standardTextsAreGerman();
};

void TestTranslations::initTestCase()
{
    // A failure here makes QTest skip the lookups.
    QVERIFY(webpane::installGermanTranslations(*qApp));
}

void TestTranslations::standardTextsAreGerman_data()
{
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("german");
    // The search box's context menu.
    QTest::newRow("undo") << "QLineEdit" << "&Undo" << "&Rückgängig";
    // The & marks the shortcut letter, which moves from P to ü.
    QTest::newRow("paste") << "QLineEdit" << "&Paste" << "Einf&ügen";
    QTest::newRow("select all") << "QLineEdit" << "Select All" << "Alles auswählen";
}

void TestTranslations::standardTextsAreGerman()
{
    QFETCH(QString, context);
    QFETCH(QString, english);
    QFETCH(QString, german);
    // translate() returns the source text when it finds nothing, so a missing translation shows up
    // as English.
    QCOMPARE(QCoreApplication::translate(context.toLatin1(), english.toLatin1()), german);
}

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"

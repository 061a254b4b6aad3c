#include "SheetsFixture.h"
#include "core/OVEventGlobals.h"
#include "editors/OVPopupMenu.h"
#include "sheets/LogWindow.h"
#include "sheets/OVLogEditField.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolButton>

namespace sheetstest {
namespace {

class LogTest : public SheetsTest {
protected:
    QString line(const QString& message)
    {
        OVLogEntry entry(message, 2);
        return entry.logString();
    }

    void logLevels()
    {
        for (int level = 1; level <= 6; ++level)
            OVLog::AddLogEntry(QStringLiteral("level %1").arg(level), level);
    }

    QString linesFrom(int lowest)
    {
        QStringList lines;
        for (int level = std::max(lowest, OVLog::debugMode() ? 1 : 2); level <= 6; ++level)
            lines << line(QStringLiteral("level %1").arg(level));
        return lines.join(QLatin1Char('\n'));
    }

    QStringList rows(const OVPopupMenu& popup)
    {
        QStringList captions;
        for (int i = 0; i < popup.count(); ++i)
            captions << popup.itemText(i);
        return captions;
    }
};

TEST_F(LogTest, TheFieldShowsEntriesFromItsLevelOneLineEach)
{
    QWidget holder;
    OVLogEditField field(&holder);
    field.whenOpening = [&] { field.setLevel(3); };
    field.open();
    EXPECT_TRUE(field.toPlainText().isEmpty());
    OVLog::AddLogEntry(QStringLiteral("a"), 2);
    OVLog::AddLogEntry(QStringLiteral("b"), 3);
    OVLog::AddLogEntry(QStringLiteral("c"), 4);
    EXPECT_EQ(field.toPlainText(), line(QStringLiteral("b")) + QLatin1Char('\n') + line(QStringLiteral("c")));
    // Setting the level alone filters nothing shown.
    field.setLevel(5);
    EXPECT_EQ(field.toPlainText().count(QLatin1Char('\n')), 1);
    OVLog::AddLogEntry(QStringLiteral("d"), 4);
    OVEvent other(OVModel::kModelKeyChanged);
    field.handleOVEvent(other, nullptr);
    OVLogEntry noLevel(QStringLiteral("none"), 5);
    noLevel.dictionary().setValue(QStringLiteral("level"), QVariant());
    field.setLevel(1);
    field.handleOVEvent(noLevel, nullptr);
    EXPECT_EQ(field.toPlainText().count(QLatin1Char('\n')), 1);
    // Emptied by its owner, the next line again starts without a line end.
    field.setPlainText(QString());
    OVLog::AddLogEntry(QString(), 4);
    EXPECT_EQ(field.toPlainText(), line(QString()));
    field.close();
    OVLog::AddLogEntry(QStringLiteral("after"), 4);
    EXPECT_EQ(field.toPlainText(), line(QString()));

    // A field whose owner sets no level shows errors and worse, from the kept entries.
    OVLogEditField plain(&holder);
    plain.open();
    EXPECT_EQ(plain.level(), 4);
    EXPECT_EQ(plain.toPlainText().count(QLatin1Char('\n')), 3);
}

TEST_F(LogTest, TheRowsFollowDebugModeAndFilterTheText)
{
    OVLog::setDebugMode(false);
    logLevels();
    prefs->setOVValue(QStringLiteral("logWindowDisplay"), 2);
    LogWindow& window = LogWindow::instance();
    EXPECT_EQ(window.title(), QStringLiteral("Hourmark Log"));
    EXPECT_EQ(rows(*window.showPopup()), (QStringList{QStringLiteral("Status Reports"),
                                                      QStringLiteral("Warnings"), QStringLiteral("Errors")}));
    EXPECT_EQ(window.showPopup()->currentIndex(), 2);
    EXPECT_EQ(window.logfield()->toPlainText(), linesFrom(4));

    // Picking a row stores it and shows the kept entries again from its level.
    window.showPopup()->setCurrentIndex(1);
    EXPECT_EQ(prefs->OVValue(QStringLiteral("logWindowDisplay")).toInt(), 1);
    EXPECT_EQ(window.logfield()->toPlainText(), linesFrom(3));

    // Debug mode on while open: six rows, the first chosen and stored, the text from level 1.
    OVLog::setDebugMode(true);
    EXPECT_EQ(rows(*window.showPopup()).size(), 6);
    EXPECT_EQ(window.showPopup()->currentText(), QStringLiteral("Debug Reports"));
    EXPECT_EQ(prefs->OVValue(QStringLiteral("logWindowDisplay")).toInt(), 0);
    OVLog::AddLogEntry(QStringLiteral("debug line"), 1);
    EXPECT_TRUE(window.logfield()->toPlainText().endsWith(line(QStringLiteral("debug line"))));

    // The same window comes back while it is open.
    EXPECT_EQ(&LogWindow::instance(), &window);
}

TEST_F(LogTest, ReopeningInDebugModeKeepsTheStoredRow)
{
    OVLog::setDebugMode(true);
    logLevels();
    prefs->setOVValue(QStringLiteral("logWindowDisplay"), 3);
    LogWindow& window = LogWindow::instance();
    EXPECT_EQ(window.showPopup()->currentText(), QStringLiteral("State Errors"));
    EXPECT_EQ(window.logfield()->level(), 4);
    EXPECT_EQ(prefs->OVValue(QStringLiteral("logWindowDisplay")).toInt(), 3);
    window.close();
    guitest::settle();
    EXPECT_EQ(LogWindow::existing(), nullptr);
    EXPECT_EQ(LogWindow::instance().showPopup()->currentIndex(), 3);
}

TEST_F(LogTest, StoredRowsAndBoundsThatDoNotFitAreLeftAlone)
{
    OVLog::setDebugMode(false);
    for (const QVariant& stored : {QVariant(5), QVariant(QStringLiteral("abc")), QVariant(-3)}) {
        prefs->setOVValue(QStringLiteral("logWindowDisplay"), stored);
        prefs->setOVValue(QStringLiteral("OVLogWindow"), QStringLiteral("x,y,1,2"));
        LogWindow& window = LogWindow::instance();
        EXPECT_GE(window.showPopup()->currentIndex(), 0);
        EXPECT_EQ(window.logfield()->level(), 2 + window.showPopup()->currentIndex());
        EXPECT_EQ(window.size(), QSize(456, 295));
        window.close();
        guitest::settle();
    }
    // Bounds stored at close come back at the next opening.
    LogWindow& window = LogWindow::instance();
    window.resize(500, 400);
    window.close();
    guitest::settle();
    EXPECT_EQ(LogWindow::instance().size(), QSize(500, 400));
}

// Lines longer than the field is wide: the window opens on the newest lines, scrolled to the
// left where each line begins with its time.
TEST_F(LogTest, TheWindowOpensScrolledToTheTimes)
{
    for (int i = 0; i < 40; ++i)
        OVLog::AddLogEntry(QStringLiteral("entry %1 ").arg(i) + QString(300, QLatin1Char('x')), 4);
    LogWindow& window = LogWindow::instance();
    guitest::settle();
    const OVLogEditField& field = *window.logfield();
    EXPECT_GT(field.horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(field.horizontalScrollBar()->value(), 0);
    const QRect newest = field.cursorRect(QTextCursor(field.document()->lastBlock()));
    EXPECT_TRUE(field.viewport()->rect().contains(newest)) << "the newest line is in view";

    // A later entry leaves the view at the times too.
    OVLog::AddLogEntry(QStringLiteral("later ") + QString(300, QLatin1Char('y')), 4);
    guitest::settle();
    EXPECT_EQ(field.horizontalScrollBar()->value(), 0);
}

TEST_F(LogTest, AMegabyteLogStillShows)
{
    OVLog::AddLogEntry(QString(1024 * 1024, QLatin1Char('z')), 4);
    LogWindow& window = LogWindow::instance();
    EXPECT_GT(window.logfield()->toPlainText().size(), 1024 * 1024);
}

} // namespace
} // namespace sheetstest

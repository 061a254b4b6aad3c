#include "appwindows/AboutWin.h"
#include "appwindows/HelpWindow.h"
#include "appwindows/PreferencesWin.h"
#include "appwindows/RidezuTourWindow.h"
#include "appwindows/TourMoviePlayer.h"
#include "core/OVLogEntry.h"
#include "mainwindow/MainWindowFixture.h"
#include "mainwindow/TagsFloater.h"
#include "online/IncompatibilityWindow.h"
#include "online/versionInfo.h"
#include "online/versionWin.h"
#include "reports/HMReportRecord.h"
#include "reports/ReportsWindow.h"
#include "sheets/LogWindow.h"
#include "sheets/OVErrorWindow.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QToolBar>
#include <functional>

namespace {

// Frames are placed one pixel beyond their container's edge, or share a border line with a
// neighbour, so that their outlines do not double: that much is not a cut nor a cover.
constexpr int kBorderSlack = 2;

// Overlaps the windows mean, by the two controls' names: a control lying on another by design
// (none at present; a note lying on its own list is inside it, not beside it).
const QList<QPair<QString, QString>> kIntendedOverlaps = {};

bool intendedOverlap(const QWidget& a, const QWidget& b)
{
    for (const auto& pair : kIntendedOverlaps) {
        if ((a.objectName() == pair.first && b.objectName() == pair.second) ||
            (a.objectName() == pair.second && b.objectName() == pair.first))
            return true;
    }
    return false;
}

// Qt's own parts of a compound control (a spin box's field, a scroll area's bars) are the
// compound control's business.
bool qtPart(const QWidget& widget)
{
    return widget.objectName().startsWith(QLatin1String("qt_")) || qobject_cast<const QScrollBar*>(&widget) ||
           qobject_cast<const QHeaderView*>(&widget);
}

// A control the user sees as one thing: Qt's own controls, and any widget that paints and has
// nothing visible inside.
bool wholeControl(const QWidget& widget, const QWidget& window)
{
    if (qobject_cast<const QAbstractButton*>(&widget) || qobject_cast<const QLineEdit*>(&widget) ||
        qobject_cast<const QAbstractSpinBox*>(&widget) || qobject_cast<const QComboBox*>(&widget) ||
        qobject_cast<const QLabel*>(&widget) || qobject_cast<const QAbstractSlider*>(&widget) ||
        qobject_cast<const QProgressBar*>(&widget) || qobject_cast<const QTabBar*>(&widget) ||
        qobject_cast<const QMenuBar*>(&widget) || qobject_cast<const QToolBar*>(&widget) ||
        qobject_cast<const QAbstractScrollArea*>(&widget))
        return true;
    for (const QObject* child : widget.children()) {
        const auto* inner = qobject_cast<const QWidget*>(child);
        if (inner && !inner->isWindow() && inner->isVisibleTo(&window) && !qtPart(*inner))
            return false;
    }
    // An empty plain container paints nothing.
    return widget.metaObject() != &QWidget::staticMetaObject || widget.autoFillBackground();
}

QString pathOf(const QWidget& widget, const QWidget& window)
{
    QStringList names;
    for (const QWidget* each = &widget; each && each != &window; each = each->parentWidget())
        names.prepend(each->objectName().isEmpty() ? QString::fromLatin1(each->metaObject()->className())
                                                   : each->objectName());
    return names.join(QLatin1Char('/'));
}

QString text(const QRect& rect)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// Where a label's plain text lies, placed and wrapped as the label shows it, in its own
// coordinates; beyond the label's room where the text does not fit.
QRect textArea(const QLabel& label)
{
    const int margin = label.margin();
    const QRect room = label.contentsRect().adjusted(margin, margin, -margin, -margin);
    const int wrap = label.wordWrap() ? int(Qt::TextWordWrap) : 0;
    return QFontMetrics(label.font()).boundingRect(room, int(label.alignment()) | wrap, label.text());
}

bool plainText(const QLabel& label)
{
    return !label.text().isEmpty() && label.pixmap().isNull() && label.textFormat() != Qt::RichText &&
           !(label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
}

// What a control paints over, in its own coordinates: a bare label only its text, any other
// control its whole area.
QRect coveredArea(const QWidget& widget)
{
    const auto* label = qobject_cast<const QLabel*>(&widget);
    if (!label || label->autoFillBackground() || label->frameShape() != QFrame::NoFrame)
        return widget.rect();
    if (label->text().isEmpty() && label->pixmap().isNull())
        return {};
    return plainText(*label) ? textArea(*label) : widget.rect();
}

// The text a control shows that cannot be shown whole in its place.
QString cutText(const QWidget& widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        if (label->text().isEmpty() || !label->pixmap().isNull())
            return {};
        if (!plainText(*label))
            return label->heightForWidth(label->width()) > label->height() + kBorderSlack ? label->text()
                                                                                          : QString();
        const QRect room =
            label->contentsRect().adjusted(-kBorderSlack, -kBorderSlack, kBorderSlack, kBorderSlack);
        return room.contains(textArea(*label)) ? QString() : label->text();
    }
    if (const auto* button = qobject_cast<const QPushButton*>(&widget)) {
        if (button->text().isEmpty())
            return {};
        const QFontMetrics metrics(button->font());
        const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
        const int iconWidth = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        if (metrics.horizontalAdvance(button->text().remove(QLatin1Char('&'))) + iconWidth + margin >
                button->width() ||
            metrics.height() > button->height())
            return button->text();
        return {};
    }
    if (qobject_cast<const QCheckBox*>(&widget) || qobject_cast<const QRadioButton*>(&widget)) {
        const auto& button = static_cast<const QAbstractButton&>(widget);
        if (!button.text().isEmpty() && button.sizeHint().width() > button.width())
            return button.text();
    }
    return {};
}

// Walks one window as it stands and lists what a user would see cut off or covered: a
// control reaching out of what its containers show, a text that does not fit its control,
// and two controls lying on each other.
class LayoutWalk final {
public:
    explicit LayoutWalk(QWidget& window) : myWindow(window) {}

    QStringList faults()
    {
        visit(myWindow, myWindow.rect());
        for (qsizetype i = 0; i < myShown.size(); ++i) {
            for (qsizetype j = i + 1; j < myShown.size(); ++j)
                checkCover(myShown[i], myShown[j]);
        }
        if (myShown.isEmpty())
            myFaults << QStringLiteral("no control shows");
        return myFaults;
    }

private:
    struct Shown {
        const QWidget* widget;
        QRect area; // in window coordinates, as far as the containers show it
    };

    void visit(const QWidget& container, const QRect& shownArea)
    {
        for (const QObject* child : container.children()) {
            const auto* widget = qobject_cast<const QWidget*>(child);
            if (!widget || widget->isWindow() || !widget->isVisibleTo(&myWindow) || qtPart(*widget))
                continue;
            const QRect place(widget->mapTo(&myWindow, QPoint(0, 0)), widget->size());
            if (place.isEmpty())
                continue;
            const QRect shown = place & shownArea;
            const QRect covered = coveredArea(*widget).translated(place.topLeft());
            if (wholeControl(*widget, myWindow) && !covered.isEmpty()) {
                checkWhole(*widget, covered, shownArea);
                if (!(covered & shownArea).isEmpty())
                    myShown.push_back({widget, covered & shownArea});
            }
            // A scroll area's own children (a note lying on a list) are controls of their own.
            visit(*widget, shown);
        }
    }

    void checkWhole(const QWidget& widget, const QRect& place, const QRect& shownArea)
    {
        const QRect allowed = shownArea.adjusted(-kBorderSlack, -kBorderSlack, kBorderSlack, kBorderSlack);
        if (!allowed.contains(place))
            myFaults << QStringLiteral("%1 %2 is cut off: only %3 shows")
                            .arg(pathOf(widget, myWindow), text(place), text(place & shownArea));
        const QString cut = cutText(widget);
        if (!cut.isEmpty())
            myFaults << QStringLiteral("%1 %2 cannot show its text \"%3\"")
                            .arg(pathOf(widget, myWindow), text(place), cut);
    }

    void checkCover(const Shown& a, const Shown& b)
    {
        if (a.widget->isAncestorOf(b.widget) || b.widget->isAncestorOf(a.widget))
            return;
        const QRect common = a.area & b.area;
        if (common.width() <= kBorderSlack || common.height() <= kBorderSlack)
            return;
        if (intendedOverlap(*a.widget, *b.widget))
            return;
        myFaults << QStringLiteral("%1 %2 and %3 %4 lie on each other")
                        .arg(pathOf(*a.widget, myWindow), text(a.area), pathOf(*b.widget, myWindow),
                             text(b.area));
    }

    QWidget& myWindow;
    QList<Shown> myShown;
    QStringList myFaults;
};

// Stands in for the movie player: the tour's layout is what is walked, not a movie.
class StillPlayer final : public TourMoviePlayer {
public:
    using TourMoviePlayer::TourMoviePlayer;
    void playMovie(const QUrl&) override {}
    void clearMovie() override {}
};

// Every window the program opens, over a session and a data file of the test's own, with
// the menu bar the program builds.
class WindowLayoutsTest : public mainwindowtest::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ReportsWindow::installAsReportEditor(programHistory);
        RidezuTourWindow::setPlayerFactory([](QWidget* parent) { return new StillPlayer(parent); });
        platform::Dialogs::setMessageAnswerer([](const platform::MessageRequest& request) {
            return platform::MessageAnswer{request.buttons.value(0), false};
        });
    }
    void TearDown() override
    {
        RidezuTourWindow::setPlayerFactory(nullptr);
        HMReportRecord::setEditHandler(nullptr);
        platform::Dialogs::setMessageAnswerer(nullptr);
        MainWindowTest::TearDown();
    }

    // The window at the size it opens with and at its minimum size.
    static QStringList faultsAtBothSizes(QWidget& window, const QString& name)
    {
        QStringList faults;
        settle();
        const auto walk = [&](const QString& size) {
            for (const QString& fault : LayoutWalk(window).faults())
                faults << QStringLiteral("%1 at %2 (%3x%4): %5")
                              .arg(name, size)
                              .arg(window.width())
                              .arg(window.height())
                              .arg(fault);
        };
        walk(QStringLiteral("its default size"));
        window.resize(window.minimumSize());
        settle();
        walk(QStringLiteral("its minimum size"));
        return faults;
    }

    // A tool window shown as the program shows it, walked, and closed again.
    static QStringList walkAndClose(QWidget& window, const QString& name)
    {
        window.show();
        const QStringList faults = faultsAtBothSizes(window, name);
        window.close();
        guitest::settle();
        return faults;
    }
};

TEST_F(WindowLayoutsTest, TheMainWindowShowsEveryEditorStateWhole)
{
    const int oldSlice = stoppedTaggedSlice();
    advanceSeconds(60);
    session->StopActiveSlice();
    MainWindow& main = openWindow();
    const QSize opened = main.size();

    struct State {
        QString name;
        std::function<void()> enter;
    };
    const QList<State> states = {
        {QStringLiteral("the main window with no slice"), [] {}},
        {QStringLiteral("the main window with a new slice"), [this] { session->StartNewSlice(); }},
        // Over an hour, the longest count the display shows.
        {QStringLiteral("the main window with a running slice"),
         [this] {
             session->setTagStatus(tag(QStringLiteral("Email")), true);
             session->setActiveSliceIsEditable(false);
             advanceSeconds(36000);
         }},
        {QStringLiteral("the main window with an old slice"),
         [this, oldSlice] {
             session->StopActiveSlice();
             Models::TimeSlicesModel()->Table()->StoredSlice(oldSlice)->edit();
         }},
        {QStringLiteral("the main window in an interruption"),
         [this] {
             session->StopActiveSlice();
             session->setTagStatus(tag(QStringLiteral("Email")), true);
             tag(QStringLiteral("Interruption"));
             session->StartInterruption();
         }},
    };
    QStringList faults;
    for (const State& state : states) {
        main.resize(opened);
        settle();
        state.enter();
        settle();
        faults << faultsAtBothSizes(main, state.name);
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

TEST_F(WindowLayoutsTest, ReportsShowsEditAndViewWhole)
{
    auto report = std::make_shared<HMReportRecord>();
    report->setName(QStringLiteral("This week"));
    report->setDateSelection(HMReportRecord::kDateAny);
    report->save();
    QStringList faults;
    for (const int mode : {0, 1}) {
        // Each opens at its default size, not at the size the walk left before.
        prefs()->data().clear();
        prefs()->setOVValue(QStringLiteral("ReportMode"), mode);
        prefs()->setOVValue(QStringLiteral("SelectedReport"), 0);
        faults << walkAndClose(ReportsWindow::instance(programHistory),
                               mode == 0 ? QStringLiteral("Reports in Edit")
                                         : QStringLiteral("Reports in View"));
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

TEST_F(WindowLayoutsTest, TheToolWindowsShowWhole)
{
    QStringList faults;
    faults << walkAndClose(PreferencesWin::instance(), QStringLiteral("Preferences"));
    faults << walkAndClose(AboutWin::instance(), QStringLiteral("About"));
    faults << walkAndClose(TagsFloater::instance(), QStringLiteral("Tags"));
    faults << walkAndClose(LogWindow::instance(), QStringLiteral("Log"));

    // As the log tells it: the window first shows with the entry in it.
    OVErrorWindow::tell(OVLogEntry(QStringLiteral("The change could not be saved in the data file "
                                                  "/home/someone/.local/share/Orvelle Media/Hourmark/"
                                                  "Hourmark.xdb: database is locked."),
                                   4));
    faults << walkAndClose(*OVErrorWindow::existing(), QStringLiteral("the error window"));

    versionInfo newer;
    newer.number = 9.1;
    newer.features = {QStringLiteral("Faster reports."), QStringLiteral("A new tag board.")};
    versionWin::announce(newer);
    faults << walkAndClose(*versionWin::existing(), QStringLiteral("the version window"));

    IncompatibilityWindow::instance().setIncompatibilities(false, {});
    faults << walkAndClose(IncompatibilityWindow::instance(), QStringLiteral("the incompatibility window"));

    faults << walkAndClose(RidezuTourWindow::instance(), QStringLiteral("the tour"));
    faults << walkAndClose(HelpWindow::instance(), QStringLiteral("the help window"));
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

} // namespace

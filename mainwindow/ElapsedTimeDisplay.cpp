#include "mainwindow/ElapsedTimeDisplay.h"

#include "controls/OVProgressDialCanvas.h"
#include "core/OVLog.h"
#include "platform/Clock.h"
#include "platform/FontNames.h"
#include "platform/LocalizedText.h"
#include "tracking/HMElapsedTime.h"
#include "tracking/HMSession.h"
#include "tracking/HMTimeSliceRecord.h"
#include "tracking/Models.h"

#include <QFontMetrics>
#include <QLabel>

namespace {
constexpr int kElapsedDialSeconds = 60;
}

ElapsedTimeDisplay::ElapsedTimeDisplay(QWidget* parent) : QWidget(parent)
{
    resize(465, 22);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);

    myFeedback = new QLabel(kChangeNew(), this);
    myFeedback->setGeometry(26, 1, 439, 21);
    myFeedback->setFont(platform::FontNames::font(QStringLiteral("SmallSystem")));
    myFeedback->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    myFeedback->setWordWrap(false);
    myFeedback->setTextFormat(Qt::PlainText);

    myTimer.setPeriod(1000);
    myTimer.setAction([this] { myTimer_Action(); });
    myTimer.setMode(platform::Timer::Mode::Off);

    myDial = new OVProgressDialCanvas(this);
    myDial->setGeometry(6, 5, 14, 14);
    myDial->setFocusPolicy(Qt::NoFocus);
    myDial->setMaximum(kElapsedDialSeconds);
    myDial->hide();
}

ElapsedTimeDisplay::~ElapsedTimeDisplay() = default;

void ElapsedTimeDisplay::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The advice runs to the right edge while the dial keeps its place at the left.
    myFeedback->resize(std::max(0, width() - myFeedback->x()), myFeedback->height());
}

void ElapsedTimeDisplay::Start()
{
    myDate = GetDate();
    if (!myDate.isValid()) {
        Stop();
        return;
    }
    myTimer.setMode(platform::Timer::Mode::Multiple);
    myFeedback->show();
    myDial->show();
    Update();
}

void ElapsedTimeDisplay::Stop()
{
    myTimer.setMode(platform::Timer::Mode::Off);
    myDate = QDateTime();
    myDial->hide();
    myFeedback->setText(kChangeNew());
    myFeedback->show();
}

void ElapsedTimeDisplay::Update()
{
    if (!myDate.isValid()) {
        Stop();
        return;
    }
    // A clock set back before the start counts as nothing elapsed yet.
    const qint64 elapsed = std::max<qint64>(0, myDate.secsTo(platform::Clock::current().now()));
    myFeedback->setText(OVLog::fillintheBlanks(kElapsedTimeDisplay(), {elapsedText(elapsed), kChangeNew()}));
    myDial->setSecondValue(double(elapsed % 60));
}

bool ElapsedTimeDisplay::isRunning() const
{
    return myTimer.isActive();
}

QString ElapsedTimeDisplay::feedbackText() const
{
    return myFeedback->text();
}

int ElapsedTimeDisplay::neededWidth() const
{
    // A slice left running for days gives the longest count.
    const QString longest =
        OVLog::fillintheBlanks(kElapsedTimeDisplay(), {elapsedText(99 * 3600 + 59 * 60), kChangeNew()});
    return myFeedback->x() + QFontMetrics(myFeedback->font()).horizontalAdvance(longest) + 1;
}

QString ElapsedTimeDisplay::elapsedText(qint64 seconds)
{
    const qint64 e = std::max<qint64>(0, seconds);
    // From the first hour on, hours and minutes as every duration of the program shows them.
    if (e >= 3600)
        return HMElapsedTime::ElapsedTimeAsString(double(e));
    return QString::number(e / 60) + QLatin1Char(':') +
           QStringLiteral("%1").arg(e % 60, 2, 10, QLatin1Char('0'));
}

QString ElapsedTimeDisplay::kChangeEdit()
{
    return platform::localized("ElapsedTimeDisplay.kChangeEdit",
                               "Changing tags will change the current time slice.");
}

QString ElapsedTimeDisplay::kChangeNew()
{
    return platform::localized(
        "ElapsedTimeDisplay.kChangeNew",
        "Changing tags will create a new time slice. Type a few letters to locate a tag.");
}

QString ElapsedTimeDisplay::kElapsedTimeDisplay()
{
    return platform::localized("ElapsedTimeDisplay.kElapsedTimeDisplay",
                               "Elapsed time for current slice: \\1 \u00B7 \\2");
}

QDateTime ElapsedTimeDisplay::GetDate()
{
    // The moment the session counts from, not the stored text, which in the hour repeated
    // when summer time ends names the first pass.
    const auto session = Models::Session();
    return session ? session->ActiveSliceStart() : QDateTime();
}

void ElapsedTimeDisplay::myTimer_Action()
{
    Update();
}

#include "tracking/HMAliveMark.h"

#include "core/OVLog.h"
#include "platform/Clock.h"
#include "platform/DateText.h"
#include "platform/FolderItem.h"
#include "platform/LockFile.h"
#include "platform/RunningProcesses.h"
#include "platform/RuntimeException.h"
#include "platform/SafeFile.h"
#include "platform/SafeFileHandle.h"
#include "tracking/HMTimeSliceRecord.h"
#include "tracking/HMTimeSlicesModel.h"
#include "tracking/HMTimeSlicesTable.h"
#include "tracking/Models.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// "<tracker>.alive-<launch, seconds since the epoch>-<process>-<random>-s<last slice id>":
// the random part keeps apart two copies that one process makes (a test plays both). Earlier
// versions wrote no slice id.
QRegularExpression markName(const QString& trackerName)
{
    return QRegularExpression(
        QStringLiteral("^%1\\.alive-(\\d{1,12})-(\\d{1,18})-[0-9a-f]{8}(?:-s(\\d{1,18}))?$")
            .arg(QRegularExpression::escape(trackerName)));
}

QRegularExpressionMatch matchMark(const QString& markPath)
{
    const QString name = QFileInfo(markPath).fileName();
    const int at = name.lastIndexOf(QStringLiteral(".alive-"));
    if (at < 0)
        return {};
    return markName(name.left(at)).match(name);
}

QString newMarkPath(const QString& trackerPath, const QDateTime& launch, int lastSlice)
{
    // All at once: a path holding "%1" must not take the numbers meant for the name.
    return QStringLiteral("%1.alive-%2-%3-%4-s%5")
        .arg(trackerPath, QString::number(launch.toSecsSinceEpoch()), QString::number(::getpid()),
             QString::number(QRandomGenerator::global()->generate(), 16).rightJustified(8, QLatin1Char('0')),
             QString::number(lastSlice));
}

// 0 or the error number.
int setTime(const QString& path, const QDateTime& when)
{
    const qint64 seconds = when.toSecsSinceEpoch();
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    const QByteArray native = QFile::encodeName(path);
    return ::utimensat(AT_FDCWD, native.constData(), times, 0) == 0 ? 0 : errno;
}

// A copy tracks a slice or two at once; a mark holding more than this is not one's.
constexpr qint64 kLargestStarts = 4096;
// Before the slice a quit would delete when empty.
constexpr QByteArrayView kDropsIfEmpty("drops-if-empty ");
// The first line: the moment the copy was last known alive, in seconds since the epoch, always
// as many digits, so that each mark rewrites it in place.
constexpr QByteArrayView kAlive("alive ");
constexpr int kAliveDigits = 12;

QByteArray aliveLine(const QDateTime& when)
{
    return kAlive.toByteArray() +
           QByteArray::number(when.toSecsSinceEpoch()).rightJustified(kAliveDigits, '0') + '\n';
}

// The lines of the mark that were written whole: the last piece follows the last line end,
// empty or cut short by a kill in the middle of a write. None when it cannot be read.
QList<QByteArray> wholeLines(const QString& markPath)
{
    // Whatever stands there, the read neither waits nor goes on without end.
    const platform::SafeFile::ReadBytes read = platform::SafeFile::read(markPath, kLargestStarts);
    if (!read.cause.isEmpty())
        return {};
    QList<QByteArray> lines = read.bytes.split('\n');
    lines.removeLast();
    return lines;
}

// The moment the copy wrote into its mark's first line, where it did: the file's time may have
// been moved since by anyone. Invalid for a mark of an earlier version, one this copy may not
// open, or a tracker.
QDateTime aliveMomentIn(const QList<QByteArray>& lines)
{
    if (lines.isEmpty() || lines[0].size() != kAlive.size() + kAliveDigits || !lines[0].startsWith(kAlive))
        return {};
    bool number = false;
    const qint64 seconds = lines[0].mid(kAlive.size()).toLongLong(&number);
    return number ? platform::DateText::heldMoment(seconds * 1000) : QDateTime();
}

std::optional<qint64> dropsIfEmptyAmong(const QList<QByteArray>& lines)
{
    for (const QByteArray& line : lines) {
        if (!line.startsWith(kDropsIfEmpty))
            continue;
        bool number = false;
        const qint64 id = line.mid(kDropsIfEmpty.size()).toLongLong(&number);
        if (number && id >= -1)
            return id;
    }
    return std::nullopt;
}

// The copy began no slice before its launch, on its own clock, but the user may have moved a
// start back before it. A moment told at its offset is kept all the same: it alone tells the
// pass of a start moved back into an hour the clocks repeat, and a damaged one does not show
// the stored start's text, which it is checked against where it is believed. One told without
// (an earlier version's line) is taken for a damaged line, which would give the slice time it
// never ran.
HMSessionHooks::RunningStarts startsAmong(const QList<QByteArray>& lines, const QDateTime& launched)
{
    HMSessionHooks::RunningStarts starts;
    const QRegularExpression pattern(QStringLiteral("^(\\d{1,18}) (-?\\d{1,12})(?: (-?\\d{1,5}))?$"));
    for (const QByteArray& line : lines) {
        const auto match = pattern.match(QString::fromLatin1(line));
        if (!match.hasMatch())
            continue;
        const qint64 seconds = match.captured(2).toLongLong();
        const int offset = match.captured(3).toInt();
        // Told at the offset it was shown at; an earlier version noted none.
        const bool atOffset =
            match.hasCaptured(3) && std::abs(offset) <= HMSessionHooks::kLargestOffsetSeconds;
        const QDateTime began = atOffset ? QDateTime::fromSecsSinceEpoch(seconds, Qt::OffsetFromUTC, offset)
                                         : platform::DateText::heldMoment(seconds * 1000);
        if (began.isValid() && (atOffset || !launched.isValid() || began >= launched))
            starts.insert(match.captured(1).toLongLong(), began);
    }
    return starts;
}

} // namespace

HMAliveMark::HMAliveMark(const QString& trackerPath)
{
    const QDateTime launch = platform::Clock::current().now();
    myPath = newMarkPath(trackerPath, launch, Models::TimeSlicesModel()->Table()->LastSliceId());
    myLock = std::make_unique<platform::LockFile>(myPath);
    if (myLock->claim() == platform::LockFile::Found::Unusable)
        throw platform::IOException(
            QStringLiteral("Cannot make %1: %2").arg(myPath, myLock->unusableCause()));
    // Told from the start, so that a run of this version that tracked nothing reads as such,
    // not as an earlier version's that told nothing.
    // A copy that dies before its first mark ran until at least its launch.
    holdStarts({}, -1);
}

HMAliveMark::~HMAliveMark() = default;

void HMAliveMark::operator()()
{
    const QDateTime now = platform::Clock::current().now();
    // The file's time alone could be moved by anyone (a copy of the home that keeps no times):
    // the moment goes into the mark, over its first line. A mark that is gone stays gone, and
    // anything put in its place that is no regular file is never waited on.
    platform::SafeFileHandle opened(myPath, O_WRONLY);
    if (!opened.isOpen()) {
        reportFailure(opened.cause());
        return;
    }
    const QByteArray line = aliveLine(now);
    if (::pwrite(opened.fd(), line.constData(), size_t(line.size()), 0) != line.size()) {
        reportFailure(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    // And as the file's time, for a reader that may not open the mark (another user's).
    const int error = setTime(myPath, now);
    if (error != 0) {
        reportFailure(QString::fromLocal8Bit(std::strerror(error)));
        return;
    }
    myFailing = false;
}

void HMAliveMark::holdStarts(const HMSessionHooks::RunningStarts& starts, qint64 dropsIfEmpty)
{
    // The moment first, so that each mark rewrites it in place; then a line an earlier version's
    // reading passes over.
    QByteArray lines = aliveLine(platform::Clock::current().now()) + kDropsIfEmpty.toByteArray() +
                       QByteArray::number(dropsIfEmpty) + '\n';
    // With the offset the clock showed the moment at, so that the stored start's text can be
    // checked against the moment: a start changed since, or a damaged line, does not match.
    for (auto start = starts.cbegin(); start != starts.cend(); ++start)
        lines += QByteArray::number(start.key()) + ' ' +
                 QByteArray::number(start.value().toSecsSinceEpoch()) + ' ' +
                 QByteArray::number(start.value().offsetFromUtc()) + '\n';
    // Written in place: the lock is held on this very file. A mark that is gone stays gone, and
    // anything put in its place that is no regular file is never waited on.
    platform::SafeFileHandle opened(myPath, O_WRONLY | O_TRUNC);
    if (!opened.isOpen()) {
        reportFailure(opened.cause());
        return;
    }
    QFile mark;
    if (!mark.open(opened.release(), QIODevice::WriteOnly, QFileDevice::AutoCloseHandle) ||
        mark.write(lines) != lines.size()) {
        reportFailure(mark.errorString());
        return;
    }
    mark.close();
    // Writing set the file's time from the system's clock.
    (*this)();
}

void HMAliveMark::reportFailure(const QString& cause)
{
    if (std::exchange(myFailing, true))
        return;
    OVLog::AddLogEntry(QStringLiteral("The alive mark %1 could not be set (%2); after a crash the running "
                                      "slice may get an earlier stop time.")
                           .arg(myPath, cause),
                       OVLogLevel::Status);
}

void HMAliveMark::retire()
{
    if (myLock)
        myLock->releaseAndRemoveIfLast();
    myLock.reset();
}

QStringList HMAliveMark::marksBeside(const QString& trackerPath)
{
    const QFileInfo tracker(trackerPath);
    const QRegularExpression pattern = markName(tracker.fileName());
    const QDir folder = tracker.dir();
    QStringList marks;
    for (const QString& name :
         folder.entryList({tracker.fileName() + QStringLiteral(".alive-*")}, QDir::Files | QDir::Hidden)) {
        if (pattern.match(name).hasMatch())
            marks << folder.filePath(name);
    }
    return marks;
}

QDateTime HMAliveMark::launchOf(const QString& markPath)
{
    const auto match = matchMark(markPath);
    return match.hasMatch() ? platform::DateText::heldMoment(match.captured(1).toLongLong() * 1000)
                            : QDateTime();
}

qint64 HMAliveMark::lastSliceBefore(const QString& markPath)
{
    const auto match = matchMark(markPath);
    return match.hasMatch() && match.hasCaptured(3) ? match.captured(3).toLongLong() : -1;
}

bool HMAliveMark::copyMayRun(const QString& markPath)
{
    const auto match = matchMark(markPath);
    if (!match.hasMatch())
        return false;
    // The system sets the time of the mark's last change itself, on its own clock, whatever
    // time the copy gave the mark: the copy was alive then.
    return platform::RunningProcesses::mayStillRun(match.captured(2).toLongLong(),
                                                   platform::FolderItem(markPath).statusChangeDate());
}

HMSessionHooks::RunningStarts HMAliveMark::startsIn(const QString& markPath)
{
    return startsAmong(wholeLines(markPath), launchOf(markPath));
}

QDateTime HMAliveMark::lastMark(const QString& path)
{
    const QDateTime alive = aliveMomentIn(wholeLines(path));
    return alive.isValid() ? alive : fileTime(path);
}

HMAliveMark::Reading HMAliveMark::read(const QString& markPath)
{
    const QList<QByteArray> lines = wholeLines(markPath);
    Reading said;
    said.launched = launchOf(markPath);
    said.lastSliceBefore = lastSliceBefore(markPath);
    said.fileTime = fileTime(markPath);
    const QDateTime alive = aliveMomentIn(lines);
    said.lastAlive = alive.isValid() ? alive : said.fileTime;
    said.starts = startsAmong(lines, said.launched);
    said.dropsIfEmpty = dropsIfEmptyAmong(lines);
    return said;
}

QDateTime HMAliveMark::fileTime(const QString& path)
{
    if (!QFileInfo::exists(path))
        return {};
    // Not QFileInfo's time: Qt 6.4 gives it as a local date that in a repeated hour may name the
    // other pass.
    const QDateTime modified = platform::FolderItem(path).modificationDate();
    return modified.isValid() ? HMTimeSliceRecord::wholeSeconds(modified) : QDateTime();
}

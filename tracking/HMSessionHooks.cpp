/*
 * Keeps every hook in one function-local static record, so each install replaces the previous hook
 * and each call uses whatever is installed at that moment. Ask, show and bring-to-front copy the
 * hook before calling it, while the alive mark and the running starts are called in place. A
 * missing hook falls back: ask answers the cancel caption, settingIsTrue raises, and the rest do
 * nothing.
 */
#include "tracking/HMSessionHooks.h"

#include "platform/RuntimeException.h"

namespace HMSessionHooks {

namespace {

struct Installed {
    Asker asker;
    std::function<void()> showMainWindow;
    std::function<void()> bringToFront;
    std::function<QVariant(const QString&)> settings;
    std::function<void()> aliveMark;
    std::function<void(const RunningStarts&, qint64)> runningStarts;
};

Installed& installed()
{
    // Built on first use, so every install and every call share this one record.
    static Installed hooks;
    return hooks;
}

} // namespace

void installAsker(Asker asker)
{
    installed().asker = std::move(asker);
}

QString ask(const Question& question)
{
    const auto asker = installed().asker;
    // With no asker, the buttons "D:OK|C:Cancel" give the answer "Cancel".
    if (!asker)
        return markedCaption(question.buttons, QStringLiteral("C:"));
    return asker(question);
}

void installShowMainWindow(std::function<void()> show)
{
    installed().showMainWindow = std::move(show);
}

void showMainWindow()
{
    if (const auto show = installed().showMainWindow)
        show();
}

void installBringToFront(std::function<void()> bring)
{
    installed().bringToFront = std::move(bring);
}

void bringToFront()
{
    if (const auto bring = installed().bringToFront)
        bring();
}

void installSettings(std::function<QVariant(const QString&)> settings)
{
    installed().settings = std::move(settings);
}

bool settingIsTrue(const QString& key)
{
    const auto settings = installed().settings;
    if (!settings)
        throw platform::NilObjectException(QStringLiteral("HMSessionHooks settings not installed"));
    const QVariant value = settings(key);
    // A missing key gives an invalid variant and reads false; otherwise QVariant's own Boolean
    // conversion decides.
    return value.isValid() && value.toBool();
}

void installAliveMark(std::function<void()> mark)
{
    installed().aliveMark = std::move(mark);
}

void markAlive()
{
    // Called in place: the mark keeps state of its own (whether it is failing).
    if (installed().aliveMark)
        installed().aliveMark();
}

void installRunningStarts(std::function<void(const RunningStarts&, qint64)> note)
{
    installed().runningStarts = std::move(note);
}

void noteRunningStarts(const RunningStarts& starts, qint64 dropsIfEmpty)
{
    if (installed().runningStarts)
        installed().runningStarts(starts, dropsIfEmpty);
}

QString markedCaption(const QString& buttons, const QString& prefix)
{
    const QStringList captions = buttons.split(QLatin1Char('|'));
    for (const QString& caption : captions) {
        if (caption.startsWith(prefix, Qt::CaseInsensitive))
            return caption.mid(prefix.size());
    }
    return {};
}

} // namespace HMSessionHooks

#include "platform/SafeFile.h"

#include "platform/LocalizedText.h"
#include "platform/RuntimeException.h"

#include <QFileInfo>
#include <QSaveFile>

namespace platform::SafeFile {

namespace {

FaultHook& faultHook()
{
    static FaultHook hook;
    return hook;
}

bool injected(Step step, const QString& path)
{
    const auto& hook = faultHook();
    return hook && hook(step, path);
}

QString stepText(Step step)
{
    switch (step) {
    case Step::Open:
        return localized("SafeFile.kOpenFailed", "could not create a temporary file in \\1: \\2");
    case Step::Write:
        return localized("SafeFile.kWriteFailed", "could not write a temporary file in \\1: \\2");
    case Step::Commit:
        break;
    }
    return localized("SafeFile.kCommitFailed", "could not put the new file in place in \\1: \\2");
}

[[noreturn]] void fail(Step step, const QString& path, const QString& reason)
{
    QString message = stepText(step);
    message.replace(QStringLiteral("\\1"), QFileInfo(path).absolutePath());
    message.replace(QStringLiteral("\\2"), reason);
    throw IOException(message);
}

QString injectedReason()
{
    return localized("SafeFile.kInjectedFault", "injected fault");
}

} // namespace

void setFaultHook(FaultHook hook)
{
    faultHook() = std::move(hook);
}

void write(const QString& path, const QByteArray& content)
{
    // An uncommitted QSaveFile deletes its temporary file when it goes, so every way out of
    // here but a successful commit leaves the folder as it was.
    QSaveFile file(path);
    if (injected(Step::Open, path))
        fail(Step::Open, path, injectedReason());
    if (!file.open(QIODevice::WriteOnly))
        fail(Step::Open, path, file.errorString());

    if (injected(Step::Write, path)) {
        file.write(content.first(content.size() / 2));
        fail(Step::Write, path, injectedReason());
    }
    if (file.write(content) != content.size())
        fail(Step::Write, path, file.errorString());

    if (injected(Step::Commit, path)) {
        file.cancelWriting();
        file.commit();
        fail(Step::Commit, path, injectedReason());
    }
    if (!file.commit())
        fail(Step::Commit, path, file.errorString());
}

} // namespace platform::SafeFile

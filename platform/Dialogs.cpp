#include "platform/Dialogs.h"

#include "platform/AlertWindows.h"
#include "platform/MessageBox.h"
#include "platform/SafeFile.h"
#include "platform/SafeFileAside.h"
#include "platform/SafeFileHandle.h"
#include "platform/SpecialFolder.h"

#include <QCheckBox>
#include <QDialog>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QSettings>

namespace platform::Dialogs {

namespace {

MessageAnswerer& messageAnswerer()
{
    static MessageAnswerer answerer;
    return answerer;
}

ModalAnswerer& modalAnswerer()
{
    static ModalAnswerer answerer;
    return answerer;
}

bool isOffscreen()
{
    return QGuiApplication::platformName() == QLatin1String("offscreen");
}

// Ends a modal loop when its window is hidden or goes away.
class CloseWatcher final : public QObject {
public:
    CloseWatcher(QWidget& window, QEventLoop& loop) : m_loop(loop)
    {
        window.installEventFilter(this);
        connect(&window, &QObject::destroyed, &loop, &QEventLoop::quit);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && !static_cast<QWidget*>(watched)->isVisible())
            m_loop.quit();
        return false;
    }

private:
    QEventLoop& m_loop;
};

// Ends what the answerer left open: a dialog is rejected, a window closed, and a window
// that refuses to close is hidden, so that the modal call returns in any case.
void dismiss(const QPointer<QWidget>& window)
{
    if (window && window->isVisible()) {
        if (auto* dialog = qobject_cast<QDialog*>(window.data()))
            dialog->reject();
        else
            window->close();
    }
    if (window && window->isVisible())
        window->hide();
}

QString captionAt(const QStringList& buttons, int index)
{
    return index >= 0 && index < buttons.size() ? buttons[index] : QString();
}

MessageAnswer askThroughMessageBox(const MessageRequest& request)
{
    MessageBox box(request);
    // A message of no window's is one the program raises by itself.
    if (!request.parent)
        AlertWindows::waitInFront(box);
    runModal(box);
    return {box.pushed(), box.checkBox() ? box.checkBox()->isChecked() : request.checkBoxChecked};
}

} // namespace

bool answersWithoutUser()
{
    return isOffscreen() && !messageAnswerer() && !modalAnswerer();
}

MessageAnswer showMessage(const MessageRequest& request)
{
    if (const auto answerer = messageAnswerer())
        return answerer(request);
    if (answersWithoutUser())
        return {captionAt(request.buttons, request.defaultButton), request.checkBoxChecked};
    return askThroughMessageBox(request);
}

void showNotice(const QString& message, MessageRequest::Icon icon, const QString& button)
{
    MessageRequest request;
    request.message = message;
    request.icon = icon;
    request.buttons = {button};
    request.defaultButton = 0;
    showMessage(request);
}

void setMessageAnswerer(MessageAnswerer answerer)
{
    messageAnswerer() = std::move(answerer);
}

void runModal(QWidget& window)
{
    if (window.windowModality() == Qt::NonModal)
        window.setWindowModality(Qt::ApplicationModal);
    const QPointer<QWidget> guard(&window);
    const ModalAnswerer answerer = modalAnswerer();
    if (answerer || isOffscreen()) {
        // Answered from inside the modal loop, just as a person would answer it.
        QMetaObject::invokeMethod(
            &window,
            [guard, answerer] {
                if (guard && answerer)
                    answerer(*guard);
                dismiss(guard);
            },
            Qt::QueuedConnection);
    }
    if (auto* dialog = qobject_cast<QDialog*>(&window)) {
        // A dialog's own exec may do more than wait (the page setup applies its choice).
        dialog->exec();
        return;
    }
    QEventLoop loop;
    CloseWatcher watcher(window, loop);
    window.show();
    if (guard && window.isVisible())
        loop.exec(QEventLoop::DialogExec);
}

void setModalAnswerer(ModalAnswerer answerer)
{
    modalAnswerer() = std::move(answerer);
}

QString placeFileDialogSettings()
{
    // Looked up each time: the root follows HOURMARK_HOME as it stands now.
    const QString root = SpecialFolder::preferences().path();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, root);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, root);
    // A pipe there would hang the dialog, a device fill the memory. A few folders and the
    // dialog's geometry take a few kilobytes.
    constexpr qint64 kMaxBytes = 1024 * 1024;
    const QString file = root + QStringLiteral("/QtProject.conf");
    QString cause = SafeFileHandle::notAFileCause(file);
    if (cause.isEmpty() && QFileInfo(file).size() > kMaxBytes)
        cause = SafeFile::tooLarge(kMaxBytes);
    return cause.isEmpty() ? QString() : SafeFileAside::moveAside(file, cause);
}

} // namespace platform::Dialogs

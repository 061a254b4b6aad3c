#include "platform/DesktopServices.h"

#include <QDesktopServices>
#include <QGuiApplication>

namespace platform::DesktopServices {

namespace {

std::function<bool(const QUrl&)>& urlOpener()
{
    static std::function<bool(const QUrl&)> opener;
    return opener;
}

QString encoded(const QString& text, const QByteArray& keep = {})
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, keep));
}

} // namespace

bool openUrl(const QUrl& url)
{
    if (const auto opener = urlOpener())
        return opener(url);
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return false;
    return QDesktopServices::openUrl(url);
}

QUrl mailUrl(const QString& address, const QString& subject, const QString& body)
{
    QString text = QStringLiteral("mailto:") + encoded(address, "@");
    QStringList fields;
    if (!subject.isEmpty())
        fields << QStringLiteral("subject=") + encoded(subject);
    if (!body.isEmpty())
        fields << QStringLiteral("body=") + encoded(body);
    if (!fields.isEmpty())
        text += QLatin1Char('?') + fields.join(QLatin1Char('&'));
    return QUrl(text, QUrl::StrictMode);
}

bool openMail(const QString& address, const QString& subject, const QString& body)
{
    return openUrl(mailUrl(address, subject, body));
}

void setUrlOpener(std::function<bool(const QUrl&)> opener)
{
    urlOpener() = std::move(opener);
}

} // namespace platform::DesktopServices

#include "platform/DesktopServices.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(DesktopServicesTest, MailAddressCarriesSubjectAndBodyExactly)
{
    const QString subject = QStringLiteral("Hourmark 1.3b1: 100% broken & more? #7 = bad");
    const QString body = QStringLiteral("Line one\nLine two &cc=intruder@example.com&bcc=x\r\nüber + plus");
    const QUrl url = DesktopServices::mailUrl(QStringLiteral("support@example.com"), subject, body);

    ASSERT_TRUE(url.isValid());
    EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(url.path(), QStringLiteral("support@example.com"));
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItems(QUrl::FullyDecoded).size(), 2) << "no field of the text becomes a header";
    EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), subject);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), body);
    EXPECT_FALSE(url.toEncoded().contains(' '));
}

TEST(DesktopServicesTest, AddressesGoToTheOpenerAndNeverToABrowserOffscreen)
{
    EXPECT_FALSE(DesktopServices::openUrl(QUrl(QStringLiteral("https://example.com/main.php?product=Hourmark"))));
    QList<QUrl> opened;
    DesktopServices::setUrlOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    EXPECT_TRUE(DesktopServices::openMail(QStringLiteral("a@example.com"), QStringLiteral("Hi"), QString()));
    DesktopServices::setUrlOpener(nullptr);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].toString(), QStringLiteral("mailto:a@example.com?subject=Hi"));
}

} // namespace

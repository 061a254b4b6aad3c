/*
 * Fixture shared by the help and application-window tests: it points HelpRunner at a scratch help
 * folder of the test's own and registers it, swaps the system URL opener and message boxes for
 * recorders, and keeps log entries for inspection. TearDown undoes each replacement, and tests
 * read opened, messages and newEntries() to see what help and windows would have shown. Helpers
 * write pages and the index into the scratch folder and build the encoded file addresses a page
 * would open as.
 */
#pragma once

#include "appwindows/HelpRunner.h"
#include "core/OVAppLog.h"
#include "core/OVLog.h"
#include "core/OVLogEntry.h"
#include "platform/DesktopServices.h"
#include "platform/Dialogs.h"
#include "support/TestHome.h"

#include <QDir>
#include <QStringList>
#include <QUrl>
#include <gtest/gtest.h>

namespace appwindowstest {

// The help folder that ships with the program, in the source tree.
inline QString shippedHelpFolder()
{
    // HM_TEST_DATA_DIR comes from the build; the shipped help folder sits three levels above it
    // under resources.
    return QDir::cleanPath(QStringLiteral(HM_TEST_DATA_DIR) + QStringLiteral("/../../../resources/Help"));
}

// Help registered on a help folder of the test's own; every address handed to the system and
// every message box is recorded instead of shown.
class HelpFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        helpFolder = testsupport::makeScratchFolder(QStringLiteral("Help"));
        HelpRunner::setHelpFolder(helpFolder);
        HelpRunner::RegisterHelpFiles(false);
        platform::DesktopServices::setUrlOpener([this](const QUrl& url) {
            opened << url;
            // Every address is recorded; openerAccepts lets a test make the system refuse it.
            return openerAccepts;
        });
        platform::Dialogs::setMessageAnswerer([this](const platform::MessageRequest& request) {
            messages << request.message;
            // Each message box is answered with its first button.
            return platform::MessageAnswer{request.buttons.value(0), false};
        });
        // Cleared so newEntries() sees only this test's entries.
        OVLog::log().entries.clear();
        OVLog::log().remember(40);
    }
    void TearDown() override
    {
        platform::Dialogs::setMessageAnswerer(nullptr);
        platform::DesktopServices::setUrlOpener(nullptr);
        // Reset too, although SetUp leaves them alone, since a test may set them.
        platform::DesktopServices::setOpenerFolders(std::nullopt);
        HelpRunner::setHelpFolder(std::nullopt);
        // Forgotten so each test registers afresh.
        HelpRunner::forgetRegistration();
        OVLog::log().remember(0);
        OVLog::log().entries.clear();
    }

    void writeHelp(const QString& name, const QByteArray& content = "<html></html>")
    {
        testsupport::writeFile(helpFolder + QLatin1Char('/') + name, content);
    }
    void writeIndex(const QByteArray& content)
    {
        // The index file help looks titles up in, one "page = title" line each.
        writeHelp(QStringLiteral("Context-Sensitive Help.txt"), content);
    }
    QString pageUrl(const QString& name) const
    {
        // Encoded the same way as openedUrls(), so the two compare with the same percent-encoding.
        return QString::fromUtf8(QUrl::fromLocalFile(helpFolder + QLatin1Char('/') + name).toEncoded());
    }
    QStringList openedUrls() const
    {
        QStringList result;
        for (const QUrl& url : opened)
            result << QString::fromUtf8(url.toEncoded());
        return result;
    }
    // The log entries made during the test, as "level message".
    QStringList newEntries() const
    {
        QStringList result;
        for (const auto& entry : OVLog::log().entries)
            result << QStringLiteral("%1 %2").arg(entry->level()).arg(entry->message());
        return result;
    }

    QString helpFolder;
    QList<QUrl> opened;
    QStringList messages;
    // By default the opener reports success.
    bool openerAccepts = true;
};

} // namespace appwindowstest

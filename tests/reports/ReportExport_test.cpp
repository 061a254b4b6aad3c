#include "ReportsFixture.h"
#include "core/OVAppLog.h"
#include "core/OVDisplayPrefs.h"
#include "core/OVException.h"
#include "core/OVFolders.h"
#include "core/OVLog.h"
#include "core/OVLogEntry.h"
#include "platform/Dialogs.h"
#include "platform/SQLiteDatabase.h"
#include "platform/SpecialFolder.h"
#include "records/OVDatabase.h"
#include "reports/ExportDialog.h"
#include "reports/HMGlobals.h"
#include "reports/HMReportQuery.h"
#include "reports/ReportError.h"
#include "reports/ReportExport.h"
#include "support/FileSizeLimit.h"
#include "support/NamedPipe.h"
#include "support/TestHome.h"
#include "tracking/Models.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QTest>
#include <QUrl>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray kHeader = "Date\tStart\tStop\tTotal\tTotal Decimal\tDescription\tNotes\n";

class ReportExportTest : public reportstest::ReportsTest {
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        OVDisplayPrefs::install(nullptr);
        folder = testsupport::makeScratchFolder(QStringLiteral("export"));
    }
    void TearDown() override
    {
        platform::Dialogs::setModalAnswerer(nullptr);
        OVDisplayPrefs::install(nullptr);
        ReportsTest::TearDown();
    }

    // The bytes of one slice's line as the user's formats give its times.
    static QByteArray line(const QDateTime& start, const QDateTime& stop, const char* rest)
    {
        using namespace platform::DateText;
        return (shortDate(start) + QLatin1Char('\t') + longTime(start) + QLatin1Char('\t') + longTime(stop) +
                QLatin1Char('\t'))
                   .toUtf8() +
               rest;
    }

    QByteArray exported(const std::shared_ptr<HMReportRecord>& report,
                        const QString& name = QStringLiteral("out.txt"))
    {
        const QString path = folder + QLatin1Char('/') + name;
        ReportExport::Export(platform::FolderItem(path), HMReportQuery(*report));
        return testsupport::readFile(path);
    }

    QString folder;
};

TEST_F(ReportExportTest, TheExampleFileByteForByte)
{
    const auto client = tag(QStringLiteral("Client A"));
    const auto design = tag(QStringLiteral("Design"));
    const QDateTime start = at(2026, 12, 1, 9);
    const QDateTime stop = at(2026, 12, 1, 10, 30);
    slice(start, stop, {client, design}, QStringLiteral("Kick-off"));

    EXPECT_EQ(line(start, stop, ""), QByteArray("12/1/26\t9:00:00 AM\t10:30:00 AM\t"));
    EXPECT_EQ(exported(report(HMReportRecord::kDateAny)),
              kHeader + line(start, stop, "1:30\t1.5\tClient A, Design\tKick-off\n") +
                  "Total:\t\t\t1:30\t1.5");
    // A required tag leaves the description; when every tag is required, all come back.
    EXPECT_EQ(exported(report(HMReportRecord::kDateAny, {design})),
              kHeader + line(start, stop, "1:30\t1.5\tClient A\tKick-off\n") + "Total:\t\t\t1:30\t1.5");
    EXPECT_EQ(exported(report(HMReportRecord::kDateAny, {design, client})),
              kHeader + line(start, stop, "1:30\t1.5\tClient A, Design\tKick-off\n") +
                  "Total:\t\t\t1:30\t1.5");
}

TEST_F(ReportExportTest, ShortSlicesNotesOnOneLineAndTheRunningSliceLeftOut)
{
    const auto a = tag(QStringLiteral("A"));
    const QDateTime one = at(2026, 12, 13, 8);
    const QDateTime two = at(2026, 12, 13, 8, 1);
    slice(one, one.addSecs(1), {a});
    slice(two, two.addSecs(2), {a}, QStringLiteral("tab\there\nnext line ünïcode"));
    slice(at(2026, 12, 13, 9), {}, {a}); // running: no stop to write
    EXPECT_EQ(exported(report(HMReportRecord::kDateToday)),
              kHeader + line(one, one.addSecs(1), "0:00\t0.0\tA\t\n") +
                  line(two, two.addSecs(2),
                       "0:00\t0.001\tA\ttab here next line \xC3\xBC\x6E\xC3\xAF"
                       "code\n") +
                  "Total:\t\t\t0:00\t0.001");
}

// Tabs and line breaks typed in a label or a note: read back as a spreadsheet reads it, the
// file still has one row per slice and seven columns, each break a blank.
TEST_F(ReportExportTest, AFieldNeverBreaksTheRowsOrColumns)
{
    struct Case {
        QString label;
        QString notes;
        QString description; // as the file shows them
        QString shownNotes;
    };
    const Case cases[] = {
        {"Client\tA", "a\tb", "Client A", "a b"},
        {"Two\nlines", "one\r\ntwo\rthree\nfour", "Two lines", "one two three four"},
        {"Form\ffeed\vtab", "next\u0085line\u2028sep\u2029par", "Form feed tab", "next line sep par"},
        {"\tEdges\n", "\n\n", " Edges ", "  "},
        // Every other control character too: an escape sequence would take over the terminal
        // that shows the file.
        {"Esc\x1B[31mred\x07", "del\x7F\x01\x1F\u0080\u009F.", "Esc [31mred ", "del     ."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label.toStdString());
        // The report requires the label: it selects this slice alone and shows its label.
        const auto label = tag(c.label);
        slice(at(2026, 12, 13, 8), at(2026, 12, 13, 9), {label}, c.notes);

        const QList<QByteArray> lines = exported(report(HMReportRecord::kDateAny, {label})).split('\n');
        ASSERT_EQ(lines.size(), 3);
        EXPECT_EQ(lines[0].split('\t').size(), 7);
        const QList<QByteArray> fields = lines[1].split('\t');
        ASSERT_EQ(fields.size(), 7);
        EXPECT_EQ(QString::fromUtf8(fields[5]), c.description);
        EXPECT_EQ(QString::fromUtf8(fields[6]), c.shownNotes);
        EXPECT_EQ(lines[2], "Total:\t\t\t1:00\t1.0");
    }

    // A NUL stored by another program ends the text for many readers of the file.
    const auto nul = tag(QStringLiteral("Nul"));
    const auto stored = slice(at(2026, 12, 13, 8), at(2026, 12, 13, 9), {nul}, QStringLiteral("x"));
    fileExecute(QStringLiteral("update time_slice_notes set notes = 'a' || char(0) || 'b' || char(27) || 'c' "
                               "where time_slice_id = %1")
                    .arg(stored->id()));
    const QByteArray text = exported(report(HMReportRecord::kDateAny, {nul}));
    EXPECT_FALSE(text.contains('\0'));
    EXPECT_TRUE(text.contains("\tNul\ta b c\n")) << text.toStdString();
}

// A slice without a tag is a line of the file, described by its note alone or by nothing, and
// the total counts it.
TEST_F(ReportExportTest, ASliceWithoutATagIsALineOfTheFile)
{
    const QDateTime start = at(2026, 12, 13, 9);
    const QDateTime stop = at(2026, 12, 13, 9, 30);
    slice(start, stop, {}, QStringLiteral("Call about the invoice"));
    slice(at(2026, 12, 13, 10), at(2026, 12, 13, 10, 15));
    EXPECT_EQ(exported(report(HMReportRecord::kDateToday)),
              kHeader + line(start, stop, "0:30\t0.5\t\tCall about the invoice\n") +
                  line(at(2026, 12, 13, 10), at(2026, 12, 13, 10, 15), "0:15\t0.25\t\t\n") +
                  "Total:\t\t\t0:45\t0.75");
}

TEST_F(ReportExportTest, NothingToExportRaisesBeforeAnyDialog)
{
    int dialogs = 0;
    platform::Dialogs::setModalAnswerer([&dialogs](QWidget&) { ++dialogs; });
    const auto a = tag(QStringLiteral("A"));
    slice(at(2026, 12, 1, 9), at(2026, 12, 1, 10)); // untagged
    const auto none = report(HMReportRecord::kDateAny, {a});
    try {
        HMGlobals::exportReport(none, nullptr);
        FAIL() << "no ReportError";
    } catch (const ReportError& error) {
        EXPECT_EQ(error.level(), 4);
        EXPECT_TRUE(
            error.message().startsWith(QStringLiteral("No time slices match the specified criteria.")));
    }
    EXPECT_THROW(
        ReportExport::Export(platform::FolderItem(folder + QStringLiteral("/x.txt")), HMReportQuery(*none)),
        ReportError);
    EXPECT_NO_THROW(HMGlobals::exportReport(nullptr, nullptr));
    EXPECT_EQ(dialogs, 0);
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/x.txt")));
}

// A data file whose notes table is gone (damaged, or left so by another program): the slices
// of its reports cannot be read. Exporting or printing one says which report, which file and
// the engine's reason (an export writes no file); it never passes for a report without slices,
// whether the check before the dialog or the reading after it is refused.
TEST_F(ReportExportTest, AReportWhoseSlicesCannotBeReadIsToldWithTheFileAndTheCause)
{
    const auto a = tag(QStringLiteral("A"));
    slice(at(2026, 12, 1, 9), at(2026, 12, 1, 10), {a}, QStringLiteral("a note"));
    fileExecute(QStringLiteral("drop table time_slice_notes"));
    const QString exported = folder + QStringLiteral("/March.txt");
    const QString printed = folder + QStringLiteral("/print.pdf");
    platform::Dialogs::setModalAnswerer([&](QWidget& window) {
        auto& dialog = dynamic_cast<QFileDialog&>(window);
        dialog.selectFile(exported);
        static_cast<QDialog&>(dialog).accept();
    });
    HMGlobals::setPrinterChooser([&](QWidget*) {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(printed);
        return printer;
    });
    const auto restoreChooser = qScopeGuard([] { HMGlobals::setPrinterChooser(nullptr); });
    const QString told =
        QStringLiteral("The time slices of the report \u201CMarch\u201D could not be read from the "
                       "data file %1: no such table: time_slice_notes.")
            .arg(path);

    struct Case {
        const char* what;
        QList<std::shared_ptr<HMTag>> required;
        std::function<void(const std::shared_ptr<HMReportRecord>&)> command;
    };
    const QList<Case> cases{
        {"export, refused after the dialog", {a}, [](const auto& r) { HMGlobals::exportReport(r, nullptr); }},
        {"export, refused before it", {}, [](const auto& r) { HMGlobals::exportReport(r, nullptr); }},
        {"print, refused after the dialog", {a}, [](const auto& r) { HMGlobals::print(r, nullptr); }},
        {"print, refused before it", {}, [](const auto& r) { HMGlobals::print(r, nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.command(report(HMReportRecord::kDateAny, c.required, QStringLiteral("March")));
            ADD_FAILURE() << "nothing was said";
        } catch (const OVError& error) {
            EXPECT_EQ(error.message(), told);
        }
        EXPECT_FALSE(QFile::exists(exported));
    }
}

TEST_F(ReportExportTest, SuggestedNames)
{
    EXPECT_EQ(ExportDialog::fileNameFor(QStringLiteral("March")), QStringLiteral("March.txt"));
    EXPECT_EQ(ExportDialog::fileNameFor(QString()), QStringLiteral(".txt"));
    EXPECT_EQ(ExportDialog::fileNameFor(QStringLiteral("2026/03 a\"b'c\td")),
              QStringLiteral("2026-03 a\"b'c-d.txt"));
    // Control characters make names that the shell and most tools trip over.
    EXPECT_EQ(ExportDialog::fileNameFor(QStringLiteral("a\nb\rc\r\nd\u2028e\u2029f\x1Bg\x7Fh\u0085i")),
              QStringLiteral("a-b-c--d-e-f-g-h-i.txt"));
    EXPECT_EQ(ExportDialog::fileNameFor(QString::fromUtf16(u"nul\0here", 8)), QStringLiteral("nul-here.txt"));
    const QString longName = ExportDialog::fileNameFor(QString(5000, QChar(0x65E5)));
    EXPECT_LE(longName.toUtf8().size(), 255);
    EXPECT_TRUE(longName.endsWith(QStringLiteral("\u65E5.txt")));
}

// The dialog as a user meets it: the remembered folder, the suggestion, a name typed and
// Return; then the same with Escape.
TEST_F(ReportExportTest, TheSaveDialogDrivenByKeys)
{
    const auto a = tag(QStringLiteral("A"));
    slice(at(2026, 12, 1, 9), at(2026, 12, 1, 10), {a});
    const auto march = report(HMReportRecord::kDateAny, {}, QStringLiteral("March"));
    const QString other = testsupport::makeScratchFolder(QStringLiteral("elsewhere"));
    OVFolders::setBrowseFolder(platform::FolderItem(folder));

    QString shownFolder, shownName, label;
    bool native = true;
    Qt::WindowModality modality = Qt::NonModal;
    platform::Dialogs::setModalAnswerer([&](QWidget& window) {
        auto* dialog = qobject_cast<QFileDialog*>(&window);
        ASSERT_TRUE(dialog);
        native = !dialog->testOption(QFileDialog::DontUseNativeDialog);
        modality = dialog->windowModality();
        shownFolder = dialog->directory().absolutePath();
        label = dialog->labelText(QFileDialog::LookIn);
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(edit);
        shownName = edit->text();
        edit->clear();
        // The user goes to the other folder, types the name and clicks Save.
        dialog->setDirectory(other);
        edit->clear();
        QTest::keyClicks(edit, QStringLiteral("chosen.txt"));
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        ASSERT_TRUE(buttons);
        QTest::mouseClick(buttons->button(QDialogButtonBox::Save), Qt::LeftButton);
    });
    QWidget parent;
    HMGlobals::exportReport(march, &parent);
    EXPECT_FALSE(native);
    EXPECT_EQ(modality, Qt::WindowModal);
    EXPECT_EQ(shownFolder, folder);
    EXPECT_EQ(shownName, QStringLiteral("March.txt"));
    EXPECT_EQ(label, QStringLiteral("Export time data to:"));
    EXPECT_TRUE(testsupport::readFile(other + QStringLiteral("/chosen.txt")).startsWith(kHeader));
    ASSERT_TRUE(OVFolders::BrowseFolder());
    EXPECT_EQ(OVFolders::BrowseFolder()->path(), other);

    // Cancelled: nothing written, the folder stays remembered.
    platform::Dialogs::setModalAnswerer([&](QWidget& window) {
        shownFolder = qobject_cast<QFileDialog*>(&window)->directory().absolutePath();
        QTest::keyClick(&window, Qt::Key_Escape);
    });
    march->setName(QStringLiteral("April"));
    HMGlobals::exportReport(march, &parent);
    EXPECT_EQ(shownFolder, other);
    EXPECT_FALSE(QFile::exists(other + QStringLiteral("/April.txt")));
    EXPECT_EQ(OVFolders::BrowseFolder()->path(), other);
}

// A full disk: the write fails as a whole, the user reads the file's whole name, and the
// file keeps what it held.
TEST_F(ReportExportTest, AFailedWriteKeepsTheOldFileAndNamesIt)
{
    const auto a = tag(QStringLiteral("A"));
    for (int i = 0; i < 20; ++i)
        slice(at(2026, 12, 1, 9, i), at(2026, 12, 1, 9, i, 30), {a}, QString(100, QLatin1Char('n')));
    const QString path = folder + QStringLiteral("/a|b.txt");
    testsupport::writeFile(path, "old");
    const auto all = report(HMReportRecord::kDateAny);
    HMReportQuery(*all).slices(); // the file's pages are read before the limit
    try {
        const testsupport::FileSizeLimit limit(1000);
        ASSERT_TRUE(limit.applied());
        ReportExport::Export(platform::FolderItem(path), HMReportQuery(*all));
        FAIL() << "the export passed";
    } catch (const OVAssertion& failure) {
        const QStringList message = failure.message().split(QLatin1Char('\n'));
        ASSERT_EQ(message.size(), 2) << failure.message().toStdString();
        EXPECT_EQ(message[0], QStringLiteral("There was a problem writing to the file a|b.txt."));
        EXPECT_TRUE(message[1].startsWith(path + QStringLiteral(": could not write a temporary file in ") +
                                          folder + QStringLiteral(": ")))
            << message[1].toStdString();
        EXPECT_EQ(failure.level(), 4);
    }
    EXPECT_EQ(testsupport::readFile(path), QByteArray("old"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("a|b.txt")});
    // And with room again, the same export succeeds over it.
    ReportExport::Export(platform::FolderItem(path), HMReportQuery(*all));
    EXPECT_TRUE(testsupport::readFile(path).startsWith(kHeader));
}

// A folder that is no longer there: the user reads which file, where, and what the system said.
TEST_F(ReportExportTest, AFailedExportNamesThePathAndTheSystemsReason)
{
    slice(at(2026, 12, 1, 9), at(2026, 12, 1, 10), {tag(QStringLiteral("A"))});
    const QString missing = folder + QStringLiteral("/gone|x");
    const QString path = missing + QStringLiteral("/export.txt");
    try {
        ReportExport::Export(platform::FolderItem(path), HMReportQuery(*report(HMReportRecord::kDateAny)));
        FAIL() << "the export passed";
    } catch (const OVAssertion& failure) {
        EXPECT_EQ(failure.message(), QStringLiteral("There was a problem writing to the file export.txt.\n") +
                                         path + QStringLiteral(": could not create a temporary file in ") +
                                         missing + QStringLiteral(": No such file or directory"));
        EXPECT_EQ(failure.level(), 4);
    }
    EXPECT_FALSE(QFileInfo::exists(missing));
}

// In a shared sticky folder another user has planted a link under the name the user picks,
// pointing outside it at a file that does not exist yet: the export refuses with the usual
// message and creates nothing, there or at the link's target.
TEST_F(ReportExportTest, APlantedLinkInASharedFolderIsNeverWrittenThrough)
{
    const auto a = tag(QStringLiteral("A"));
    slice(at(2026, 12, 1, 9), at(2026, 12, 1, 10), {a});
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 01777), 0);
    const QString outside =
        testsupport::makeScratchFolder(QStringLiteral("outside")) + QStringLiteral("/aimed");
    const QString name = folder + QStringLiteral("/March.txt");
    ASSERT_TRUE(QFile::link(outside, name));

    struct Owner {
        const char* who;
        uid_t uid;
    };
    for (const Owner& owner :
         {Owner{"another user's link", 4242}, Owner{"the user's own link", ::geteuid()}}) {
        SCOPED_TRACE(owner.who);
        // Only root can give a link to another user; root is who runs these tests.
        if (::lchown(QFile::encodeName(name).constData(), owner.uid, owner.uid) != 0) {
            ASSERT_NE(::geteuid(), 0u);
            continue;
        }
        try {
            ReportExport::Export(platform::FolderItem(name),
                                 HMReportQuery(*report(HMReportRecord::kDateAny)));
            ADD_FAILURE() << "the export passed";
        } catch (const OVAssertion& failure) {
            EXPECT_TRUE(failure.message().startsWith(
                QStringLiteral("There was a problem writing to the file March.txt.\n") + name +
                QStringLiteral(": will not write through the symbolic link")))
                << failure.message().toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(outside));
        EXPECT_TRUE(QFileInfo(name).isSymLink());
        EXPECT_EQ(
            QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("March.txt")});
    }
}

// Qt reads the dialog's memory with a plain open, whole, and writes it back through whatever
// stands there: a pipe in its place, or a file far longer than a dialog's memory, is kept
// aside, the user told which file and why, and the dialog comes up and keeps its memory anew.
TEST_F(ReportExportTest, WhatCannotBeTheDialogsMemoryIsKeptAside)
{
    const QString kept = platform::SpecialFolder::preferences().path() + QStringLiteral("/QtProject.conf");
    slice(at(2026, 12, 1, 9), at(2026, 12, 1, 10), {tag(QStringLiteral("A"))});
    const auto march = report(HMReportRecord::kDateAny, {}, QStringLiteral("March"));
    OVFolders::setBrowseFolder(platform::FolderItem(folder));
    QWidget parent;
    OVLog::log().remember(40);
    const auto forget = qScopeGuard([] { OVLog::log().remember(0); });
    for (const bool pipe : {true, false}) {
        SCOPED_TRACE(pipe ? "a named pipe" : "a file far too long");
        QFile::remove(kept);
        std::optional<testsupport::NamedPipe> inPlace;
        if (pipe)
            inPlace.emplace(kept);
        else
            testsupport::writeFile(kept, QByteArray(1024 * 1024 + 1, '#'));
        OVLog::log().entries.clear();
        bool shown = false;
        platform::Dialogs::setModalAnswerer([&shown](QWidget& window) {
            shown = true;
            QTest::keyClick(&window, Qt::Key_Escape);
        });

        HMGlobals::exportReport(march, &parent);

        EXPECT_TRUE(shown);
        QStringList told;
        for (const auto& entry : OVLog::log().entries)
            told << QStringLiteral("%1 %2").arg(entry->level()).arg(entry->message());
        const QString cause =
            pipe ? QStringLiteral("it is a named pipe") : QStringLiteral("it is larger than 1048576 bytes");
        EXPECT_EQ(
            told.filter(QStringLiteral("3 Could not open %1: %2. It was kept as ").arg(kept, cause)).size(),
            1)
            << told.join(u'\n').toStdString();
        EXPECT_TRUE(QFileInfo(kept).isFile() && QFileInfo(kept).size() < 1024 * 1024);
    }
}

// Qt's file dialog remembers the folders it was in; with HOURMARK_HOME set, that memory is
// kept below it and read back from there by the next dialog, never in the user's own
// configuration folder.
TEST_F(ReportExportTest, TheSaveDialogKeepsItsHistoryBelowTheHome)
{
    const QString kept = platform::SpecialFolder::preferences().path() + QStringLiteral("/QtProject.conf");
    const QString usersOwn = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/QtProject.conf");
    QFile::remove(kept);
    QFile::remove(usersOwn);
    const auto a = tag(QStringLiteral("A"));
    slice(at(2026, 12, 1, 9), at(2026, 12, 1, 10), {a});
    const auto march = report(HMReportRecord::kDateAny, {}, QStringLiteral("March"));
    OVFolders::setBrowseFolder(platform::FolderItem(folder));
    QWidget parent;

    platform::Dialogs::setModalAnswerer([](QWidget& window) {
        auto* buttons = window.findChild<QDialogButtonBox*>();
        ASSERT_TRUE(buttons);
        QTest::mouseClick(buttons->button(QDialogButtonBox::Save), Qt::LeftButton);
    });
    HMGlobals::exportReport(march, &parent);
    ASSERT_TRUE(QFile::exists(folder + QStringLiteral("/March.txt")));
    EXPECT_FALSE(QFile::exists(usersOwn));
    ASSERT_TRUE(QFile::exists(kept));
    const QSettings settings(kept, QSettings::IniFormat);
    EXPECT_TRUE(settings.value(QStringLiteral("FileDialog/history"))
                    .toStringList()
                    .contains(QUrl::fromLocalFile(folder).toString()));

    // The next dialog, made in another folder, offers the first one in its history.
    OVFolders::setBrowseFolder(platform::FolderItem(testsupport::makeScratchFolder(QStringLiteral("next"))));
    QStringList history;
    platform::Dialogs::setModalAnswerer([&history](QWidget& window) {
        history = qobject_cast<QFileDialog*>(&window)->history();
        QTest::keyClick(&window, Qt::Key_Escape);
    });
    HMGlobals::exportReport(march, &parent);
    EXPECT_TRUE(history.contains(folder)) << history.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(QFile::exists(usersOwn));
}

// The description names the tags as they were switched on in the slice, whatever their ids.
TEST_F(ReportExportTest, TheDescriptionNamesTheTagsInTheOrderTheyWereSwitchedOn)
{
    const auto design = tag(QStringLiteral("Design"));
    const auto client = tag(QStringLiteral("Client A"));
    const auto call = tag(QStringLiteral("Call"));
    slice(at(2026, 12, 1, 9), at(2026, 12, 1, 10), {client, call, design});
    EXPECT_TRUE(exported(report(HMReportRecord::kDateAny)).contains("\tClient A, Call, Design\t"));
    EXPECT_TRUE(exported(report(HMReportRecord::kDateAny, {call})).contains("\tClient A, Design\t"));
    const auto listed = HMReportQuery(*report(HMReportRecord::kDateAny, {call, design, client})).slices();
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0]->Tags(), QStringLiteral("Client A \u00B7 Call \u00B7 Design"));

    // Labels that begin with digits and a blank, hold a quote and a comma, or letters beyond
    // ASCII read as they were typed, in the same order.
    const auto days = tag(QStringLiteral("12 Days"));
    const auto brien = tag(QStringLiteral("O'Brien, Ltd"));
    const auto cafe = tag(QStringLiteral("Caf\u00E9"));
    slice(at(2026, 12, 2, 9), at(2026, 12, 2, 10), {cafe, days, brien});
    EXPECT_TRUE(
        exported(report(HMReportRecord::kDateAny)).contains("\tCaf\xC3\xA9, 12 Days, O'Brien, Ltd\t"));
}

// A century-long slice (a start typed a hundred years off) keeps its hours in the file.
TEST_F(ReportExportTest, ASliceOfAHundredYearsExportsItsHours)
{
    slice(at(1926, 12, 1), at(2026, 12, 1), {tag(QStringLiteral("A"))});
    const QList<QByteArray> lines = exported(report(HMReportRecord::kDateAny)).split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[1].split('\t').mid(3, 2), (QList<QByteArray>{"876600:00", "876600.0"}));
    EXPECT_EQ(lines[2], "Total:\t\t\t876600:00\t876600.0");
}

// Times stored in the hour the clocks skip here (the file was written in another zone) give
// the slice its line, and the total adds it up.
TEST_F(ReportExportTest, ASliceStoredInTheSkippedHourHasItsLine)
{
    const auto a = tag(QStringLiteral("A"));
    const auto skipped = slice(at(2026, 3, 8, 1), at(2026, 3, 8, 1, 30), {a});
    slice(at(2026, 3, 8, 9), at(2026, 3, 8, 10), {a});
    fileExecute(QStringLiteral("update time_slices set start_time = '2026-03-08 02:15:00', stop_time = "
                               "'2026-03-08 02:45:00', elapsed_time = 1800 where id = %1")
                    .arg(skipped->id()));
    EXPECT_EQ(exported(report(HMReportRecord::kDateAny)),
              kHeader + line(at(2026, 3, 8, 3, 15), at(2026, 3, 8, 3, 45), "0:30\t0.5\tA\t\n") +
                  line(at(2026, 3, 8, 9), at(2026, 3, 8, 10), "1:00\t1.0\tA\t\n") + "Total:\t\t\t1:30\t1.5");
}

// The slice still running when the report was chosen is stopped while the file dialog is open
// (by another copy of the program, or at midnight): the file's total is that of its lines.
TEST_F(ReportExportTest, TheTotalIsThatOfTheLinesWritten)
{
    const auto a = tag(QStringLiteral("A"));
    slice(at(2026, 12, 13, 8), at(2026, 12, 13, 9), {a});
    const auto running = slice(at(2026, 12, 13, 9, 30), {}, {a});
    const auto gone = slice(at(2026, 12, 13, 7), at(2026, 12, 13, 7, 15), {a});
    OVFolders::setBrowseFolder(platform::FolderItem(folder));
    platform::Dialogs::setModalAnswerer([&](QWidget& window) {
        fileExecute(QStringLiteral("update time_slices set stop_time = '2026-12-13 10:00:00', elapsed_time = "
                                   "1800 where id = %1")
                        .arg(running->id()));
        fileExecute(QStringLiteral("delete from time_slices where id = %1").arg(gone->id()));
        auto* buttons = window.findChild<QDialogButtonBox*>();
        ASSERT_TRUE(buttons);
        QTest::mouseClick(buttons->button(QDialogButtonBox::Save), Qt::LeftButton);
    });
    QWidget parent;
    HMGlobals::exportReport(report(HMReportRecord::kDateToday, {}, QStringLiteral("Today")), &parent);
    const QList<QByteArray> lines = testsupport::readFile(folder + QStringLiteral("/Today.txt")).split('\n');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[1].split('\t').value(3), "1:00");
    EXPECT_EQ(lines[2].split('\t').value(3), "0:30");
    EXPECT_EQ(lines[3], "Total:\t\t\t1:30\t1.5");
}

} // namespace

// The check before the file dialog asks the file for one slice, and the file reads the
// report's slices in one query.
TEST_F(ReportExportTest, TheCheckAsksForOneSliceAndTheFileReadsThemInOneQuery)
{
    const auto a = tag(QStringLiteral("A"));
    slice(at(2026, 12, 1, 9), at(2026, 12, 1, 9, 30), {a});
    slice(at(2026, 12, 1, 10), at(2026, 12, 1, 11), {a}, QStringLiteral("second"));
    const QString other = testsupport::makeScratchFolder(QStringLiteral("once"));
    OVFolders::setBrowseFolder(platform::FolderItem(folder));
    platform::Dialogs::setModalAnswerer([&](QWidget& window) {
        auto* dialog = qobject_cast<QFileDialog*>(&window);
        ASSERT_TRUE(dialog);
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(edit);
        edit->clear();
        dialog->setDirectory(other);
        edit->clear();
        QTest::keyClicks(edit, QStringLiteral("once.txt"));
        QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save),
                          Qt::LeftButton);
    });
    QStringList checks, selections;
    Models::Database()->connection()->setStatementObserver([&](const QString& sql) {
        if (sql.startsWith(QStringLiteral("select 1 as found from time_slices")))
            checks.append(sql);
        if (sql.contains(QStringLiteral("as kept_notes")))
            selections.append(sql);
    });
    QWidget parent;
    HMGlobals::exportReport(report(HMReportRecord::kDateAny), &parent);
    Models::Database()->connection()->setStatementObserver(nullptr);
    const QByteArray text = testsupport::readFile(other + QStringLiteral("/once.txt"));
    EXPECT_TRUE(text.startsWith(kHeader));
    EXPECT_TRUE(text.contains("\tA\tsecond\n"));
    EXPECT_TRUE(text.endsWith("Total:\t\t\t1:30\t1.5"));
    EXPECT_EQ(checks.size(), 1);
    EXPECT_TRUE(checks.value(0).endsWith(QStringLiteral(" limit 1"))) << checks.value(0).toStdString();
    EXPECT_EQ(selections.size(), 1);
}

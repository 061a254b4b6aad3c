#include "RecordsTestSupport.h"
#include "core/OVException.h"
#include "platform/FolderItem.h"
#include "platform/RuntimeException.h"
#include "platform/SafeFile.h"
#include "platform/VirtualClock.h"
#include "records/OVFlatFileIO.h"
#include "records/OVModel.h"
#include "records/OVNewlineEncoder.h"
#include "support/AnotherUser.h"
#include "support/FileSizeLimit.h"
#include "support/NamedPipe.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

using platform::SafeFile::Step;
using recordstest::EventRecorder;
using recordstest::LogRecorder;

namespace {

class FlatFileTest : public ::testing::Test {
protected:
    FlatFileTest() { platform::Clock::install(clock); }
    ~FlatFileTest() override
    {
        platform::SafeFile::setFaultHook(nullptr);
        platform::Clock::install(nullptr);
    }

    // A fresh model reading the file, as the application attaches it at start-up.
    std::unique_ptr<OVModel> open(const QString& file)
    {
        auto model = std::make_unique<OVModel>();
        model->setIo(std::make_shared<OVFlatFileIO>(file));
        return model;
    }
    QStringList folderEntries() const { return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot); }
    // Every entry, hidden temporary files and folders included.
    QStringList allEntries() const
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Name);
    }
    // Where a damaged file is kept at the test clock's time.
    QString asidePath() const
    {
        return folder + QStringLiteral("/Display Settings (damaged 2026-03-02 09-15-00).xpref");
    }

    std::shared_ptr<platform::VirtualClock> clock =
        std::make_shared<platform::VirtualClock>(QDateTime(QDate(2026, 3, 2), QTime(9, 15)));
    QString folder = testsupport::makeScratchFolder(QStringLiteral("prefs"));
    QString path = folder + QStringLiteral("/Display Settings.xpref");
    LogRecorder log;
};

struct RoundTripCase {
    const char* name;
    QString key;
    QString value;
};

void PrintTo(const RoundTripCase& c, std::ostream* os)
{
    *os << c.name;
}

class FlatFileRoundTrip : public FlatFileTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(FlatFileRoundTrip, ValueComesBackUnchanged)
{
    const auto& c = GetParam();
    open(path)->setOVValue(c.key, c.value);

    const auto reread = open(path);
    EXPECT_EQ(reread->data().count(), 1);
    EXPECT_EQ(reread->OVValue(c.key), QVariant(c.value));
    EXPECT_EQ(reread->data().key(0), c.key);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FlatFileRoundTrip,
    ::testing::Values(RoundTripCase{"two line ends", "note", "ab\nc\n"},
                      RoundTripCase{"looks encoded", "k", "OVNEWLINEENCODER_START-1--x"},
                      RoundTripCase{"line ends and dashes", "k", "a--b\n--\nc"},
                      RoundTripCase{"empty value", "k", ""}, RoundTripCase{"empty key", "", "v"},
                      RoundTripCase{"line end in key", "two\nlines", "v"},
                      RoundTripCase{"unicode", QStringLiteral("Größe"), QStringLiteral("“ä”\n✓")},
                      RoundTripCase{"carriage return stays", "k", "a\r\nb"},
                      RoundTripCase{"every line ends in a carriage return", "k\r", "v\r"}),
    [](const auto& info) {
        QString name = QString::fromUtf8(info.param.name);
        name.replace(QLatin1Char(' '), QLatin1Char('_'));
        return name.toStdString();
    });

TEST_F(FlatFileTest, WritesOneKeyLineAndOneValueLinePerEntry)
{
    auto model = open(path);
    model->setOVValue(QStringLiteral("note"), QStringLiteral("ab\nc"));
    model->setOVValue(QStringLiteral("size"), 12);
    model->setOVValue(QStringLiteral("empty"), QString());
    EXPECT_EQ(testsupport::readFile(path),
              QByteArray("note\nOVNEWLINEENCODER_START-3--abxc\nsize\n12\nempty\n\n"));
    EXPECT_EQ(folderEntries(), QStringList{"Display Settings.xpref"});
}

// An empty file is what a crash or a hand leaves of a damaged one, so a store without entries is
// written as no file, which reads back as the same empty store and tells nothing.
TEST_F(FlatFileTest, AModelWithoutKeysLeavesNoFile)
{
    auto model = open(path);
    model->setOVValue(QStringLiteral("Marked"), true);
    ASSERT_TRUE(QFile::exists(path));
    model->data().clear();
    model->save();
    EXPECT_FALSE(model->modified());
    EXPECT_TRUE(allEntries().isEmpty()) << allEntries().join(QLatin1Char('|')).toStdString();

    EXPECT_EQ(open(path)->data().count(), 0);
    EXPECT_TRUE(log.messages.isEmpty()) << log.messages.join(QLatin1Char('\n')).toStdString();
}

// An empty file lost every setting it held, as a file of junk does: it is told and kept aside,
// and what the store held before it was read takes its place. A store that held nothing leaves
// the name free, so the next launch reads no file and tells nothing more.
TEST_F(FlatFileTest, AnEmptyFileIsDamagedAndKeptAside)
{
    for (const bool holding : {false, true}) {
        SCOPED_TRACE(holding ? "the store holds a value" : "the store holds nothing");
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        log.messages.clear();
        testsupport::writeFile(path, QByteArray());
        OVModel model;
        if (holding)
            model.data().setValue(QStringLiteral("ErrorWindowLevel"), 3);

        model.setIo(std::make_shared<OVFlatFileIO>(path));

        ASSERT_EQ(log.messages.size(), 1);
        const QString told = log.messages[0];
        EXPECT_TRUE(
            told.startsWith(QStringLiteral("The settings file %1 is damaged: it is empty. It was kept as %2")
                                .arg(path, asidePath())))
            << told.toStdString();
        EXPECT_TRUE(QFileInfo(asidePath()).isFile());
        EXPECT_EQ(testsupport::readFile(path), holding ? QByteArray("ErrorWindowLevel\n3\n") : QByteArray());
        EXPECT_EQ(QFileInfo::exists(path), holding);

        EXPECT_EQ(open(path)->data().count(), holding ? 1 : 0);
        EXPECT_EQ(log.messages.size(), 1) << log.messages.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(FlatFileTest, NumbersAndBooleansComeBackAsTextOfTheSameValue)
{
    auto model = open(path);
    model->setOVValue(QStringLiteral("count"), 42);
    model->setOVValue(QStringLiteral("ratio"), 1.25);
    model->setOVValue(QStringLiteral("on"), true);
    model->setOVValue(QStringLiteral("off"), false);

    const auto reread = open(path);
    EXPECT_EQ(reread->OVValue(QStringLiteral("count")).typeId(), QMetaType::QString);
    EXPECT_EQ(reread->OVValue(QStringLiteral("count")).toInt(), 42);
    EXPECT_EQ(reread->OVValue(QStringLiteral("ratio")).toDouble(), 1.25);
    EXPECT_TRUE(reread->OVValue(QStringLiteral("on")).toBool());
    EXPECT_FALSE(reread->OVValue(QStringLiteral("off")).toBool());
}

TEST_F(FlatFileTest, AttachingMergesAnnouncesEachKeyAndWritesNothing)
{
    const QByteArray stored("a\n1\nb\n2\nc\n3\n");
    testsupport::writeFile(path, stored);
    OVModel model;
    model.setOVValue(QStringLiteral("kept"), QStringLiteral("mine"));
    model.setOVValue(QStringLiteral("A"), QStringLiteral("old"));
    EventRecorder events;
    OVEventGlobals::ListenTo(&events, &model);

    model.setIo(std::make_shared<OVFlatFileIO>(path));

    EXPECT_EQ(events.names(), QStringList(3, OVModel::kModelKeyChanged));
    EXPECT_EQ(model.OVValue(QStringLiteral("kept")), QVariant(QStringLiteral("mine")));
    EXPECT_EQ(model.OVValue(QStringLiteral("a")), QVariant(QStringLiteral("1")));
    EXPECT_FALSE(model.modified());
    EXPECT_TRUE(model.readyForUser);
    EXPECT_EQ(testsupport::readFile(path), stored);
}

TEST_F(FlatFileTest, MissingFileReadsNothingAndIsMadeByTheFirstSave)
{
    auto model = open(path);
    EXPECT_EQ(model->data().count(), 0);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(model->OVValue(QStringLiteral("unknown")).isValid());
    EXPECT_EQ(model->query(QStringLiteral("select 1")), nullptr);
    model->setOVValue(QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_EQ(testsupport::readFile(path), QByteArray("k\nv\n"));
}

struct DamageCase {
    const char* name;
    // The settings file's base name.
    const char* file;
    QByteArray content;
    // What the file holds at once: the entries that could be read, each as a save writes it.
    QByteArray written;
    QString logged;
};

void PrintTo(const DamageCase& c, std::ostream* os)
{
    *os << c.name;
}

class DamagedFlatFile : public FlatFileTest, public ::testing::WithParamInterface<DamageCase> {};

// Whether or not the run changes anything, the next launch finds every entry that could be
// read, and a file that reads whole: nothing more is kept aside.
TEST_P(DamagedFlatFile, KeepsTheFileAsideAndWritesWhatCouldBeReadAtOnce)
{
    const auto& c = GetParam();
    const QString file = folder + QStringLiteral("/%1.xpref").arg(QString::fromLatin1(c.file));
    const QString aside =
        folder + QStringLiteral("/%1 (damaged 2026-03-02 09-15-00).xpref").arg(QString::fromLatin1(c.file));
    testsupport::writeFile(file, c.content);
    auto model = open(file);

    EXPECT_EQ(testsupport::readFile(file), c.written);
    EXPECT_EQ(testsupport::readFile(aside), c.content) << "the damaged bytes are kept as they were";
    ASSERT_EQ(log.messages.size(), 1) << log.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(log.messages[0].contains(c.logged)) << log.messages[0].toStdString();
    EXPECT_TRUE(log.messages[0].startsWith(QStringLiteral("The settings file ") + file +
                                           QStringLiteral(" is damaged")));
    EXPECT_TRUE(log.messages[0].endsWith(QStringLiteral("It was kept as ") + aside +
                                         QStringLiteral(", and what could be read from it was written to a "
                                                        "new one.")))
        << log.messages[0].toStdString();
    EXPECT_FALSE(model->modified());

    const auto nextLaunch = open(file);
    EXPECT_EQ(nextLaunch->data(), model->data());
    EXPECT_EQ(log.messages.size(), 1) << log.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(folderEntries().size(), 2) << folderEntries().join(QLatin1Char('|')).toStdString();

    model->setOVValue(QStringLiteral("added"), QStringLiteral("later"));
    EXPECT_EQ(testsupport::readFile(file), c.written + "added\nlater\n");
    EXPECT_EQ(testsupport::readFile(aside), c.content);
}

// A damaged line-end encoding that just fits the bound as it stands, whose entry a save would
// write encoded, and so past the bound.
QByteArray damagedEncodingNearTheBound()
{
    QByteArray line = "OVNEWLINEENCODER_START-9--";
    return line + QByteArray(OVFlatFileIO::kMaxLineBytes - 10 - line.size(), 'a');
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedFlatFile,
    ::testing::Values(
        DamageCase{"odd_number_of_lines", "Display Settings", "a\n1\nb", "a\n1\nb\n\n",
                   "line 3 has no value line"},
        DamageCase{"cut_inside_an_encoding", "Settings", "a\n1\nnote\nOVNEWLINEENCODER_START-3-9--abxc",
                   "a\n1\nnote\nOVNEWLINEENCODER_START--OVNEWLINEENCODER_START-3-9--abxc\n",
                   "line 4 holds a damaged line-end encoding"},
        DamageCase{"junk_key", "Error Skips", QByteArrayLiteral("a\n1\n\xff\xfe\x00junk\nlost\nc\n3\n"),
                   "a\n1\nc\n3\n", "line 3 is not text"},
        DamageCase{"latin1_value", "Settings", "TagTextSize\n24\nCity\nCaf\xe9\nStopTagsOnSleep\nfalse\n",
                   "TagTextSize\n24\nStopTagsOnSleep\nfalse\n", "line 4 is not text"},
        DamageCase{"value_past_the_bound", "Settings",
                   "TagTextSize\n24\nhuge\n" + QByteArray(OVFlatFileIO::kMaxLineBytes + 1, '9') +
                       "\nStopTagsOnSleep\nfalse\n",
                   "TagTextSize\n24\nStopTagsOnSleep\nfalse\n",
                   "line 4 is longer than 16384 bytes and its entry was skipped"},
        DamageCase{"key_past_the_bound", "Error Skips",
                   "a\n1\n" + QByteArray(OVFlatFileIO::kMaxLineBytes + 1, 'k') + "\n2\nc\n3\n",
                   "a\n1\nc\n3\n", "line 3 is longer than 16384 bytes"},
        DamageCase{"damaged_encoding_near_the_bound", "Display Settings",
                   "RidezuTourShown\ntrue\nbig\n" + damagedEncodingNearTheBound() + "\nNotesHeight\n27\n",
                   "RidezuTourShown\ntrue\nNotesHeight\n27\n",
                   "line 4 would be longer than 16384 bytes when written again and its entry was skipped"}),
    [](const auto& info) { return std::string(info.param.name); });

// The new file cannot be written (a full disk, say): the damaged file stays where it was, whole,
// and nothing is kept aside or overwritten until a later launch can do both.
TEST_F(FlatFileTest, AFileWhoseReadableEntriesCannotBeWrittenStaysAsItWas)
{
    const QByteArray damaged("a\n1\nb");
    testsupport::writeFile(path, damaged);
    bool inPlaceWhileWriting = false;
    platform::SafeFile::setFaultHook([&](Step step, const QString&) {
        if (step != Step::Commit)
            return false;
        // No moment passes without a settings file, which the next launch would take for a
        // first run.
        inPlaceWhileWriting =
            testsupport::readFile(path) == damaged && testsupport::readFile(asidePath()) == damaged;
        return true;
    });
    auto model = open(path);

    EXPECT_TRUE(inPlaceWhileWriting);
    EXPECT_EQ(testsupport::readFile(path), damaged);
    EXPECT_EQ(folderEntries(), QStringList{"Display Settings.xpref"});
    EXPECT_EQ(model->OVValue(QStringLiteral("a")), QVariant(QStringLiteral("1")));
    ASSERT_EQ(log.messages.size(), 1);
    EXPECT_TRUE(log.messages[0].endsWith(
        QStringLiteral("It could not be kept aside (could not put the new file in place in %1: injected "
                       "fault), so it is not overwritten and changes to these settings are not saved.")
            .arg(folder)))
        << log.messages[0].toStdString();

    platform::SafeFile::setFaultHook(nullptr);
    model->setOVValue(QStringLiteral("c"), QStringLiteral("3"));
    EXPECT_EQ(testsupport::readFile(path), damaged);
    EXPECT_TRUE(model->modified());

    open(path);
    EXPECT_EQ(testsupport::readFile(path), QByteArray("a\n1\nb\n\n"));
    EXPECT_EQ(testsupport::readFile(asidePath()), damaged);
}

// What a save writes, the next launch reads whole: an entry whose line would pass the bound
// is left out of the file, and the log says so once, not at every save.
TEST_F(FlatFileTest, AnEntryWhoseLineWouldPassTheBoundIsLeftOutAndToldOnce)
{
    // Short enough as text, but it reads as encoded, so a save writes it encoded.
    const QString looksEncoded = QStringLiteral("OVNEWLINEENCODER_START-") +
                                 QString(OVFlatFileIO::kMaxLineBytes - 30, QLatin1Char('v'));
    auto model = open(path);
    model->setOVValue(QStringLiteral("WindowBounds"), QStringLiteral("10,20,300,400"));
    model->setOVValue(QStringLiteral("big"), looksEncoded);
    model->setOVValue(QStringLiteral("RidezuTourShown"), true);

    EXPECT_EQ(testsupport::readFile(path),
              QByteArray("WindowBounds\n10,20,300,400\nRidezuTourShown\ntrue\n"));
    EXPECT_FALSE(model->modified());
    EXPECT_EQ(log.messages,
              QStringList{QStringLiteral("The setting big was not saved in %1: its line would be longer than "
                                         "16384 bytes.")
                              .arg(path)});
    const auto nextLaunch = open(path);
    EXPECT_EQ(nextLaunch->data().count(), 2);
    EXPECT_EQ(log.messages.size(), 1) << "read whole, nothing kept aside";
    EXPECT_EQ(folderEntries(), QStringList{"Display Settings.xpref"});
}

// What cannot be read at all is moved aside whole, and the first change makes a fresh file in its
// place. Nothing in the file's place makes the read wait or run on: a named pipe, a link to a device.
TEST_F(FlatFileTest, AFileThatCannotBeReadIsKeptAsideAndAFreshOneTakesItsPlace)
{
    struct Case {
        const char* name;
        std::function<void()> make;
        QString reason;
        bool needsUser;
        // What is kept aside, as found there.
        std::function<void(const QString& aside)> check;
    };
    std::optional<testsupport::NamedPipe> pipe;
    const Case cases[] = {
        {"a folder in its place",
         [this] {
             QDir().mkpath(path);
             testsupport::writeFile(path + QStringLiteral("/inside"), "kept");
         },
         QStringLiteral("it is a folder"), false,
         [](const QString& aside) {
             EXPECT_EQ(testsupport::readFile(aside + QStringLiteral("/inside")), QByteArray("kept"));
         }},
        {"no permission to read",
         [this] {
             testsupport::writeFile(path, "secret\nvalue\n");
             QFile::setPermissions(path, QFile::WriteOwner);
         },
         QStringLiteral("Permission denied"), true,
         [](const QString& aside) {
             QFile::setPermissions(aside, QFile::ReadOwner | QFile::WriteOwner);
             EXPECT_EQ(testsupport::readFile(aside), QByteArray("secret\nvalue\n"));
         }},
        {"a named pipe in its place", [&] { pipe.emplace(path); }, QStringLiteral("it is a named pipe"),
         false,
         [](const QString& aside) { EXPECT_EQ(QFileInfo(aside).isFile(), false) << "the pipe itself"; }},
        {"a link to a device in its place",
         [this] { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path)); },
         QStringLiteral("it is a link to a device"), false,
         [](const QString& aside) {
             EXPECT_EQ(QFileInfo(aside).symLinkTarget(), QStringLiteral("/dev/zero"));
         }},
        {"a link that leads nowhere",
         [this] { ASSERT_TRUE(QFile::link(folder + QStringLiteral("/gone.xpref"), path)); },
         QStringLiteral("it is a link that leads nowhere"), false,
         [this](const QString& aside) {
             EXPECT_EQ(QFileInfo(aside).symLinkTarget(), folder + QStringLiteral("/gone.xpref"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsUser && ::geteuid() == 0)
            continue; // permissions do not stop root: run below as another user
        pipe.reset();
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        log.messages.clear();
        c.make();

        auto model = open(path);
        EXPECT_EQ(model->data().count(), 0);
        ASSERT_EQ(log.messages.size(), 1);
        EXPECT_EQ(log.messages[0],
                  QStringLiteral("Could not read the settings file %1: %2. It was kept as %3.")
                      .arg(path, c.reason, asidePath()));
        EXPECT_EQ(log.levels[0], 3);
        // Nothing could be read, and an empty file would read as damaged: the name is free.
        EXPECT_FALSE(QFileInfo::exists(path) || QFileInfo(path).isSymLink());

        model->setOVValue(QStringLiteral("k"), QStringLiteral("v"));
        EXPECT_EQ(testsupport::readFile(path), QByteArray("k\nv\n"));
        ASSERT_TRUE(platform::FolderItem(asidePath()).exists());
        c.check(asidePath());
    }
    // Every case again where permissions bind.
    if (::geteuid() == 0)
        testsupport::runThisTestAsAnotherUser();
}

// A file far longer than any settings file of ours is damage: what lies within the bound loads,
// entry by entry, the file is kept aside whole and a new one holds what was read. No entry is
// cut: the line the bound runs through is left out, and so is a key whose value lies past it.
TEST_F(FlatFileTest, AFileLongerThanTheBoundLoadsWhatLiesWithinItAndIsKeptAside)
{
    const QByteArray value(OVFlatFileIO::kMaxLineBytes - 100, 'v');
    QByteArray content = "TagTextSize\n24\n";
    int entries = 0;
    while (content.size() < OVFlatFileIO::kMaxFileBytes - value.size() / 2)
        content += "key" + QByteArray::number(++entries) + '\n' + value + '\n';
    // The bound runs through the value of the next key.
    content += "cut\n" + value + "\nafter\n1\n";
    ASSERT_GT(content.size(), OVFlatFileIO::kMaxFileBytes);
    testsupport::writeFile(path, content);

    auto model = open(path);

    EXPECT_EQ(model->OVValue(QStringLiteral("TagTextSize")), QVariant(QStringLiteral("24")));
    EXPECT_EQ(model->OVValue(QStringLiteral("key%1").arg(entries)), QVariant(QString::fromLatin1(value)));
    EXPECT_FALSE(model->OVValue(QStringLiteral("cut")).isValid());
    EXPECT_FALSE(model->OVValue(QStringLiteral("after")).isValid());
    EXPECT_EQ(model->data().count(), entries + 1);
    ASSERT_EQ(log.messages.size(), 1);
    EXPECT_EQ(
        log.messages[0],
        QStringLiteral("The settings file %1 is damaged: it is larger than %2 bytes, and only the entries "
                       "within them were read. It was kept as %3, and what could be read from it was "
                       "written to a new one.")
            .arg(path)
            .arg(OVFlatFileIO::kMaxFileBytes)
            .arg(asidePath()));
    EXPECT_EQ(testsupport::readFile(asidePath()), content);
    EXPECT_EQ(open(path)->data(), model->data());
    EXPECT_EQ(log.messages.size(), 1) << "the new file reads whole";
}

// A damaged file whose name leaves no room for the aside name cannot be moved: it is never
// written over, and saving fails with a word until it reads again.
TEST_F(FlatFileTest, ADamagedFileThatCannotBeMovedAsideIsNeverOverwritten)
{
    const QString longPath =
        folder + QLatin1Char('/') + QString(240, QLatin1Char('s')) + QStringLiteral(".xpref");
    const QByteArray damaged("a\n1\nb");
    testsupport::writeFile(longPath, damaged);
    auto model = open(longPath);
    EXPECT_EQ(model->OVValue(QStringLiteral("a")), QVariant(QStringLiteral("1")));
    ASSERT_EQ(log.messages.size(), 1);
    EXPECT_TRUE(
        log.messages[0].contains(QStringLiteral("It could not be kept aside (File name too long), so it is "
                                                "not overwritten")))
        << log.messages[0].toStdString();

    model->setOVValue(QStringLiteral("c"), QStringLiteral("3"));
    EXPECT_EQ(testsupport::readFile(longPath), damaged);
    EXPECT_TRUE(model->modified());
    ASSERT_EQ(log.messages.size(), 2);
    EXPECT_TRUE(log.messages[1].contains(QStringLiteral("could not be read and is kept as it is")))
        << log.messages[1].toStdString();

    // Mended by hand, it reads and saves again.
    testsupport::writeFile(longPath, "a\n1\n");
    model->loadAllValues();
    model->setOVValue(QStringLiteral("c"), QStringLiteral("3"));
    EXPECT_EQ(testsupport::readFile(longPath), QByteArray("a\n1\nc\n3\n"));
}

// An editor that writes CR LF must not turn "ApplicationServer" into "ApplicationServer\r".
TEST_F(FlatFileTest, AHandEditedFileWithCrLfLineEndsReadsAsIfItHadLf)
{
    testsupport::writeFile(path, "ApplicationServer\r\nhttps://example.test/\r\nnote\r\n"
                                 "OVNEWLINEENCODER_START-2--axb\r\n");
    auto model = open(path);
    EXPECT_EQ(model->data().count(), 2);
    EXPECT_EQ(model->OVValue(QStringLiteral("ApplicationServer")),
              QVariant(QStringLiteral("https://example.test/")));
    EXPECT_EQ(model->OVValue(QStringLiteral("note")), QVariant(QStringLiteral("a\nb")));
    EXPECT_TRUE(log.messages.isEmpty()) << log.messages.join(QLatin1Char('\n')).toStdString();

    // The program's own file keeps a carriage return that ends a value.
    testsupport::writeFile(path, "k\nends in CR\r\nother\nv\n");
    EXPECT_EQ(open(path)->OVValue(QStringLiteral("k")), QVariant(QStringLiteral("ends in CR\r")));
}

// The disk fills up during a save: the file stays whole, the change stays in memory and goes
// to the file with the next change once there is room again.
TEST_F(FlatFileTest, AFullDiskFailsTheSaveAndTheNextChangeSavesEverything)
{
    auto model = open(path);
    model->setOVValue(QStringLiteral("first"), 1);
    const QByteArray before = testsupport::readFile(path);
    {
        const testsupport::FileSizeLimit limit(before.size());
        ASSERT_TRUE(limit.applied());
        model->setOVValue(QStringLiteral("second"), QString(5000, QLatin1Char('x')));
    }
    EXPECT_EQ(testsupport::readFile(path), before);
    EXPECT_EQ(allEntries(), QStringList{"Display Settings.xpref"});
    EXPECT_TRUE(model->modified());
    ASSERT_EQ(log.messages.size(), 1);
    EXPECT_TRUE(log.messages[0].startsWith(QStringLiteral("Trouble saving to file Display Settings.xpref")));
    EXPECT_TRUE(log.messages[0].endsWith(qt_error_string(EFBIG))) << log.messages[0].toStdString();

    model->setOVValue(QStringLiteral("third"), 3);
    EXPECT_FALSE(model->modified());
    const auto reread = open(path);
    EXPECT_EQ(reread->OVValue(QStringLiteral("second")).toString().size(), 5000);
    EXPECT_EQ(reread->OVValue(QStringLiteral("third")), QVariant(QStringLiteral("3")));
}

TEST_F(FlatFileTest, AValueWhoseLineIsAsLongAsTheBoundLoadsAndSavesWhole)
{
    // Line ends at fixed places, so the encoding's header stays as it is while the end pads
    // the value's line to the bound exactly.
    QByteArray big(9000, 'v');
    for (const qsizetype at : {999, 4999, 8999})
        big[at] = '\n';
    const qsizetype header = OVNewlineEncoder::newlineEncode(QString::fromLatin1(big)).size() - big.size();
    big += QByteArray(OVFlatFileIO::kMaxLineBytes - header - big.size(), 'v');
    ASSERT_EQ(OVNewlineEncoder::newlineEncode(QString::fromLatin1(big)).size(), OVFlatFileIO::kMaxLineBytes);
    auto model = open(path);
    model->setOVValue(QStringLiteral("big"), QString::fromLatin1(big));
    model->setOVValue(QStringLiteral("small"), 1);

    const auto reread = open(path);
    EXPECT_EQ(reread->OVValue(QStringLiteral("big")).toString().toLatin1(), big);
    EXPECT_EQ(reread->OVValue(QStringLiteral("small")), QVariant(QStringLiteral("1")));
    EXPECT_TRUE(log.messages.isEmpty()) << log.messages.join(QLatin1Char('\n')).toStdString();
}

} // namespace

namespace platform::SafeFile {
void PrintTo(Step step, std::ostream* os)
{
    *os << static_cast<int>(step);
}
} // namespace platform::SafeFile

namespace {

class InterruptedSave : public FlatFileTest, public ::testing::WithParamInterface<Step> {};

TEST_P(InterruptedSave, LeavesTheOldFileWholeAndTheChangeInMemory)
{
    auto model = open(path);
    model->setOVValue(QStringLiteral("first"), 1);
    const QByteArray before = testsupport::readFile(path);
    EventRecorder events;
    OVEventGlobals::ListenTo(&events, model.get());

    const Step failing = GetParam();
    platform::SafeFile::setFaultHook([failing](Step step, const QString&) { return step == failing; });
    model->setOVValue(QStringLiteral("second"), 2);

    EXPECT_EQ(testsupport::readFile(path), before);
    EXPECT_EQ(folderEntries(), QStringList{"Display Settings.xpref"});
    EXPECT_EQ(events.names(), QStringList{OVModel::kModelKeyChanged});
    EXPECT_TRUE(model->modified());
    EXPECT_EQ(model->OVValue(QStringLiteral("second")), QVariant(2));
    ASSERT_EQ(log.messages.size(), 1);
    EXPECT_TRUE(log.messages[0].contains(QStringLiteral("Trouble saving to file Display Settings.xpref")));
    EXPECT_TRUE(log.messages[0].contains(QStringLiteral("injected fault")));
    EXPECT_EQ(log.levels[0], 3);

    platform::SafeFile::setFaultHook(nullptr);
    model->setOVValue(QStringLiteral("third"), 3);
    EXPECT_FALSE(model->modified());
    EXPECT_EQ(testsupport::readFile(path), QByteArray("first\n1\nsecond\n2\nthird\n3\n"));
}

// Every change saves the whole file again: while the saves keep failing for one cause, the user
// hears of it once. Another cause is told, and so is the first one again once a save has landed.
TEST_F(FlatFileTest, SavesFailingForOneCauseAreToldOnceUntilASaveLands)
{
    auto model = open(path);
    std::optional<Step> failing = Step::Write;
    platform::SafeFile::setFaultHook([&failing](Step step, const QString&) { return step == failing; });
    auto change = [&model, n = 0]() mutable { model->setOVValue(QStringLiteral("k"), ++n); };
    const auto told = [this] { return log.messages.size(); };

    change();
    change();
    change();
    EXPECT_EQ(told(), 1);
    failing = Step::Commit;
    change();
    change();
    EXPECT_EQ(told(), 2) << "another cause";
    failing.reset();
    change();
    EXPECT_FALSE(model->modified());
    failing = Step::Commit;
    change();
    change();
    platform::SafeFile::setFaultHook(nullptr);
    EXPECT_EQ(told(), 3) << "the cause again, after a save that landed";
    ASSERT_EQ(log.messages.size(), 3);
    EXPECT_TRUE(log.messages[0].contains(QStringLiteral("could not write a temporary file")));
    EXPECT_TRUE(log.messages[1].contains(QStringLiteral("could not put the new file in place")));
    EXPECT_EQ(log.messages[2], log.messages[1]);
    EXPECT_TRUE(model->modified());
}

INSTANTIATE_TEST_SUITE_P(Steps, InterruptedSave, ::testing::Values(Step::Open, Step::Write, Step::Commit),
                         [](const auto& info) {
                             switch (info.param) {
                             case Step::Open:
                                 return std::string("Open");
                             case Step::Write:
                                 return std::string("Write");
                             case Step::Commit:
                                 break;
                             }
                             return std::string("Commit");
                         });

// The process dies in the middle of a save, with no chance to clean up. The child is a fork
// of this process, so it writes the same file; it leaves a mark to show it got that far.
TEST_F(FlatFileTest, CrashDuringSaveLeavesTheOldFile)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    const QString mark = folder + QStringLiteral("/../crashed-at-step");
    auto model = open(path);
    model->setOVValue(QStringLiteral("first"), 1);
    const QByteArray before = testsupport::readFile(path);

    for (const Step step : {Step::Write, Step::Commit}) {
        EXPECT_EXIT(
            {
                platform::SafeFile::setFaultHook([step, mark](Step at, const QString&) {
                    if (at == step) {
                        testsupport::writeFile(mark, "x");
                        _exit(0);
                    }
                    return false;
                });
                model->setOVValue(QStringLiteral("second"), 2);
            },
            ::testing::ExitedWithCode(0), "");
        ASSERT_TRUE(QFile::remove(mark));
        EXPECT_EQ(testsupport::readFile(path), before);
        EXPECT_EQ(open(path)->OVValue(QStringLiteral("first")), QVariant(QStringLiteral("1")));
    }
}

TEST_F(FlatFileTest, UnwritableFolderLogsAClearErrorAndLosesNothingInMemory)
{
    // A regular file where the folder should be refuses writes even to root.
    testsupport::writeFile(folder + QStringLiteral("/blocked"), "x");
    const QString blockedPath = folder + QStringLiteral("/blocked/Settings.xpref");
    auto model = open(blockedPath);
    model->setOVValue(QStringLiteral("k"), QStringLiteral("v"));

    EXPECT_EQ(model->OVValue(QStringLiteral("k")), QVariant(QStringLiteral("v")));
    EXPECT_TRUE(model->modified());
    ASSERT_EQ(log.messages.size(), 1);
    EXPECT_TRUE(log.messages[0].startsWith(QStringLiteral("Trouble saving to file Settings.xpref")));
    EXPECT_TRUE(log.messages[0].contains(folder + QStringLiteral("/blocked")));
}

TEST_F(FlatFileTest, SavingWithoutAModelFails)
{
    OVFlatFileIO io(path);
    EXPECT_FALSE(io.save());
    EXPECT_EQ(log.messages.size(), 1);
    EXPECT_THROW(io.saveOrRaise(), OVException);
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(FlatFileTest, EmptyPathIsANilFile)
{
    EXPECT_THROW(OVFlatFileIO io{QString()}, platform::NilObjectException);
}

} // namespace

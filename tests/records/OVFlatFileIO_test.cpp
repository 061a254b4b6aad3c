#include "RecordsTestSupport.h"
#include "core/OVException.h"
#include "platform/RuntimeException.h"
#include "platform/SafeFile.h"
#include "platform/VirtualClock.h"
#include "records/OVFlatFileIO.h"
#include "records/OVModel.h"
#include "records/OVNewlineEncoder.h"
#include "support/FileSizeLimit.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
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
                      RoundTripCase{"carriage return stays", "k", "a\r\nb"}),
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

TEST_F(FlatFileTest, ModelWithoutKeysSavesAnEmptyFile)
{
    auto model = open(path);
    model->save();
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(testsupport::readFile(path).isEmpty());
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
    QByteArray content;
    QList<std::pair<QString, QString>> loaded;
    QString logged;
};

void PrintTo(const DamageCase& c, std::ostream* os)
{
    *os << c.name;
}

class DamagedFlatFile : public FlatFileTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedFlatFile, LoadsWhatItCanKeepsTheFileAsideAndKeepsEverythingOnTheNextSave)
{
    const auto& c = GetParam();
    testsupport::writeFile(path, c.content);
    auto model = open(path);

    ASSERT_EQ(model->data().count(), c.loaded.size());
    for (const auto& [key, value] : c.loaded)
        EXPECT_EQ(model->OVValue(key), QVariant(value)) << key.toStdString();
    ASSERT_EQ(log.messages.size(), 1) << log.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(log.messages[0].contains(c.logged)) << log.messages[0].toStdString();
    EXPECT_TRUE(log.messages[0].startsWith(QStringLiteral("The settings file ") + path +
                                           QStringLiteral(" is damaged")));
    EXPECT_TRUE(log.messages[0].endsWith(QStringLiteral("It was kept as ") + asidePath() +
                                         QStringLiteral(", and a new one is written at the next change.")));
    EXPECT_EQ(testsupport::readFile(asidePath()), c.content) << "the damaged bytes are kept as they were";
    EXPECT_FALSE(QFile::exists(path));

    model->setOVValue(QStringLiteral("added"), QStringLiteral("later"));
    const auto reread = open(path);
    EXPECT_EQ(reread->data().count(), c.loaded.size() + 1);
    for (const auto& [key, value] : c.loaded)
        EXPECT_EQ(reread->OVValue(key), QVariant(value)) << key.toStdString();
    EXPECT_EQ(testsupport::readFile(asidePath()), c.content);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedFlatFile,
    ::testing::Values(
        DamageCase{"odd_number_of_lines", "a\n1\nb", {{"a", "1"}, {"b", ""}}, "line 3 has no value line"},
        DamageCase{"cut_inside_an_encoding",
                   "a\n1\nnote\nOVNEWLINEENCODER_START-3-9--abxc",
                   {{"a", "1"}, {"note", "OVNEWLINEENCODER_START-3-9--abxc"}},
                   "line 4 holds a damaged line-end encoding"},
        DamageCase{"junk_key",
                   QByteArrayLiteral("a\n1\n\xff\xfe\x00junk\nlost\nc\n3\n"),
                   {{"a", "1"}, {"c", "3"}},
                   "line 3 is not text"},
        DamageCase{"junk_value", "a\n\xc3\x28\nb\n2\n", {{"b", "2"}}, "line 2 is not text"},
        DamageCase{"value_past_the_bound",
                   "a\n1\nhuge\n" + QByteArray(OVFlatFileIO::kMaxLineBytes + 1, '9') + "\nc\n3\n",
                   {{"a", "1"}, {"c", "3"}},
                   "line 4 is longer than 16384 bytes and its entry was skipped"},
        DamageCase{"key_past_the_bound",
                   "a\n1\n" + QByteArray(OVFlatFileIO::kMaxLineBytes + 1, 'k') + "\n2\nc\n3\n",
                   {{"a", "1"}, {"c", "3"}},
                   "line 3 is longer than 16384 bytes"}),
    [](const auto& info) { return std::string(info.param.name); });

// What cannot be read at all is moved aside whole, never written over by the next save.
TEST_F(FlatFileTest, AFileThatCannotBeReadIsKeptAsideAndTheNextSaveStartsAFreshOne)
{
    struct Case {
        const char* name;
        std::function<void()> make;
        QString reason;
        bool needsUser;
    };
    const Case cases[] = {
        {"a folder in its place",
         [this] {
             QDir().mkpath(path);
             testsupport::writeFile(path + QStringLiteral("/inside"), "kept");
         },
         QStringLiteral("it is a folder"), false},
        {"no permission to read",
         [this] {
             testsupport::writeFile(path, "secret\nvalue\n");
             QFile::setPermissions(path, QFile::WriteOwner);
         },
         QStringLiteral("Permission denied"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsUser && ::geteuid() == 0)
            continue; // permissions do not stop root
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        log.messages.clear();
        c.make();

        auto model = open(path);
        EXPECT_EQ(model->data().count(), 0);
        ASSERT_EQ(log.messages.size(), 1);
        EXPECT_EQ(log.messages[0],
                  QStringLiteral("Could not read the settings file %1: %2. It was kept as %3, and a "
                                 "new one is written at the next change.")
                      .arg(path, c.reason, asidePath()));
        EXPECT_EQ(log.levels[0], 3);

        model->setOVValue(QStringLiteral("k"), QStringLiteral("v"));
        EXPECT_EQ(testsupport::readFile(path), QByteArray("k\nv\n"));
        EXPECT_TRUE(QFileInfo::exists(asidePath()));
        QFile::setPermissions(asidePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (QFileInfo(asidePath()).isDir())
            EXPECT_EQ(testsupport::readFile(asidePath() + QStringLiteral("/inside")), QByteArray("kept"));
        else
            EXPECT_EQ(testsupport::readFile(asidePath()), QByteArray("secret\nvalue\n"));
    }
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

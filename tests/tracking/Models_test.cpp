#include "TrackingFixture.h"
#include "support/DataFileTables.h"
#include "tracking/HMTagsModel.h"

namespace {

class ModelsTest : public trackingtest::TrackingTest {};

// This floor's tests stand without the reports, as any program of tracking alone would; the
// file they make must still be one the whole program opens as it is, so it has the reports'
// tables too, with the indexes a report and a tag's removal look for.
TEST_F(ModelsTest, AFileMadeWithoutTheFloorsAboveHasEveryTable)
{
    ASSERT_FALSE(QFile::exists(path));
    Models::TagsModel();
    EXPECT_EQ(testsupport::schemaNames(path, QStringLiteral("table")), testsupport::kDataFileTables);
    const QStringList indexes = testsupport::schemaNames(path, QStringLiteral("index"));
    EXPECT_TRUE(indexes.contains(QStringLiteral("report_tags_report_id_index")))
        << indexes.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(indexes.contains(QStringLiteral("report_tags_tag_id_index")))
        << indexes.join(QLatin1Char(' ')).toStdString();
}

} // namespace

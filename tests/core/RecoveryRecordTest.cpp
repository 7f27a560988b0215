#include "VelmoraTestEnvironment.h"

#include "ZRRecoveryRecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using RecoveryRecordTest = VelmoraTestEnvironment;
using Durability = ZRRecoveryRecord::Durability;

// Both ways of writing give the same record, also where its folder does not exist yet,
// and each write replaces the last one whole.
TEST_F(RecoveryRecordTest, BothDurabilitiesReplaceTheRecordWhole)
{
    for (const Durability durability : {Durability::Synced, Durability::Buffered}) {
        QDir(QFileInfo(ZRRecoveryRecord::filePath()).absolutePath()).removeRecursively();
        ASSERT_TRUE(ZRRecoveryRecord::write(
            {QStringLiteral("A rather long project name"), 18446744073709551615ULL, true},
            durability));
        ASSERT_TRUE(ZRRecoveryRecord::write({QStringLiteral("Beta"), 42, false}, durability));
        const auto record = ZRRecoveryRecord::read();
        ASSERT_TRUE(record.has_value());
        EXPECT_EQ(record->projectName, QStringLiteral("Beta"));
        EXPECT_EQ(record->seconds, 42u);
        EXPECT_FALSE(record->running);
        // Nothing is left beside the record.
        EXPECT_EQ(QDir(QFileInfo(ZRRecoveryRecord::filePath()).absolutePath())
                      .entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("recovery.json")});
    }
}

// A buffered write that cannot be made says so.
TEST_F(RecoveryRecordTest, AFailedBufferedWriteSaysSo)
{
    const QString path = ZRRecoveryRecord::filePath();
    QDir(QFileInfo(path).absolutePath()).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(path)); // a folder where the record belongs
    EXPECT_FALSE(ZRRecoveryRecord::write({QStringLiteral("Beta"), 8, true}, Durability::Buffered));
}

} // namespace

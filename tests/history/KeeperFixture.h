#pragma once

// A real library with two projects, the real clock, and a keeper on a real journal file
// in the test's home; "now" is moved by hand and each tick is a vein call of the clock
// (setCurrentTime), so that nothing waits for real seconds.

#include "QVTaskLibrary.h"
#include "QVTaskNodeData.h"
#include "VelmoraTestEnvironment.h"
#include "ZRHeartbeat.h"
#include "ZRJournalKeeper.h"

#include <memory>

class KeeperFixture : public VelmoraTestEnvironment
{
protected:
    void SetUp() override
    {
        VelmoraTestEnvironment::SetUp();
        for (const auto& [name, seconds] : {std::pair("Alpha", 100), std::pair("Beta", 500)})
            QVTaskLibrary::sharedLibrary().addItemWithDictionary(
                {{QStringLiteral("name"), QString::fromLatin1(name)},
                 {QStringLiteral("time"), QVariant::fromValue<qulonglong>(seconds)}});
        ZRHeartbeat::setCurrentTime(100);
        now = QDateTime(QDate(2026, 7, 15), QTime(9, 0));
    }
    void TearDown() override
    {
        keeper.reset();
        VelmoraTestEnvironment::TearDown();
    }

    void makeKeeper()
    {
        ZRJournalKeeper::Host host;
        host.currentRecord = [this] {
            return QVTaskLibrary::sharedLibrary().nodeDataForTaskName(current);
        };
        host.saveTimes = [this] { ++saves; };
        host.tell = [this](const QString& message, const QString&) { told.append(message); };
        keeper = std::make_unique<ZRJournalKeeper>(std::move(host), ZRJournal::defaultFilePath());
        keeper->setNow([this] { return now; });
    }
    QVTaskNodeData* record(const QString& name)
    {
        return QVTaskLibrary::sharedLibrary().nodeDataForTaskName(name);
    }
    // n seconds of a running clock: each tick moves "now" and the clock by one.
    void tick(int n)
    {
        for (int i = 0; i < n; ++i) {
            now = now.addSecs(1);
            ZRHeartbeat::setCurrentTime(ZRHeartbeat::currentTime() + 1);
        }
    }
    // What another connection reads from the file.
    QList<ZRJournalInterval> intervalsOnDisk()
    {
        ZRJournal reader;
        EXPECT_EQ(reader.open(ZRJournal::defaultFilePath(), true), ZRJournal::OpenResult::Opened);
        return reader.intervals(0, std::numeric_limits<qint64>::max());
    }
    QStringList entryKinds()
    {
        QStringList kinds;
        for (const ZRJournalEntry& entry : keeper->journal().entries())
            kinds.append(entry.kind);
        return kinds;
    }
    // Stops the clock as the controller does: the record gets the clock's time.
    void stop()
    {
        ASSERT_TRUE(ZRHeartbeat::stop());
        record(current)->setSeconds(ZRHeartbeat::currentTime());
    }

    QString current = QStringLiteral("Alpha");
    QDateTime now;
    std::unique_ptr<ZRJournalKeeper> keeper;
    QStringList told;
    int saves = 0;
};

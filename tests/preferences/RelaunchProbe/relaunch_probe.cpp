// Started by the relaunch test. The first start runs the program with its clock going
// and relaunches it; the second start writes what it found to $RELAUNCH_PROBE_OUT: its
// arguments, whether a recovery record was left, and the time stored for "Alpha".

#include "QVTaskLibrary.h"
#include "QVTaskNodeData.h"
#include "QVVelmoraApplication.h"
#include "VelmoraAppDelegate.h"
#include "VelmoraServices.h"
#include "ZRHeartbeat.h"
#include "ZRRecoveryRecord.h"
#include "ZRVelmoraPreferencesLoader.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QVVelmoraApplication app(argc, argv);
    const VelmoraServices services; // wired as the program wires itself
    const QString out = qEnvironmentVariable("RELAUNCH_PROBE_OUT");
    const QString firstStartMark = out + QStringLiteral(".first");

    if (QFile::exists(firstStartMark)) {
        QJsonObject found;
        found.insert(QStringLiteral("arguments"), QJsonArray::fromStringList(app.arguments()));
        found.insert(QStringLiteral("recoveryRecordLeft"), ZRRecoveryRecord::read().has_value());
        const QVTaskNodeData* alpha = QVTaskLibrary::sharedLibrary().nodeDataForTaskName("Alpha");
        found.insert(QStringLiteral("alphaSeconds"), alpha ? qint64(alpha->seconds()) : -1);
        QFile file(out);
        if (!file.open(QIODevice::WriteOnly))
            return 2;
        file.write(QJsonDocument(found).toJson());
        return 0;
    }

    QFile mark(firstStartMark);
    if (!mark.open(QIODevice::WriteOnly))
        return 2;
    mark.close();
    VelmoraAppDelegate controller;
    controller.awakeFromNib();
    controller.applicationDidFinishLaunching();
    ZRHeartbeat::start();
    ZRHeartbeat::setCurrentTime(4242);
    controller.relaunch();
    return 3; // still here: the relaunch failed
}

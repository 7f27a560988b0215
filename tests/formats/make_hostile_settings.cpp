// Writes a settings file whose library holds folders nested LEVELS deep, with IdleTime
// set to 7 beside it (a setting that must survive).
//   make_hostile_settings PATH LEVELS
#include "HostileLibraries.h"

#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PATH LEVELS\n", argv[0]);
        return 2;
    }
    const QByteArray archive = velmora::test::nestedFoldersArchive(QByteArray(argv[2]).toInt());
    const QByteArray settings =
        velmora::test::settingsWithLibrary(archive, {{QStringLiteral("IdleTime"), 7}});
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (settings.isEmpty() || !file.open(QIODevice::WriteOnly) ||
        file.write(settings) != settings.size())
        return 1;
    return 0;
}

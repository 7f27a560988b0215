// What drawing the pill costs per tick, without a display: the status view redraws
// for a new time text and hands the images to a status item that only keeps them, for
// each kind of slot a tray gives.
//
//   <build>/bench/bench_pill_redraw [ticks]       (default 20000)
#include "StatusItem.h"
#include "ZRCoreServices.h"
#include "ZRHeartbeat.h"
#include "ZRTimeTransformer.h"
#include "ZRVelmoraStatusView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>

namespace {

class KeepingStatusItem : public velmora::StatusItem
{
public:
    KeepingStatusItem(QSize slot, QList<qreal> ratios) : _slot(slot), _ratios(std::move(ratios)) {}
    QString kind() const override { return QStringLiteral("Bench"); }
    void setImage(const QImage& image) override { setImages({image}); }
    void setImages(const QList<QImage>& images) override { _images = images; }
    QList<qreal> devicePixelRatios() const override { return _ratios; }
    void setLabel(const QString&) override {}
    void setToolTip(const QString&, const QString&) override {}
    bool isEmbedded() const override { return true; }
    QSize slotSize() const override { return _slot; }

private:
    QSize _slot;
    QList<qreal> _ratios;
    QList<QImage> _images;
};

double cpuMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e6 + double(now.tv_nsec) / 1e3;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const ZRCoreServices core; // the clock the pill joins
    const int ticks = argc > 1 ? std::max(1, atoi(argv[1])) : 20000;
    QTemporaryDir folder;
    QSettings defaults(folder.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
    defaults.setValue(QStringLiteral("QVTimerSize"), 1);

    // The slots the trays give: trayer and xfce4-panel without square icons a wide one,
    // the stock xfce4-panel a square one, a StatusNotifier host a square one at 1x and 2x.
    const struct
    {
        const char* host;
        QSize slot;
        QList<qreal> ratios;
    } hosts[] = {{"wide slot, one image (XEmbed, trayer)", {60, 22}, {1.0}},
                 {"wide slot, 1x and 2x", {60, 22}, {1.0, 2.0}},
                 {"square slot, one image (XEmbed, stock xfce4-panel)", {22, 22}, {1.0}},
                 {"square, 1x and 2x (StatusNotifierItem)", {22, 22}, {1.0, 2.0}}};
    for (const auto& host : hosts) {
        KeepingStatusItem item(host.slot, host.ratios);
        ZRVelmoraStatusView view(&item, defaults);
        ZRHeartbeat::setCurrentTime(3600);
        const double start = cpuMicroseconds();
        for (int i = 0; i < ticks; ++i)
            view.heartbeat(ZRTimeTransformer::stringFromSeconds(3600 + i));
        const double perTick = (cpuMicroseconds() - start) / ticks;
        std::printf("pill redraw, %s: %.1f us CPU per tick, %.2f ms per minute\n", host.host,
                    perTick, perTick * 60 / 1000);
    }
    return 0;
}

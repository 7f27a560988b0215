#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class QTimer;
class ZRVein;

// The one clock of the program (ZRCoreServices owns it): whole seconds on the current
// project, one added per timer firing while it runs, and the time text handed to the
// veins on every tick.
class ZRHeartbeat : public QObject
{
    Q_OBJECT
public:
    static ZRHeartbeat& sharedHeartbeat();

    static std::uint64_t currentTime();
    static void setCurrentTime(std::uint64_t seconds);
    static bool isBeating();
    // False only when administrator authentication was required and refused.
    static bool start();
    static bool stop();
    static void reset();

    // Ignored unless the observer is a ZRVein. Not owned: a destroyed vein drops out.
    void addVein(QObject* observer);
    void removeVein(QObject* observer);

    std::optional<QString> previousTimeString() const { return _previousTimeString; }

    ~ZRHeartbeat() override;

private:
    friend class ZRCoreServices;
    ZRHeartbeat();
    void _updateTime();
    void _notifyVeins();

    // Each vein as the object it is (gone when it is destroyed) and as a vein, cast once.
    struct Vein
    {
        QPointer<QObject> object;
        ZRVein* vein;
        ZRVein* live() const { return object ? vein : nullptr; }
    };
    QList<Vein> _veins;
    std::uint64_t _currentTime = 0;
    std::unique_ptr<QTimer> _timer;
    std::optional<QString> _previousTimeString;
};

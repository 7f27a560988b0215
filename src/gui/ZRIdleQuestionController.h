#pragma once

#include "IdleTimeSource.h"
#include "ZRIdleCheckSchedule.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QAction;
class QVTaskNodeData;
class ZRPullDownButton;

// The idle question: measured once per housekeeping tick, asked when the user comes back
// after more than the limit away with the clock running. The answer either moves the
// clock back by the time away or books that time to another project. The decision and
// the arithmetic are ZRIdleCheck's; this class holds the samples, asks and applies.
class ZRIdleQuestionController : public QObject
{
    Q_OBJECT
public:
    // What the question needs from whoever owns the clock.
    struct Host
    {
        std::function<QString()> currentProjectName;
        // Writes the clock into the current project and every time to disk.
        std::function<void()> saveTimes;
        // Told of each change the answer makes (for the history), when set: the clock's
        // seconds before and after (while it is stopped), and the time booked to another
        // project (its seconds before and after).
        std::function<void(std::uint64_t before, std::uint64_t after)> clockTakenBack;
        std::function<void(QVTaskNodeData* record, std::uint64_t before, std::uint64_t after)>
            timeBooked;
    };

    explicit ZRIdleQuestionController(Host host, QObject* parent = nullptr);
    ~ZRIdleQuestionController() override;

    // Where the idle time is read: the desktop's own source, found on the first check,
    // unless one was set here.
    void setIdleTimeSource(std::unique_ptr<velmora::IdleTimeSource> source);
    velmora::IdleTimeSource* idleTimeSource();
    // The idle time of the previous sample.
    double idleTimeInterval() const { return _idleTimeInterval; }
    // The question's project chooser, present only while the question is shown.
    ZRPullDownButton* projectPopUpButton() const { return _projectPopUpButton; }

    void check();
    void selectProject(QAction* sender);

private:
    struct Answer
    {
        bool moveBack = true;
        QString chosenProject;
    };
    Answer _ask(double limit);
    void _apply(const Answer& answer);

    Host _host;
    std::unique_ptr<velmora::IdleTimeSource> _idleTimeSource;
    bool _idleTimeSourceChosen = false; // once chosen, none stays none for the run
    ZRIdleCheckSchedule _schedule;
    double _idleTimeInterval = 0;
    QPointer<ZRPullDownButton> _projectPopUpButton;
};

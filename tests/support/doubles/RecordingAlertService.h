#pragma once

#include "AlertService.h"

#include <QList>

#include <deque>

// Answers alerts from a queue (the default button when it runs dry) and keeps every
// alert it was shown, so a test can check the texts.
class RecordingAlertService : public velmora::AlertService
{
public:
    velmora::AlertAnswer run(const velmora::Alert& alert) override
    {
        shown.append(alert);
        if (answers.empty())
            return {};
        velmora::AlertAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }

    QList<velmora::Alert> shown;
    std::deque<velmora::AlertAnswer> answers;
};

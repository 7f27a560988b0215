#pragma once

#include "VelmoraTestEnvironment.h"

#include "VelmoraAppDelegate.h"

#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

// A launched controller over a library of three projects, the first current:
// Alpha (3725 seconds), Beta (200) and Gamma (300).
class ControllerFixture : public VelmoraTestEnvironment
{
protected:
    void TearDown() override;

    VelmoraAppDelegate& launch(const QVariantMap& extraSettings = {});
    // A fresh world for the next case of a table: launched, the clock running. False when
    // the clock did not start.
    bool relaunchRunning();
    std::uint64_t storedSeconds(const QString& project);

    // Runs `step` once `dialog` is the running modal window, from inside its modal run.
    // A dialog still open five seconds later is closed, so a failing test cannot hang.
    void whenModal(QWidget* dialog, std::function<void()> step);

    std::unique_ptr<VelmoraAppDelegate> controller;

private:
    std::vector<std::unique_ptr<QTimer>> _watchers;
};

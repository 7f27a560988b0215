/*
 * Starts a controller on a small stored library and lets a test act inside a modal dialog that
 * blocks its caller. launch archives the projects and writes the settings before it creates the
 * controller that reads them. whenModal is called before the dialog opens, so that its timer can
 * wait for the modal run and start the step from within it.
 */
#include "ControllerFixture.h"

#include "QVTaskArchive.h"
#include "QVTaskLibrary.h"
#include "QVTaskNodeData.h"
#include "QVTreeNode.h"
#include "ZRDefaultsKeys.h"
#include "ZRHeartbeat.h"

#include <QApplication>
#include <QElapsedTimer>

namespace {
QByteArray archiveOf(const QList<QPair<QString, qulonglong>>& projects)
{
    QVTaskLibrary library;
    for (const auto& [name, seconds] : projects)
        library.rootNode()->appendChild(
            std::make_unique<QVTreeNode>(QVTaskNodeData::nodeDataWithDictionary(
                {{"name", name}, {"time", QVariant::fromValue(seconds)}})));
    return QVTaskArchive::dataFromRootNode(*library.rootNode());
}
} // namespace

void ControllerFixture::TearDown()
{
    _watchers.clear();
    controller.reset();
    VelmoraTestEnvironment::TearDown();
}

VelmoraAppDelegate& ControllerFixture::launch(const QVariantMap& extraSettings)
{
    QVariantMap values{
        {QVUsesTreeModelDefaultsKey, true},
        {QVLastTaskNameDefaultsKey, QStringLiteral("Alpha")},
        {QVTaskDataDefaultsKey, archiveOf({{"Alpha", 3725}, {"Beta", 200}, {"Gamma", 300}})}};
    // Inserting a map replaces equal keys, so a test can override a default such as the last task
    // name.
    values.insert(extraSettings);
    writeSettings(values);
    controller = std::make_unique<VelmoraAppDelegate>();
    controller->awakeFromNib();
    controller->applicationDidFinishLaunching();
    return *controller;
}

bool ControllerFixture::relaunchRunning()
{
    TearDown();
    SetUp();
    alerts.shown.clear();
    alerts.answers.clear();
    launch();
    return ZRHeartbeat::start();
}

std::uint64_t ControllerFixture::storedSeconds(const QString& project)
{
    QVTaskNodeData* record = QVTaskLibrary::sharedLibrary().nodeDataForTaskName(project);
    // A missing project gives the largest value, which a test cannot mistake for a stored time of
    // 0.
    return record ? record->seconds() : ~std::uint64_t(0);
}

void ControllerFixture::whenModal(QWidget* dialog, std::function<void()> step)
{
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(10);
    QPointer<QWidget> target = dialog;
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    auto done = std::make_shared<bool>(false);
    QTimer* raw = timer.get();
    QObject::connect(raw, &QTimer::timeout, raw, [=] {
        if (!target) {
            raw->stop();
            return;
        }
        // done is set before the step, since a step that runs events lets this timer fire again
        // while it is still in progress.
        if (!*done && QApplication::activeModalWidget() == target) {
            *done = true;
            step();
            return;
        }
        if (started->elapsed() > 5000 && target->isVisible()) {
            ADD_FAILURE() << "the dialog was still open after five seconds";
            target->hide();
            raw->stop();
        }
    });
    raw->start();
    _watchers.push_back(std::move(timer));
}

#pragma once

#include "SysfsAccelerometer.h"
#include "VelmoraAppDelegate.h"
#include "VelmoraTestEnvironment.h"

#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>

class QVTaskOutlineView;
class QVTreeNode;
class ZRPreferencesWindow;
class ZRProjectEditor;
class ZRProjectSheet;

// A project item for libraryArchive(): a folder when children are given.
QVariantMap projectItem(const QString& name, qulonglong seconds, const QVariantMap& post = {});
QVariantMap folderItem(const QString& name, const QVariantList& children);
// The library archive of these top-level items, as a previous run would have saved it.
QByteArray libraryArchive(const QVariantList& items);

// The running program with a small library and its preferences window:
//   Alpha (100 s, posting to "Alpha" with account "a1"), Beta (200 s),
//   folder Clients { Gamma (300 s), Delta (400 s), folder Archive { Old (5 s) } }.
// "Alpha" is current. The posting methods offered are the test plug-ins "Alpha" and
// "Beta", whose setup views are 90 and 170 pixels high. The computer has a motion sensor
// (in sysfs, made by the test) unless a test takes it away before launch().
class PreferencesFixture : public VelmoraTestEnvironment
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The computer has no motion sensor; before launch().
    void withoutMotionSensor();
    // Writes the library (replacing the standard one) before launch().
    void writeLibrary(const QVariantList& items, const QString& currentName);
    VelmoraAppDelegate& launch();
    ZRPreferencesWindow& window(); // shown, on the Projects pane
    QVTaskOutlineView& outline();
    ZRProjectSheet& sheet();
    ZRProjectEditor& editor();

    // A node by its path of names from the top, "Clients/Archive/Old"; nullptr if none.
    QVTreeNode* node(const QString& path);
    // The names of a folder's children ("" for the top level).
    QStringList childNames(const QString& folderPath = QString());
    void select(const QStringList& paths);
    // Runs action as soon as the event loop turns, inside a modal run started next.
    static void whenModal(std::function<void()> action);

    std::unique_ptr<VelmoraAppDelegate> controller;
    std::unique_ptr<SysfsAccelerometer> accelerometer;
};

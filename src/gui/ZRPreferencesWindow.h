#pragma once

#include "ZRPreferencesHost.h"

#include <QMainWindow>

class QAction;
class QToolBar;
class QVTaskLibrary;
class ZRGeneralPreferencesPane;
class ZRProjectEditor;
class ZRProjectPreferencesPane;
class ZRProjectSheet;
class ZRVelmoraPreferencesLoader;

// The preferences window: a toolbar with the General and Projects panes, and the
// project sheet of the Projects pane. Switching panes resizes the window to the pane,
// keeping its top edge and its horizontal centre. Closing the window saves the
// settings and the library. It opens again on the pane it was left on, with the same
// folders open.
class ZRPreferencesWindow : public QMainWindow
{
    Q_OBJECT
public:
    ZRPreferencesWindow(ZRVelmoraPreferencesLoader& preferences, ZRPreferencesHost host,
                        QWidget* parent = nullptr);

    // Toolbar item identifiers.
    static const QString toolbarIdentifier; // "ZRVelmoraPreferencesToolbarIdentifier"
    static const QString
        generalItemIdentifier; // "ZRVelmoraGeneralPreferencesToolbarItemIdentifier"
    static const QString
        projectsItemIdentifier; // "ZRVelmoraProjectsPreferencesToolbarItemIdentifier"
    static QStringList toolbarItemIdentifiers(); // in toolbar order
    // Settings of the window's own: the pane shown last ("General" or "Projects") and the
    // open folders of the project outline.
    static const QString lastPaneDefaultsKey;
    static const QString expandedFoldersDefaultsKey;
    // The toolbar item for an identifier; nullptr for an unknown one.
    QAction* toolbarItem(const QString& identifier) const;

    ZRGeneralPreferencesPane* generalPreferences() const { return _generalPreferences; }
    ZRProjectPreferencesPane* projectPreferences() const { return _projectPreferences; }
    ZRProjectSheet* postSetupPanel() const { return _postSetupPanel; }
    ZRProjectEditor* projectEditor() const { return _projectEditor; }
    QToolBar* toolbar() const { return _toolbar; }

    // Brings the program to the front with this window on top.
    void showPreferencesWindow();
    void setMainWindowContentView(QWidget* view);

public slots:
    void selectGeneralPreferences();
    void selectProjectPreferences();
    // Opens the project sheet for a new project (the Projects pane is shown first).
    void addProject();

signals:
    void willClose();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void _createToolbar();
    void _awakeFromNib();
    void _fitAndCentre();

    ZRVelmoraPreferencesLoader& _preferences;
    ZRGeneralPreferencesPane* _generalPreferences = nullptr;
    ZRProjectPreferencesPane* _projectPreferences = nullptr;
    ZRProjectSheet* _postSetupPanel = nullptr;
    ZRProjectEditor* _projectEditor = nullptr;
    QToolBar* _toolbar = nullptr;
    QAction* _generalItem = nullptr;
    QAction* _projectsItem = nullptr;
    bool _shownBefore = false;
};

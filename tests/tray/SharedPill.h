#pragma once

#include "StatusItem.h"
#include "XEmbedTray.h"
#include "ZRVelmoraStatusView.h"

#include <QSettings>
#include <QTemporaryDir>

#include <memory>

// A pill view on a status item, with defaults of its own, kept from one case of a suite
// to the next: one icon in one tray for the whole test program.
struct SharedPill
{
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<QSettings> defaults;
    std::unique_ptr<velmora::StatusItem> item;
    std::unique_ptr<ZRVelmoraStatusView> view;

    // Shows the pill on the item, with every default at its value out of the box.
    void show()
    {
        dir = std::make_unique<QTemporaryDir>();
        defaults = std::make_unique<QSettings>(dir->filePath(QStringLiteral("defaults.ini")),
                                               QSettings::IniFormat);
        view = std::make_unique<ZRVelmoraStatusView>(item.get(), *defaults);
    }
    velmora::XEmbedTray* xembed() const { return static_cast<velmora::XEmbedTray*>(item.get()); }
    void reset()
    {
        view.reset();
        item.reset();
        defaults.reset();
        dir.reset();
    }
};

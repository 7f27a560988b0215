/*
 * Finds a module's library in a list of folders, opens it and looks up a symbol in it. The outcome
 * of the first attempt, a handle or an error text, is kept by file name for the life of the
 * process, so a module that failed is not tried again before a restart. One lock covers search,
 * opening and lookup, so two threads cannot open the same module twice.
 */
#include "LazyModule.h"

#include "SystemLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <dlfcn.h>

#include <mutex>

namespace velmora {

namespace {

struct Opened
{
    void* handle = nullptr;
    QString error;
};

} // namespace

QStringList LazyModule::folders()
{
    QStringList folders;
    if (QCoreApplication::instance()) {
        const QString program = QCoreApplication::applicationDirPath();
        folders << program + QStringLiteral("/modules")
                << QDir::cleanPath(program + QLatin1Char('/') +
                                   QStringLiteral(VELMORA_MODULE_DIR_FROM_PROGRAM));
    }
    folders << QStringLiteral(VELMORA_BUILD_MODULE_DIR) << QStringLiteral(VELMORA_MODULE_DIR);
    // Keeps the first of equal paths, so the search order stands and the error text names a folder
    // once.
    folders.removeDuplicates();
    return folders;
}

void* LazyModule::resolve(const char* name, const char* symbol, QString* error)
{
    static std::mutex lock;
    static QHash<QString, Opened> opened;
    const std::lock_guard guard(lock);

    const QString fileName = QStringLiteral("libvelmora%1.so").arg(QLatin1String(name));
    auto found = opened.find(fileName);
    if (found == opened.end()) {
        Opened module;
        const QStringList searched = folders();
        for (const QString& folder : searched) {
            const QString path = folder + QLatin1Char('/') + fileName;
            if (!QFileInfo::exists(path))
                continue;
            // RTLD_NOW makes an unresolved function fail here, with a reason, rather than at its
            // first call.
            module.handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
            if (!module.handle)
                module.error = QStringLiteral("the part of Velmora in %1 could not be loaded: %2")
                                   .arg(path, QString::fromLocal8Bit(dlerror()));
            // The first file found decides: if it fails to load, a copy in a later folder is not
            // tried.
            break;
        }
        if (!module.handle && module.error.isEmpty())
            module.error =
                QStringLiteral("the part of Velmora in %1 is not installed (looked in %2)")
                    .arg(fileName, searched.join(QStringLiteral(", ")));
        if (!module.handle)
            systemLog(module.error); // once: later calls answer the same reason
        found = opened.insert(fileName, module);
    }
    if (!found->handle) {
        if (error)
            *error = found->error;
        return nullptr;
    }
    void* entry = dlsym(found->handle, symbol);
    if (!entry && error)
        *error = QStringLiteral("the part of Velmora in %1 lacks %2")
                     .arg(fileName, QLatin1String(symbol));
    return entry;
}

} // namespace velmora

#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

// A real program standing in for one the code under test starts: a small script that
// notes in a folder how many arguments it got ("count"), each of them on a line of its own
// ("arguments") and the first one ("path"); when that is a file, its contents ("contents")
// and its folder's mode ("mode"); on request what it read on its standard input
// ("input"). Then it runs a body of its own (its exit status, a wait...).
class RecordingProgram
{
public:
    enum class Input { Ignored, Kept };

    explicit RecordingProgram(const QString& seenFolder) : _seen(seenFolder) {}

    QString write(const QString& path, const QByteArray& body, Input input = Input::Ignored) const
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\nseen='" + QFile::encodeName(_seen) +
                   "'\n"
                   "mkdir -p \"$seen\"\n"
                   "printf '%s' \"$#\" > \"$seen/count\"\n"
                   "printf '%s\\n' \"$@\" > \"$seen/arguments\"\n"
                   "printf '%s' \"$1\" > \"$seen/path\"\n"
                   "if [ -f \"$1\" ]; then\n"
                   "  cat \"$1\" > \"$seen/contents\"\n"
                   "  stat -c '%a' \"$(dirname \"$1\")\" > \"$seen/mode\"\n"
                   "fi\n" +
                   (input == Input::Kept ? "cat > \"$seen/input\"\n" : "") + body + "\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    QByteArray seen(const char* what) const
    {
        QFile file(_seen + u'/' + QString::fromLatin1(what));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void forget() const { QDir(_seen).removeRecursively(); }

private:
    QString _seen;
};

// A private runtime folder (XDG_RUNTIME_DIR) for the test, as a desktop session has one.
class ScratchRuntimeFolder
{
public:
    explicit ScratchRuntimeFolder(const QString& path) : _path(path)
    {
        QDir().mkpath(path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        _previous = qgetenv("XDG_RUNTIME_DIR");
        _wasSet = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(path));
    }
    ~ScratchRuntimeFolder()
    {
        if (_wasSet)
            qputenv("XDG_RUNTIME_DIR", _previous);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }
    ScratchRuntimeFolder(const ScratchRuntimeFolder&) = delete;
    ScratchRuntimeFolder& operator=(const ScratchRuntimeFolder&) = delete;

    QString path() const { return _path; }
    QStringList entries() const
    {
        return QDir(_path).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden);
    }

private:
    QString _path;
    QByteArray _previous;
    bool _wasSet = false;
};

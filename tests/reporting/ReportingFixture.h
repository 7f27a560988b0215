#pragma once

#include "FixedAnswerAuthorizer.h"
#include "InMemoryKeychain.h"
#include "PlatformServices.h"
#include "RecordingAlertService.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

class QWidget;

// Cases of endpoint answers are HTTP statuses, 0 standing for a refused connection.
std::string answerCaseName(const ::testing::TestParamInfo<int>& info);

// Readable failure messages for Qt strings.
void PrintTo(const QString& text, std::ostream* out);

// A fresh home for each test (HOME and the XDG folders in a temporary folder, an empty
// settings store), alerts recorded instead of shown, and no reporter window left over.
class ReportingFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    void setSetting(const QString& key, const QVariant& value);
    // The visible exception reporter windows.
    static QList<QWidget*> reporterWindows();
    static void closeReporterWindows();
    // A reporter window's exception as the user reads it: "Label: value", one per line.
    static QString problemDetails(QWidget* window);
    // The text of a reporter window's multi-line view with this object name.
    static QString viewText(QWidget* window, const char* name);
    // Lets queued work (events posted from other threads, deferred deletes) run.
    static void settle();

    QTemporaryDir home;
    velmora::InMemoryKeychain keychain;
    velmora::FixedAnswerAuthorizer authorizer;
    RecordingAlertService alerts;
    velmora::PlatformServices services{keychain, authorizer, alerts};
};

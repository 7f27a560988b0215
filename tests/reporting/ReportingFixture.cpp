#include "ReportingFixture.h"

#include "ScratchHome.h"
#include "SettingsStore.h"

#include <QApplication>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QWidget>

std::string answerCaseName(const ::testing::TestParamInfo<int>& info)
{
    return info.param == 0 ? std::string("Refused") : "Status" + std::to_string(info.param);
}

void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

void ReportingFixture::SetUp()
{
    ASSERT_TRUE(home.isValid());
    useScratchHome(home.path());
    velmora::SettingsStore::reopen();
}

void ReportingFixture::TearDown()
{
    closeReporterWindows();
    velmora::SettingsStore::reopen();
}

void ReportingFixture::setSetting(const QString& key, const QVariant& value)
{
    velmora::SettingsStore::defaults().setValue(key, value);
}

QList<QWidget*> ReportingFixture::reporterWindows()
{
    QList<QWidget*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("ExceptionReporter") && widget->isVisible())
            windows.append(widget);
    }
    return windows;
}

void ReportingFixture::closeReporterWindows()
{
    for (QWidget* window : reporterWindows())
        window->close();
    settle();
}

void ReportingFixture::settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString ReportingFixture::problemDetails(QWidget* window)
{
    auto* details = window->findChild<QWidget*>(QStringLiteral("exceptionDetails"));
    auto* form = details ? qobject_cast<QFormLayout*>(details->layout()) : nullptr;
    if (!form)
        return QStringLiteral("(no details)");
    QStringList lines;
    for (int row = 0; row < form->rowCount(); ++row) {
        auto* label = qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::LabelRole)->widget());
        auto* value = qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::FieldRole)->widget());
        lines.append(label->text() + QLatin1Char(' ') + value->text());
    }
    return lines.join(QLatin1Char('\n'));
}

QString ReportingFixture::viewText(QWidget* window, const char* name)
{
    return window->findChild<QPlainTextEdit*>(QString::fromLatin1(name))->toPlainText();
}

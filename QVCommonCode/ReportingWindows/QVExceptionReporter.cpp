/*
 * Shows one exception in a window and posts it when the user agrees. reporterWithException()
 * completes the stack, then creates a reporter that owns its window and has no owner itself. Both
 * ways out, "Don't Send" and a successful sendReport(), close the window; eventFilter() sees that
 * close and schedules the reporter's deletion, which takes the window with it. _sending links the
 * two: while a post is waiting, the close is refused, so the reporter outlives the call.
 */
#include "QVExceptionReporter.h"

#include "QVAppNameTextField.h"
#include "QVFormPoster.h"
#include "QVReadableException.h"
#include "QVReportingAlert.h"
#include "QVReportingEndpoints.h"
#include "QVReportingWindowParts.h"
#include "QVSystemIdentification.h"
#include "ZRURLQuery.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <execinfo.h>

namespace {

QLabel* sectionLabel(const QString& text)
{
    auto* label = new QLabel(text);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// The exception's fields, labelled; a long reason scrolls.
QScrollArea* problemDetails(const QVExceptionInfo& exception)
{
    auto* details = new QWidget;
    details->setObjectName(QStringLiteral("exceptionDetails"));
    auto* form = new QFormLayout(details);
    form->setContentsMargins(6, 4, 6, 4);
    for (const QVReadableField& field : QVReadableExceptionFields(exception)) {
        auto* value = new QLabel(field.value);
        value->setWordWrap(true);
        // Plain text keeps angle brackets in a reason or type name, such as std::vector<int>, from
        // being taken as markup.
        value->setTextFormat(Qt::PlainText);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(field.label + QLatin1Char(':'), value);
    }
    auto* area = new QScrollArea;
    // The scroll area takes ownership of the details; the area itself gets a parent when
    // _buildWindow() adds it to the layout.
    area->setWidget(details);
    area->setWidgetResizable(true);
    area->setMaximumHeight(details->fontMetrics().lineSpacing() * 9);
    return area;
}

} // namespace

QVExceptionReporter* QVExceptionReporter::reporterWithException(const QVExceptionInfo& exception)
{
    if (exception.isIgnored())
        return nullptr;
    // A copy, because the stack and the names may have to be filled in below.
    QVExceptionInfo shown = exception;
    if (shown.callStackSymbols.isEmpty() && shown.callStackReturnAddresses.empty()) {
        // No stack came with it: the one of whoever asked for the report.
        void* frames[64];
        const int depth = ::backtrace(frames, 64);
        if (depth > 1)
            shown.callStackReturnAddresses.assign(frames + 1, frames + depth);
    }
    if (shown.callStackSymbols.isEmpty())
        shown.symbolicate();

    // Created without a parent and deleted by its own eventFilter(), so a caller must not delete
    // the returned pointer or count on it after the window closes.
    auto* reporter = new QVExceptionReporter(shown);
    QWidget* window = reporter->window();
    QVCenterWindowOnScreen(window);
    window->show();
    window->raise();
    window->activateWindow();
    return reporter;
}

QVExceptionReporter::QVExceptionReporter(const QVExceptionInfo& exception) : _exception(exception)
{
    // Has to come first, as it creates _stackTrace. It also reads _exception, which the
    // initialiser has already set.
    _buildWindow();
    _stackTrace->setPlainText(QVReadableStack(_exception.callStackSymbols));
    QFont fixedPitch = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixedPitch.setPointSize(11);
    _stackTrace->setFont(fixedPitch);
}

// Defined here, where QWidget is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete the window.
QVExceptionReporter::~QVExceptionReporter() = default;

void QVExceptionReporter::_buildWindow()
{
    _reporterWindow = std::make_unique<QWidget>();
    QWidget* window = _reporterWindow.get();
    window->setObjectName(QStringLiteral("ExceptionReporter"));
    window->setWindowTitle(QVAppNameTextField::withAppName(tr("%AppName% Problem Report")));
    // The window is a plain QWidget, so its close event reaches the reporter through this filter.
    window->installEventFilter(this);

    QVAppNameTextField* heading = QVMakeReportingHeading(tr("%AppName% ran into a problem."));
    QVAppNameTextField* explanation = QVMakeReportingExplanation(
        tr("Please tell us what you were doing when it happened. Your description, the "
           "problem and the list of functions below are sent to the makers of %AppName%, "
           "together with the versions of %AppName% and of your system. Nothing else is "
           "sent."));

    _userInput = new QPlainTextEdit;
    _userInput->setObjectName(QStringLiteral("userInput"));
    _userInput->setPlaceholderText(tr("What were you doing?"));
    // Tab moves on to the next control instead of typing a tab into the description.
    _userInput->setTabChangesFocus(true);

    QScrollArea* problem = problemDetails(_exception);

    _stackTrace = new QPlainTextEdit;
    _stackTrace->setObjectName(QStringLiteral("stackTrace"));
    _stackTrace->setReadOnly(true);
    _stackTrace->setLineWrapMode(QPlainTextEdit::NoWrap);

    auto* dontSend = new QPushButton(tr("Don't Send"));
    connect(dontSend, &QPushButton::clicked, window, &QWidget::close);
    _sendButton = new QPushButton(tr("Send Report"));
    connect(_sendButton, &QPushButton::clicked, this, &QVExceptionReporter::sendReport);

    auto* layout = new QVBoxLayout(window);
    layout->addWidget(heading);
    layout->addWidget(explanation);
    layout->addSpacing(6);
    layout->addWidget(sectionLabel(tr("What were you doing?")));
    // Spare height is shared by stretch factor, two parts for the description and three for the
    // stack below.
    layout->addWidget(_userInput, 2);
    layout->addWidget(sectionLabel(tr("Problem")));
    layout->addWidget(problem);
    layout->addWidget(sectionLabel(tr("Functions on the call stack")));
    layout->addWidget(_stackTrace, 3);
    layout->addLayout(QVMakeReportingButtonRow(dontSend, _sendButton));
    window->resize(640, 620);
    _userInput->setFocus();
}

// The close event is still being delivered to the window here, so deletion is left to
// deleteLater(): destroying the reporter at once would destroy the window in the middle of its own
// event.
bool QVExceptionReporter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _reporterWindow.get() && event->type() == QEvent::Close) {
        // Not while a send is under way; otherwise closing drops the report.
        if (_sending) {
            event->ignore();
            return true;
        }
        deleteLater();
    }
    return QObject::eventFilter(watched, event);
}

// Posts the form and waits for the answer. Without an address, or when the post fails, the window
// stays open with the user's text, so that sending can be tried again.
void QVExceptionReporter::sendReport()
{
    const QString url = QVReportingEndpoints::reportURL();
    if (url.isEmpty()) {
        QVRunReportingAlert("Could not post your report.",
                            tr("No address to send reports to is set (the setting \"%1\").")
                                .arg(QVReportingEndpoints::ReportHostDefaultsKey));
        return;
    }
    const QVSystemIdentification system = QVSystemIdentification::current();
    ZRURLQuery form;
    form.addQueryItem(QStringLiteral("description"), _userInput->toPlainText());
    form.addQueryItem(QStringLiteral("exception"), _exception.reportText());
    // The bare symbol names, one per line; the numbers and the text for nameless functions that
    // the window shows are not sent.
    form.addQueryItem(QStringLiteral("stack"), _exception.callStackSymbols.join(QLatin1Char('\n')));
    form.addQueryItem(QStringLiteral("version"), system.bundleVersion);
    form.addQueryItem(QStringLiteral("AppName"), system.bundleName);
    form.addQueryItem(QStringLiteral("OSVersion"), system.osVersion);
    form.addQueryItem(QStringLiteral("HW"), system.hardware);

    // Timers and repaints still run during the wait, so a close can arrive before the post
    // returns; eventFilter() refuses it while this is set.
    _sending = true;
    const ZRHTTPReply result = QVPostReportingForm(_sendButton, url, form, RequestTimeoutSeconds);
    // Cleared before the close() below, which eventFilter() would otherwise refuse, leaving the
    // window open after a successful send.
    _sending = false;

    if (result.succeeded()) {
        QVRunReportingAlert("Thank you for the report!", "We'll fix it as soon as possible!");
        _reporterWindow->close();
        return;
    }
    QVRunReportingAlert("Could not post your report.",
                        "Check your Internet connection and try again.");
}

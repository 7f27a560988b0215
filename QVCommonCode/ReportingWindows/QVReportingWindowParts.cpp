#include "QVReportingWindowParts.h"

#include "QVAppNameTextField.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>

QVAppNameTextField* QVMakeReportingHeading(const QString& text)
{
    auto* heading = new QVAppNameTextField(text);
    QFont font = heading->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.25);
    heading->setFont(font);
    return heading;
}

QVAppNameTextField* QVMakeReportingExplanation(const QString& text)
{
    auto* explanation = new QVAppNameTextField(text);
    explanation->setWordWrap(true);
    return explanation;
}

QHBoxLayout* QVMakeReportingButtonRow(QPushButton* dismiss, QPushButton* send)
{
    send->setObjectName(QStringLiteral("sendButton"));
    send->setDefault(true);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(dismiss);
    row->addWidget(send);
    return row;
}

void QVCenterWindowOnScreen(QWidget* window)
{
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

ZRHTTPReply QVPostReportingForm(QPushButton* sendButton, const QString& url, const ZRURLQuery& form,
                                int timeoutSeconds)
{
    sendButton->setEnabled(false);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const ZRHTTPReply result = QVPostWebForm(url, form, timeoutSeconds);
    QGuiApplication::restoreOverrideCursor();
    sendButton->setEnabled(true);
    return result;
}

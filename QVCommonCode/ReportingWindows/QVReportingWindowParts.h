#pragma once

#include "QVFormPoster.h"

#include <QString>

class QHBoxLayout;
class QPushButton;
class QVAppNameTextField;
class QWidget;
class ZRURLQuery;

// What the reporter window and the feedback window have in common.

// A bold heading and a wrapped explanation, both naming the application.
QVAppNameTextField* QVMakeReportingHeading(const QString& text);
QVAppNameTextField* QVMakeReportingExplanation(const QString& text);

// The bottom row: a dismissing button and the default send button (named "sendButton").
QHBoxLayout* QVMakeReportingButtonRow(QPushButton* dismiss, QPushButton* send);

void QVCenterWindowOnScreen(QWidget* window);

// Posts the form to the URL with the send button disabled and a busy cursor meanwhile.
ZRHTTPReply QVPostReportingForm(QPushButton* sendButton, const QString& url, const ZRURLQuery& form,
                                int timeoutSeconds);

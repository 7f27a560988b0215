#include "QVReportingWindowLoader.h"

#include "QVAppNameTextField.h"
#include "QVFormPoster.h"
#include "QVReportingAlert.h"
#include "QVReportingEndpoints.h"
#include "QVReportingWindowBackground.h"
#include "QVReportingWindowParts.h"
#include "QVSystemIdentification.h"
#include "ZRURLQuery.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

QVReportingWindowLoader* QVReportingWindowLoader::sharedLoader()
{
    // Lives until the process ends, like the window it holds.
    static QVReportingWindowLoader* loader = new QVReportingWindowLoader;
    return loader;
}

QVReportingWindowLoader::QVReportingWindowLoader()
{
    _buildWindow();
}

QVReportingWindowLoader::~QVReportingWindowLoader() = default;

void QVReportingWindowLoader::_buildWindow()
{
    _reportWindow = std::make_unique<QWidget>();
    QWidget* window = _reportWindow.get();
    window->setObjectName(QStringLiteral("Reporter"));
    window->setWindowTitle(tr("Send Feedback"));

    auto* background = new QVReportingWindowBackground;
    auto* outer = new QVBoxLayout(window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(background);

    QVAppNameTextField* heading =
        QVMakeReportingHeading(tr("Tell the makers of %AppName% what you think"));
    QVAppNameTextField* explanation = QVMakeReportingExplanation(
        tr("Your message is sent with your name, your e-mail address and the versions of "
           "%AppName% and of your system, so that we can answer you."));

    _nameField = new QLineEdit;
    _nameField->setObjectName(QStringLiteral("nameField"));
    _emailField = new QLineEdit;
    _emailField->setObjectName(QStringLiteral("emailField"));
    _typePopUpButton = new QComboBox;
    _typePopUpButton->setObjectName(QStringLiteral("typePopUpButton"));
    _typePopUpButton->addItems(
        {tr("Bug Report"), tr("Feature Request"), tr("Question"), tr("Praise"), tr("Other")});
    _descriptionTextView = new QPlainTextEdit;
    _descriptionTextView->setObjectName(QStringLiteral("descriptionTextView"));
    _descriptionTextView->setTabChangesFocus(true);

    auto* fields = new QFormLayout;
    fields->setLabelAlignment(Qt::AlignRight);
    fields->addRow(tr("Name:"), _nameField);
    fields->addRow(tr("E-mail:"), _emailField);
    fields->addRow(tr("Kind:"), _typePopUpButton);
    fields->addRow(tr("Message:"), _descriptionTextView);

    auto* cancel = new QPushButton(tr("Cancel"));
    connect(cancel, &QPushButton::clicked, window, &QWidget::hide);
    _sendButton = new QPushButton(tr("Send"));
    connect(_sendButton, &QPushButton::clicked, this, &QVReportingWindowLoader::sendReport);

    auto* layout = new QVBoxLayout(background);
    layout->setContentsMargins(18, 16, 18, 14);
    layout->addWidget(heading);
    layout->addWidget(explanation);
    layout->addSpacing(8);
    layout->addLayout(fields, 1);
    layout->addLayout(QVMakeReportingButtonRow(cancel, _sendButton));
    window->resize(480, 420);
}

void QVReportingWindowLoader::showWindow()
{
    QWidget* window = _reportWindow.get();
    if (window->isVisible())
        return;
    _descriptionTextView->clear();
    QVCenterWindowOnScreen(window);
    window->show();
    window->raise();
    window->activateWindow();
    (_nameField->text().isEmpty() ? static_cast<QWidget*>(_nameField)
                                  : static_cast<QWidget*>(_descriptionTextView))
        ->setFocus();
}

void QVReportingWindowLoader::sendReport()
{
    if (_nameField->text().isEmpty() || _emailField->text().isEmpty() ||
        _descriptionTextView->toPlainText().isEmpty()) {
        QVRunReportingAlert("You must fill in all the fields.", "");
        return;
    }
    const QString url = QVReportingEndpoints::feedbackURL();
    if (url.isEmpty()) {
        QVRunReportingAlert("Could not post your feedback.",
                            tr("No address to send feedback to is set (the setting \"%1\").")
                                .arg(QVReportingEndpoints::FeedbackHostDefaultsKey));
        return;
    }
    const QVSystemIdentification system = QVSystemIdentification::current();
    ZRURLQuery form;
    form.addQueryItem(QStringLiteral("description"), _descriptionTextView->toPlainText());
    form.addQueryItem(QStringLiteral("name"), _nameField->text());
    form.addQueryItem(QStringLiteral("version"), system.bundleVersion);
    form.addQueryItem(QStringLiteral("email"), _emailField->text());
    form.addQueryItem(QStringLiteral("AppName"), system.bundleName);
    form.addQueryItem(QStringLiteral("OSVersion"), system.osVersion);
    form.addQueryItem(QStringLiteral("HW"), system.hardware);
    form.addQueryItem(QStringLiteral("feedback"), _typePopUpButton->currentText());

    const ZRHTTPReply result = QVPostReportingForm(_sendButton, url, form, RequestTimeoutSeconds);

    if (result.succeeded()) {
        QVRunReportingAlert("Thank you for your feedback!",
                            "We'll get back to you as soon as possible!");
        _reportWindow->hide();
        return;
    }
    QVRunReportingAlert("Could not post your feedback.",
                        "Check your Internet connection and try again.");
}

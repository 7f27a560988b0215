#include "ZRSetupForm.h"

#include "ZRIdPopUpButton.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

ZRSetupForm::ZRSetupForm(QWidget* parent) : QWidget(parent), _layout(new QFormLayout(this))
{
    _layout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
}

QLineEdit* ZRSetupForm::addTextField(const QString& label, const QString& name,
                                     const QString& placeholder)
{
    auto* field = new QLineEdit(this);
    field->setObjectName(name);
    field->setPlaceholderText(placeholder);
    _layout->addRow(label, field);
    return field;
}

QLineEdit* ZRSetupForm::addSecureTextField(const QString& label, const QString& name)
{
    QLineEdit* field = addTextField(label, name);
    field->setEchoMode(QLineEdit::Password);
    return field;
}

QPlainTextEdit* ZRSetupForm::addTextView(const QString& label, const QString& name)
{
    auto* view = new QPlainTextEdit(this);
    view->setObjectName(name);
    _layout->addRow(label, view);
    return view;
}

QCheckBox* ZRSetupForm::addCheckBox(const QString& text, const QString& name)
{
    auto* box = new QCheckBox(text, this);
    box->setObjectName(name);
    _layout->addRow(QString(), box);
    return box;
}

ZRIdPopUpButton* ZRSetupForm::addPopUp(const QString& label, const QString& name,
                                       std::function<void()> refresh)
{
    auto* row = new QWidget(this);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    auto* popUp = new ZRIdPopUpButton(row);
    popUp->setObjectName(name);
    auto* button = new QPushButton(tr("Refresh"), row);
    button->setObjectName(name + QStringLiteral("RefreshButton"));
    connect(button, &QPushButton::clicked, this, [refresh = std::move(refresh)] {
        if (refresh)
            refresh();
    });
    rowLayout->addWidget(popUp, 1);
    rowLayout->addWidget(button);
    _layout->addRow(label, row);
    return popUp;
}

void ZRSetupForm::clearControls()
{
    for (QLineEdit* field : findChildren<QLineEdit*>()) {
        if (!qobject_cast<QComboBox*>(field->parentWidget()))
            field->clear();
    }
    for (QPlainTextEdit* view : findChildren<QPlainTextEdit*>())
        view->clear();
    for (QCheckBox* box : findChildren<QCheckBox*>())
        box->setChecked(false);
    for (ZRIdPopUpButton* popUp : findChildren<ZRIdPopUpButton*>())
        popUp->removeAllItems();
}

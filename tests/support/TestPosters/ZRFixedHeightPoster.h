#pragma once

#include "ZRPosterBase.h"

#include <QLineEdit>
#include <QVBoxLayout>

// A posting plug-in for the project sheet's tests: its setup view has one field, the
// account, and a fixed height of its own, so that switching between two of them
// resizes the sheet by a known amount. The setup is valid when the account is filled in.
class ZRFixedHeightPoster : public ZRPosterBase
{
public:
    ZRFixedHeightPoster(const char* postName, int viewHeight)
        : _postName(QString::fromUtf8(postName)), _viewHeight(viewHeight)
    {
    }

    void clearView() override
    {
        if (_account)
            _account->clear();
    }
    void loadFromDictionary(const QVariantMap& setup) override
    {
        setupView();
        _account->setText(setup.value(QStringLiteral("account")).toString());
    }
    QVariantMap mutableDictionaryWithCurrentSetup() override
    {
        setupView();
        return {{QStringLiteral("type"), _postName}, {QStringLiteral("account"), _account->text()}};
    }
    bool validateDataConsistency() override
    {
        setupView();
        return !_account->text().isEmpty();
    }

protected:
    QWidget* createSetupView() override
    {
        auto* view = new QWidget;
        view->setObjectName(_postName + QStringLiteral("SetupView"));
        view->setFixedHeight(_viewHeight);
        auto* layout = new QVBoxLayout(view);
        _account = new QLineEdit(view);
        _account->setObjectName(QStringLiteral("account"));
        _account->setPlaceholderText(_postName + QStringLiteral(" account"));
        layout->addWidget(_account);
        layout->addStretch(1);
        return view;
    }

private:
    QString _postName;
    int _viewHeight;
    QLineEdit* _account = nullptr;
};

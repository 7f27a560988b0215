#pragma once

#include "ZRPosterBase.h"

#include <QLabel>

// A minimal posting plug-in for the registry tests. Each build of it says which one it
// is through its setup ("variant") and its setup view's text.
class ZRTestPoster : public ZRPosterBase
{
public:
    explicit ZRTestPoster(const char* postName, const char* variant)
        : _postName(QString::fromUtf8(postName)), _variant(QString::fromUtf8(variant))
    {
    }

    QVariantMap mutableDictionaryWithCurrentSetup() override
    {
        return {{QStringLiteral("type"), _postName}, {QStringLiteral("variant"), _variant}};
    }
    bool postWithDictionary(const QVariantMap& setup) override
    {
        log("%@ posted", _variant);
        return setup.value(QStringLiteral("succeed")).toBool();
    }

protected:
    QWidget* createSetupView() override { return new QLabel(_variant); }

private:
    QString _postName;
    QString _variant;
};

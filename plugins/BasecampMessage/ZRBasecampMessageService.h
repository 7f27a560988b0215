#pragma once

#include "ZRBasecampAccount.h"

#include "AlertService.h"

#include <QString>
#include <QVariantMap>

class ZRBasecampTemplate;
class ZRPostingHost;

// Basecamp Message's side of the plug-in: the project's blank message
// ("/projects/ID/posts/new.xml") comes back with its title and body filled in, wrapped
// alone in a "request" element and posted to "/projects/ID/posts.xml".
class ZRBasecampMessageService
{
public:
    ZRBasecampMessageService(ZRPostingHost& host, const QString& logPrefix);

    // The posted document: the blank message with its title and body filled, inside
    // "request"; empty when the blank message lacks either.
    static QByteArray messageDocument(const ZRBasecampTemplate& blankMessage, const QString& title,
                                      const QString& body);

    // Posts the message the setup describes; true on a status from 200 to 299.
    bool postWithSetup(const QVariantMap& setup);
    // The post proper. The password argument is not used: every request authenticates
    // with the placeholder password. useSSL is kept in the setup, but the API key always
    // travels over https (see ZRBasecampAccount).
    bool postMessage(const QString& body, const QString& title, const QString& company,
                     const QString& project, const QString& accountName, const QString& password,
                     bool useSSL);

    static velmora::Alert postingErrorAlert();

private:
    ZRPostingHost& _host;
    ZRBasecampAccount _account;
};

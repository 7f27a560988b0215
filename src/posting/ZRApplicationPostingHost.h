#pragma once

#include "ZRPostingHost.h"

// The host services as the application provides them: the clock (ZRHeartbeat), the
// debug log (QVLog), the keychain, the libcurl transport, the alert service, the
// user-defaults store and the property-list reader and writer. Every secret that passes through
// here (keychain reads and writes, credentials of a request) is concealed from the log.
class ZRApplicationPostingHost : public ZRPostingHost
{
public:
    static ZRApplicationPostingHost& shared();

    std::uint64_t currentTime() override;
    QString currentTimeString() override;
    bool shouldLog() override;
    void logv(const char* format, const QVariantList& arguments) override;
    velmora::Keychain::Lookup findKeychainItem(const QString& itemName,
                                               const QString& account) override;
    velmora::Keychain::Status storeKeychainItem(const QString& itemName, const QString& account,
                                                const QString& password, QString* error) override;
    ZRHTTPReply sendSynchronousRequest(const ZRHTTPRequest& request) override;
    velmora::AlertAnswer runAlert(const velmora::Alert& alert) override;
    QVariant setting(const QString& key) override;
    std::optional<QVariant> propertyListValue(const QByteArray& bytes, QString* error) override;
    QByteArray XMLPropertyList(const QVariant& value, QString* error) override;

    // How many alerts plug-ins have shown so far: a post that failed after its plug-in
    // said why needs no second, vaguer message.
    int alertsShown() const { return _alertsShown; }
    // The HTTP status of the last answer a plug-in received through the host (0: none
    // since forgetLastAnswer()), kept with the post in the history.
    int lastAnswerStatus() const { return _lastAnswerStatus; }
    void forgetLastAnswer() { _lastAnswerStatus = 0; }

private:
    int _alertsShown = 0;
    int _lastAnswerStatus = 0;
};

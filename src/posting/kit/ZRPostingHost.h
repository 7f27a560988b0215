#pragma once

#include "ZRHTTPReply.h"
#include "ZRHTTPRequest.h"

#include "AlertService.h"
#include "Keychain.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <cstdint>
#include <optional>
#include <type_traits>

// The services the application offers its posting plug-ins: the clock, the log, the
// keychain, HTTP, alerts and settings. The application hands every plug-in one host
// when it loads it; a plug-in reaches nothing of the application but through it.
class ZRPostingHost
{
public:
    virtual ~ZRPostingHost() = default;

    // The clock: its seconds and the same seconds as the timer text "hh:mm:ss".
    virtual std::uint64_t currentTime() = 0;
    virtual QString currentTimeString() = 0;

    // The debug log (off unless the user turned it on). The format language is the
    // log's: "%@" for any value, "%i", "%f" and the other printf conversions.
    virtual bool shouldLog() = 0;
    virtual void logv(const char* format, const QVariantList& arguments) = 0;
    template <typename... Arguments> void log(const char* format, const Arguments&... arguments)
    {
        if (shouldLog())
            logv(format, QVariantList{logArgument(arguments)...});
    }

    // The keychain, generic passwords by item name and account.
    virtual velmora::Keychain::Lookup findKeychainItem(const QString& itemName,
                                                       const QString& account) = 0;
    virtual velmora::Keychain::Status storeKeychainItem(const QString& itemName,
                                                        const QString& account,
                                                        const QString& password,
                                                        QString* error) = 0;
    // Adds the item, or replaces its password when the stored one differs. False when
    // the keychain refused; *error then says why.
    bool addPasswordToKeychain(const QString& account, const QString& password,
                               const QString& itemName, QString* error = nullptr);
    // The password; "" when stored empty; none when there is no such item or the
    // keychain cannot be read.
    std::optional<QString> keychainPasswordForItemNamed(const QString& itemName,
                                                        const QString& account);

    // Sends a request and waits for the answer or the time-out; the interface keeps
    // repainting meanwhile, user input waits.
    virtual ZRHTTPReply sendSynchronousRequest(const ZRHTTPRequest& request) = 0;
    // POST of an XML body with Basic authentication (20 s); true for a status from 200
    // to 299 without error. Logs the URL (secrets masked), the status and the answer.
    bool postData(const QString& body, const QString& urlText, const QString& user,
                  const QString& password);
    // GET with the same headers; the body whatever the status, none on failure.
    std::optional<QByteArray> dataFromURL(const QString& urlText, const QString& user,
                                          const QString& password);

    // A modal alert.
    virtual velmora::AlertAnswer runAlert(const velmora::Alert& alert) = 0;

    // A value of the user-defaults store (absent: an invalid value).
    virtual QVariant setting(const QString& key) = 0;

    // Property lists, the files some other applications import: the value a binary or
    // XML property list holds (none, with the reason in *error, for anything else), and
    // a value as an XML property list (empty, with the reason, when it holds a type a
    // property list cannot).
    virtual std::optional<QVariant> propertyListValue(const QByteArray& bytes, QString* error) = 0;
    virtual QByteArray XMLPropertyList(const QVariant& value, QString* error) = 0;

    static constexpr double StandardTimeout = 20.0;

private:
    template <typename T> static QVariant logArgument(const T& value)
    {
        if constexpr (std::is_same_v<T, QVariant>)
            return value;
        else if constexpr (std::is_convertible_v<T, const char*>)
            return QVariant(QString::fromUtf8(static_cast<const char*>(value)));
        else
            return QVariant::fromValue(value);
    }
};

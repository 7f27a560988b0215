// Runs store, find and remove on the Secret Service keychain for one fixed item and
// prints one line per operation: "<operation>\t<status>\t<message>". The tests start it
// in environments where the Secret Service is missing or has no default collection.
#include "SecretServiceKeychain.h"

#include <cstdio>

namespace {

const char* statusName(velmora::Keychain::Status status)
{
    switch (status) {
    case velmora::Keychain::Status::Ok:
        return "Ok";
    case velmora::Keychain::Status::NotFound:
        return "NotFound";
    case velmora::Keychain::Status::Unavailable:
        return "Unavailable";
    case velmora::Keychain::Status::Failed:
        return "Failed";
    }
    return "?";
}

void report(const char* operation, velmora::Keychain::Status status, const QString& message)
{
    std::printf("%s\t%s\t%s\n", operation, statusName(status), message.toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

int main()
{
    const QString itemName = QStringLiteral("QVVLclient@example");
    const QString account = QStringLiteral("client");
    velmora::SecretServiceKeychain keychain;
    QString message;
    const auto stored =
        keychain.store(itemName, account, QStringLiteral("not a real password"), &message);
    report("store", stored, message);
    const auto lookup = keychain.find(itemName, account);
    report("find", lookup.status, lookup.error);
    message.clear();
    const auto removed = keychain.remove(itemName, account, &message);
    report("remove", removed, message);
    return 0;
}

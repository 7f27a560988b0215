#include "ZRPosterBase.h"

namespace {
// Stands in until the application hands over its host: nothing is reached.
class ZRDetachedHost : public ZRPostingHost
{
public:
    std::uint64_t currentTime() override { return 0; }
    QString currentTimeString() override { return QStringLiteral("00:00:00"); }
    bool shouldLog() override { return false; }
    void logv(const char*, const QVariantList&) override {}
    velmora::Keychain::Lookup findKeychainItem(const QString&, const QString&) override
    {
        return {velmora::Keychain::Status::Unavailable, {}, QStringLiteral("no host")};
    }
    velmora::Keychain::Status storeKeychainItem(const QString&, const QString&, const QString&,
                                                QString* error) override
    {
        // The error pointer is optional, so it is tested before it is written to.
        if (error)
            *error = QStringLiteral("no host");
        return velmora::Keychain::Status::Unavailable;
    }
    ZRHTTPReply sendSynchronousRequest(const ZRHTTPRequest&) override
    {
        ZRHTTPReply reply;
        reply.error = QStringLiteral("no host");
        return reply;
    }
    velmora::AlertAnswer runAlert(const velmora::Alert&) override { return {}; }
    QVariant setting(const QString&) override { return {}; }
    std::optional<QVariant> propertyListValue(const QByteArray&, QString* error) override
    {
        if (error)
            *error = QStringLiteral("no host");
        return std::nullopt;
    }
    QByteArray XMLPropertyList(const QVariant&, QString* error) override
    {
        if (error)
            *error = QStringLiteral("no host");
        return {};
    }
};
} // namespace

ZRPosterBase::ZRPosterBase(QObject* parent) : QObject(parent) {}

// If a window has already destroyed the view, the QPointer is null and nothing is deleted twice.
ZRPosterBase::~ZRPosterBase()
{
    // The host may have placed the view in one of its windows; only a view that is
    // still ours alone goes with us.
    if (_view && !_view->parentWidget())
        delete _view;
}

void ZRPosterBase::attach(ZRPostingHost& host, const ZRPluginMetadata& metadata)
{
    // Only the address is kept: the host must outlive this object or be replaced by another
    // attach().
    _host = &host;
    _metadata = metadata;
}

ZRPostingHost& ZRPosterBase::host() const
{
    // One instance serves all plug-ins, which works because it holds no state.
    static ZRDetachedHost detached;
    return _host ? *_host : detached;
}

QWidget* ZRPosterBase::setupView()
{
    // Also true after the view was destroyed along with its window; the next call then builds a
    // fresh one, without the earlier input.
    if (!_view)
        _view = createSetupView();
    return _view;
}

QString ZRPosterBase::declaredSetting(const QString& key) const
{
    const QString stored = host().setting(key).toString().trimmed();
    const ZRDeclaredSetting* declared = _metadata.setting(key);
    if (!declared) {
        host().log("%@reads the setting %@, which its metadata does not declare", logPrefix(), key);
        return stored;
    }
    // The stored value is already trimmed, so one made of spaces alone counts as unset and gives
    // way to the declared default.
    return stored.isEmpty() ? declared->fallback : stored;
}

QString ZRPosterBase::logPrefix() const
{
    // metaObject() is virtual and names the most derived class that has Q_OBJECT; a plug-in
    // lacking the macro would log under its base class's name.
    return QString::fromLatin1(metaObject()->className()) + QStringLiteral(": ");
}

QByteArray ZRPosterBase::prefixed(const char* format) const
{
    // The bytes live only as long as this result. log() takes constData() of the temporary, which
    // lasts until the host's call has returned.
    return logPrefix().toUtf8() + format;
}

#include "QVFormPoster.h"

#include "ZRServiceEndpoint.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QUrl>

#include <curl/curl.h>

#include <memory>

namespace {

size_t discardBody(char*, size_t size, size_t count, void*)
{
    return size * count;
}

struct EasyDeleter
{
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter
{
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct HeadersDeleter
{
    void operator()(curl_slist* headers) const { curl_slist_free_all(headers); }
};

} // namespace

QVFormPostResult QVPostWebForm(const QString& url, const QByteArray& body, int timeoutSeconds)
{
    // What the user wrote (a name, an e-mail address, a description) never crosses the
    // network in clear.
    if (!ZRServiceEndpoint::isSecureOrLoopbackURL(QUrl(url, QUrl::StrictMode)))
        return {0, QStringLiteral("Only https addresses are used: %1").arg(url)};

    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!initialised)
        return {0, QStringLiteral("The HTTP library could not be started.")};

    const std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    const std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    if (!easy || !multi)
        return {0, QStringLiteral("The HTTP library could not be started.")};

    std::unique_ptr<curl_slist, HeadersDeleter> headers(
        curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded"));
    headers.reset(curl_slist_append(headers.release(), "Cache-Control: no-cache"));
    const QByteArray address = url.toUtf8();
    const QByteArray agent = (QCoreApplication::applicationName() + QLatin1Char('/') +
                              QCoreApplication::applicationVersion())
                                 .toUtf8();
    char error[CURL_ERROR_SIZE] = {};

    CURL* request = easy.get();
    curl_easy_setopt(request, CURLOPT_URL, address.constData());
    curl_easy_setopt(request, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(request, CURLOPT_POST, 1L);
    curl_easy_setopt(request, CURLOPT_POSTFIELDS, body.constData());
    curl_easy_setopt(request, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(request, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(request, CURLOPT_USERAGENT, agent.constData());
    curl_easy_setopt(request, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(request, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(request, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(request, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutSeconds) * 1000L);
    curl_easy_setopt(request, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(request, CURLOPT_WRITEFUNCTION, discardBody);
    curl_easy_setopt(request, CURLOPT_ERRORBUFFER, error);

    curl_multi_add_handle(multi.get(), request);
    int running = 1;
    CURLMcode state = CURLM_OK;
    while (state == CURLM_OK) {
        state = curl_multi_perform(multi.get(), &running);
        if (running == 0 || state != CURLM_OK)
            break;
        state = curl_multi_poll(multi.get(), nullptr, 0, 50, nullptr);
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

    CURLcode outcome = CURLE_FAILED_INIT;
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi.get(), &queued)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == request)
            outcome = message->data.result;
    }
    curl_multi_remove_handle(multi.get(), request);

    QVFormPostResult result;
    if (outcome != CURLE_OK) {
        result.error = QString::fromUtf8(error[0] ? error : curl_easy_strerror(outcome));
        return result;
    }
    curl_easy_getinfo(request, CURLINFO_RESPONSE_CODE, &result.statusCode);
    return result;
}

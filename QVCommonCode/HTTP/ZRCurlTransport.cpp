/*
 * Sends one HTTP request through libcurl and blocks until its answer, a failure or the time-out.
 * The exported function at the end sets up an easy handle, then perform drives it through a multi
 * handle, which lets Qt events run between polls. Meanwhile libcurl calls the two receive
 * callbacks, which fill a Transfer on the sender's stack. Only after perform returns is that
 * Transfer turned into a reply or an error.
 */
#include "ZRCurlTransport.h"

#include "LazyModule.h"
#include "ZRURLConnection.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace {

struct Transfer
{
    QByteArray body;
    bool bodyTooLarge = false;
    long statusCode = 0;
    QList<QPair<QByteArray, QByteArray>> headers;
};

size_t receiveBody(char* data, size_t size, size_t count, void* context)
{
    auto* transfer = static_cast<Transfer*>(context);
    const size_t length = size * count;
    // Checked before the append, so the stored body never passes the limit: at 64 MiB, a body of
    // exactly 67108864 bytes still fits and one more byte ends the transfer.
    if (transfer->body.size() + qsizetype(length) > ZRURLConnection::MaximumBodySize) {
        transfer->bodyTooLarge = true;
        return 0; // ends the transfer with a write error
    }
    transfer->body.append(data, qsizetype(length));
    return length;
}

// libcurl calls this once for each header line, status line and closing blank line included; the
// data has no terminating zero, hence the explicit length.
size_t receiveHeader(char* data, size_t size, size_t count, void* context)
{
    auto* transfer = static_cast<Transfer*>(context);
    const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
    if (line.startsWith("HTTP/")) {
        // A new response (after a redirect or an interim answer) starts afresh.
        transfer->headers.clear();
        transfer->body.clear();
    } else if (const qsizetype colon = line.indexOf(':'); colon > 0) {
        transfer->headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return size * count;
}

void initializeCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlEasyDeleter
{
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct CurlMultiDeleter
{
    void operator()(CURLM* handle) const { curl_multi_cleanup(handle); }
};
struct CurlListDeleter
{
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// The caller owns the list. curl_slist_append copies each line, so the temporary byte arrays may
// go.
curl_slist* headerList(const ZRHTTPRequest& request)
{
    curl_slist* list = nullptr;
    for (const auto& [name, value] : request.allHTTPHeaderFields()) {
        // "Name;" sends a header with an empty value; "Name:" would remove it.
        const QByteArray line = value.isEmpty() ? (name + u';').toUtf8()
                                                : (name + QStringLiteral(": ") + value).toUtf8();
        list = curl_slist_append(list, line.constData());
    }
    // No "Expect: 100-continue" round trip before larger bodies.
    return curl_slist_append(list, "Expect:");
}

// Runs the transfer, letting the event loop run between polls when it is ours to run.
CURLcode perform(CURL* easy)
{
    std::unique_ptr<CURLM, CurlMultiDeleter> multi(curl_multi_init());
    if (!multi)
        return CURLE_OUT_OF_MEMORY;
    curl_multi_add_handle(multi.get(), easy);
    QCoreApplication* application = QCoreApplication::instance();
    // Qt events are processed here only on the application's own thread; other threads just wait
    // in the poll.
    const bool runsEvents = application && QThread::currentThread() == application->thread();
    int running = 1;
    while (running) {
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK)
            break;
        if (!running)
            break;
        // Returns early on socket activity; 20 ms bounds how long events wait, while 500 ms will
        // do where none are handled.
        curl_multi_poll(multi.get(), nullptr, 0, runsEvents ? 20 : 500, nullptr);
        if (runsEvents)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    CURLcode result = CURLE_RECV_ERROR;
    int pending = 0;
    while (CURLMsg* message = curl_multi_info_read(multi.get(), &pending)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == easy)
            result = message->data.result;
    }
    // Comes after the messages are read, since removal drops them, and before the multi handle is
    // destroyed on return.
    curl_multi_remove_handle(multi.get(), easy);
    return result;
}

void setMethodAndBody(CURL* easy, const ZRHTTPRequest& request)
{
    const QByteArray method = request.HTTPMethod().toLatin1();
    const QByteArray body = request.HTTPBody();
    // A GET with a body takes the last branch instead: the body is set as for a POST and the
    // method word is put back to GET.
    if (method == "GET" && body.isEmpty()) {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        return;
    }
    if (method == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        return;
    }
    // The size must be set first: COPYPOSTFIELDS then copies that many bytes, so a body with zero
    // bytes in it is not cut short.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
    curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, body.constData());
    if (method != "POST")
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.constData());
}

} // namespace

VELMORA_MODULE_ENTRY ZRHTTPReply velmora_transport_send(const ZRHTTPRequest& request,
                                                        long timeoutMilliseconds)
{
    ZRHTTPReply reply;
    initializeCurl();
    std::unique_ptr<CURL, CurlEasyDeleter> easy(curl_easy_init());
    if (!easy) {
        reply.error = QStringLiteral("could not start an HTTP transfer");
        return reply;
    }
    CURL* e = easy.get();
    Transfer transfer;
    char errorText[CURL_ERROR_SIZE] = {};
    const QByteArray url = request.url().toUtf8();
    const bool secure = request.url().startsWith(QLatin1String("https:"), Qt::CaseInsensitive);
    std::unique_ptr<curl_slist, CurlListDeleter> headers(headerList(request));

    curl_easy_setopt(e, CURLOPT_URL, url.constData());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, request.maximumRedirects() > 0 ? 1L : 0L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, long(request.maximumRedirects()));
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeoutMilliseconds);
    curl_easy_setopt(e, CURLOPT_USERAGENT, "Velmora");
    // libcurl keeps this pointer without copying the list, so headers must live until perform has
    // returned.
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, receiveBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, receiveHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &transfer);
    setMethodAndBody(e, request);

    const CURLcode result = perform(e);
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &transfer.statusCode);
    if (result != CURLE_OK) {
        // libcurl reports only a write error for an oversized body, so the flag is asked first.
        reply.error =
            transfer.bodyTooLarge
                ? QStringLiteral("the answer is too large")
                : QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(result));
        return reply;
    }
    reply.response = ZRHTTPResponse(int(transfer.statusCode), transfer.headers);
    reply.data = transfer.body;
    return reply;
}

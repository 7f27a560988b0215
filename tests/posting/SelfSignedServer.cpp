/*
 * Writes a fresh key and certificate into a temporary folder, then serves one fixed page over TLS
 * from a background thread. The constructor returns once the server runs or the wait ends; the
 * destructor stops it and joins the thread.
 */
#include "SelfSignedServer.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <cstdio>

namespace {
// One count for the whole process, atomic because the server's threads raise it while a test reads
// it.
std::atomic<int> g_requests{0};

bool writeCertificate(const QString& certificatePath, const QString& keyPath)
{
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* certificate = X509_new();
    // Versions count from zero, so 2 means X.509 v3, which extensions require.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    X509_gmtime_adj(X509_getm_notBefore(certificate), -60);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 3600);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
    // Naming the subject as its own issuer makes the certificate self-signed.
    X509_set_issuer_name(certificate, name);
    X509_EXTENSION* names =
        X509V3_EXT_conf_nid(nullptr, nullptr, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1");
    X509_add_ext(certificate, names, -1);
    // The certificate keeps its own copy of the extension.
    X509_EXTENSION_free(names);
    X509_sign(certificate, key, EVP_sha256());

    bool written = false;
    if (FILE* out = std::fopen(certificatePath.toUtf8().constData(), "w")) {
        written = PEM_write_X509(out, certificate) == 1;
        std::fclose(out);
    }
    if (FILE* out = std::fopen(keyPath.toUtf8().constData(), "w")) {
        written =
            written && PEM_write_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
        std::fclose(out);
    }
    X509_free(certificate);
    EVP_PKEY_free(key);
    return written;
}
} // namespace

SelfSignedServer::SelfSignedServer()
{
    const QString certificate = _folder.filePath(QStringLiteral("cert.pem"));
    const QString key = _folder.filePath(QStringLiteral("key.pem"));
    if (!writeCertificate(certificate, key))
        return;
    _server = std::make_unique<httplib::SSLServer>(certificate.toUtf8().constData(),
                                                   key.toUtf8().constData());
    _server->Get(".*", [](const httplib::Request&, httplib::Response& response) {
        ++g_requests;
        response.set_content("secret page", "text/plain");
    });
    // Binding before the thread starts makes the port known here.
    _port = _server->bind_to_any_port("127.0.0.1");
    _thread = std::thread([this] { _server->listen_after_bind(); });
    // Waits in steps of 1 ms, at most 5000 of them.
    for (int wait = 0; _port > 0 && !_server->is_running() && wait < 5000; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

SelfSignedServer::~SelfSignedServer()
{
    if (_server) {
        _server->stop();
        // Stopping first lets the listening call return; otherwise the join would block.
        _thread.join();
    }
}

int SelfSignedServer::requestCount() const
{
    return g_requests;
}

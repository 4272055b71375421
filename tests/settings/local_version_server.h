/*
 * Test helpers for the update check. httpResponse builds a complete HTTP/1.1 reply, and
 * makeTestCertificate produces a TLS identity for 127.0.0.1. LocalVersionServer serves the reply
 * on a port the system picks, and refusedUrl points at a port with no listener.
 * makeTestCertificate returns nullopt and writes the reason to why when it cannot make a
 * certificate, so a TLS test can skip. The server and its sockets work through Qt signals, so an
 * event loop must run for it to answer.
 */
#pragma once
// A web server on the loopback address for the update check: answers every request with one
// canned response (or never answers), over plain HTTP or TLS, and keeps the request heads.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QStandardPaths>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>
#include <optional>

namespace bmtest {

// Content-Length is the body's size, and Connection: close tells the client no further replies
// come. For example, httpResponse(404, "x", "Not Found") starts with "HTTP/1.1 404 Not Found" and
// gives Content-Length: 1.
inline QByteArray httpResponse(int status, const QByteArray& body, const char* reason = "OK") {
    return "HTTP/1.1 " + QByteArray::number(status) + " " + reason +
           "\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

// A self-signed certificate for 127.0.0.1, made with the openssl tool; nullopt without it.
struct TestCertificate {
    QSslCertificate cert;
    QSslKey key;
};
// why must point at a string, since every failure path writes the reason there.
inline std::optional<TestCertificate> makeTestCertificate(QString* why) {
    if (!QSslSocket::supportsSsl()) {
        *why = "this Qt has no TLS backend";
        return std::nullopt;
    }
    const QString openssl = QStandardPaths::findExecutable("openssl");
    if (openssl.isEmpty()) {
        *why = "the openssl tool is not installed, so no certificate can be made";
        return std::nullopt;
    }
    QTemporaryDir dir;
    QProcess p;
    p.start(openssl, {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                      "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
                      dir.filePath("key.pem"), "-out", dir.filePath("cert.pem")});
    // The tool gets 20 seconds; a timeout or a non-zero exit both end with its error output as the
    // reason.
    if (!p.waitForFinished(20000) || p.exitCode() != 0) {
        *why = "openssl could not make a certificate: " + QString::fromLocal8Bit(p.readAllStandardError());
        return std::nullopt;
    }
    QFile k(dir.filePath("key.pem"));
    k.open(QIODevice::ReadOnly);
    // The files are read before the temporary folder is removed on return. An empty certificate
    // list yields a null certificate, which the next check catches.
    TestCertificate c{QSslCertificate::fromPath(dir.filePath("cert.pem")).value(0), QSslKey(k.readAll(), QSsl::Ec)};
    if (c.cert.isNull() || c.key.isNull()) {
        *why = "the made certificate could not be loaded";
        return std::nullopt;
    }
    return c;
}

class LocalVersionServer {
public:
    // response empty: the server takes the request and never answers.
    explicit LocalVersionServer(QByteArray response, const TestCertificate* tls = nullptr)
        : response_(std::move(response)), tls_(tls != nullptr) {
        // QSslServer is a QTcpServer, so one pointer and one accept path serve both kinds of
        // server. The server presents the certificate and asks the client for none.
        if (tls) {
            auto* s = new QSslServer;
            QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
            conf.setLocalCertificate(tls->cert);
            conf.setPrivateKey(tls->key);
            conf.setPeerVerifyMode(QSslSocket::VerifyNone);
            s->setSslConfiguration(conf);
            server_.reset(s);
        } else {
            server_ = std::make_unique<QTcpServer>();
        }
        QObject::connect(server_.get(), &QTcpServer::pendingConnectionAvailable, [this] { accept(); });
        // Port 0 lets the system choose a free port, which url() reads back.
        server_->listen(QHostAddress::LocalHost, 0);
    }
    ~LocalVersionServer() {
        // Sockets are cut off without flushing before the server closes, then deleted, since this
        // object keeps them.
        for (QTcpSocket* s : sockets_) s->abort();
        server_->close();
        qDeleteAll(sockets_);
    }
    LocalVersionServer(const LocalVersionServer&) = delete;
    LocalVersionServer& operator=(const LocalVersionServer&) = delete;

    QUrl url() const {
        return QUrl(QStringLiteral("%1://127.0.0.1:%2/brindlemark/version.txt")
                        .arg(tls_ ? "https" : "http")
                        .arg(server_->serverPort()));
    }
    bool listening() const { return server_->isListening(); }
    QStringList requests;  // request heads as received

private:
    void accept() {
        // Takes every waiting connection, and each socket gets its own buffer for the request
        // head.
        while (QTcpSocket* s = server_->nextPendingConnection()) {
            sockets_.push_back(s);
            auto* head = new QByteArray;
            // The buffer lives as long as its socket and is freed when the socket is destroyed.
            QObject::connect(s, &QObject::destroyed, [head] { delete head; });
            QObject::connect(s, &QTcpSocket::readyRead, [this, s, head] {
                *head += s->readAll();
                // Bytes gather until a blank line ends the head. The head is then recorded and the
                // buffer cleared, so later bytes start a new head.
                if (!head->contains("\r\n\r\n") || head->isEmpty()) return;
                requests << QString::fromLatin1(*head);
                head->clear();
                if (response_.isEmpty()) return;  // never answers
                s->write(response_);
                // disconnectFromHost closes only after the written reply has gone out, which
                // matches Connection: close.
                s->disconnectFromHost();
            });
        }
    }

    QByteArray response_;
    bool tls_;
    std::unique_ptr<QTcpServer> server_;
    std::vector<QTcpSocket*> sockets_;
};

// A loopback port nobody listens on.
inline QUrl refusedUrl() {
    // The port was free when bound, and no one listens on it after close, so a connection to it is
    // refused.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QUrl(QStringLiteral("http://127.0.0.1:%1/brindlemark/version.txt").arg(port));
}

}  // namespace bmtest

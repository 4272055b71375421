#pragma once
// Whether a newer version of the journal has been published: a small text file on the maker's web
// server holds the latest version number.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace bm {

// True when `remote` is a newer major.minor.release.build than `current`. Parts are compared as
// numbers, missing parts count as 0, parts after the fourth are ignored; a part that is not a
// whole number, met before a difference, answers false.
bool IsNewerVersion(const QString& current, const QString& remote);

// The version text of a response body: its first 1024 bytes as 8-bit text, without leading and
// trailing blanks, line ends and other control characters.
QString versionFromBody(const QByteArray& body);

// The main window's update line for a remote version; empty when there is nothing to show.
QString updateLabelText(const QString& current, const QString& remote);
// The answer of "Check for updates".
QString manualCheckMessage(const QString& current, const QString& remote);

// The version file on the maker's server (the host is a build setting).
QUrl versionFileUrl();
// Points every later request elsewhere (tests and tools keep off the network); empty: the maker's.
void setVersionFileUrlOverride(const QUrl& url);

struct VersionRequest {
    QUrl url = versionFileUrl();
    int timeoutMs = 5000;                    // the whole request, connecting included
    QList<QSslCertificate> trustedExtra;     // certificates trusted beside the system's
};

// One GET of the version file, user agent "Brindlemark", never from a cache, TLS verified. Emits
// finished once with the version text, or the empty text when the fetch failed (no network,
// refused, TLS or certificate failure, time limit, empty body). Whatever body arrives counts,
// whatever its HTTP status.
class RemoteVersionFetch : public QObject {
    Q_OBJECT
public:
    explicit RemoteVersionFetch(QObject* parent = nullptr);
    ~RemoteVersionFetch() override;
    void start(const VersionRequest& request = {});
    bool running() const { return !reply_.isNull(); }

Q_SIGNALS:
    void finished(const QString& version);

private:
    void readSome();
    void done(bool timedOut);

    QNetworkAccessManager* nam_;
    QPointer<QNetworkReply> reply_;
    QTimer* deadline_;
    QByteArray body_;
};

// The same fetch, waiting for its end (bounded by the request's time limit).
QString GetRemoteVersion(const VersionRequest& request = {});

}  // namespace bm

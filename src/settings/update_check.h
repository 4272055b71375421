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
#include <optional>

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

// A remote version as the trader is shown it: its first four parts as the comparison reads them
// (missing parts 0), ending before the first part that is not a number. Whatever else the body
// holds is never shown.
QString shownVersion(const QString& remote);

// The main window's update line for a remote version; empty when there is nothing to show.
QString updateLabelText(const QString& current, const QString& remote);
// The answer of "Check for updates".
QString manualCheckMessage(const QString& current, const QString& remote);
// The answer of "Check for updates" in a build that names no update host.
QString noUpdateAddressMessage();

// The version file on a host; empty (no request at all) when the host is empty.
QUrl versionFileUrlForHost(const QString& host);
// The version file on the build's update host, or the override; empty when there is none.
QUrl versionFileUrl();
// Points every later request elsewhere (tests and tools keep off the network); an empty URL makes
// no request at all; nullopt: the build's own host again. Returns the override it replaces.
std::optional<QUrl> setVersionFileUrlOverride(const std::optional<QUrl>& url);

struct VersionRequest {
    QUrl url = versionFileUrl();
    int timeoutMs = 5000;                    // the whole request, connecting included
    QList<QSslCertificate> trustedExtra;     // certificates trusted beside the system's
};

// One GET of the version file, user agent "Brindlemark", never from a cache, TLS verified. Emits
// finished once with the version text, or the empty text when the fetch failed (no network,
// refused, TLS or certificate failure, time limit, empty body). Whatever body arrives counts,
// whatever its HTTP status. An empty URL sends nothing and reports the empty text at once.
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

#pragma once
// Test doubles for the program's process-wide seams. Each puts back the value it replaced when it
// goes out of scope, so a failing assertion cannot leave its override to the next test.
#include <QDate>
#include <QString>
#include <QUrl>
#include <optional>
#include <utility>

#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/shell.h"
#include "settings/build_addresses.h"
#include "settings/update_check.h"

namespace bmtest {

class ScopedToday {
public:
    explicit ScopedToday(const QDate& d) : previous_(bm::setTodayOverride(d)) {}
    ~ScopedToday() { bm::setTodayOverride(previous_); }
    ScopedToday(const ScopedToday&) = delete;
    ScopedToday& operator=(const ScopedToday&) = delete;

private:
    QDate previous_;
};

class ScopedShellOpener {
public:
    explicit ScopedShellOpener(bm::ShellOpener opener) : previous_(bm::setShellOpener(opener)) {}
    ~ScopedShellOpener() { bm::setShellOpener(previous_); }
    ScopedShellOpener(const ScopedShellOpener&) = delete;
    ScopedShellOpener& operator=(const ScopedShellOpener&) = delete;

private:
    bm::ShellOpener previous_;
};

class ScopedDocumentsFolder {
public:
    explicit ScopedDocumentsFolder(const QString& dir) : previous_(bm::setDocumentsFolderOverride(dir)) {}
    ~ScopedDocumentsFolder() { bm::setDocumentsFolderOverride(previous_); }
    ScopedDocumentsFolder(const ScopedDocumentsFolder&) = delete;
    ScopedDocumentsFolder& operator=(const ScopedDocumentsFolder&) = delete;

private:
    QString previous_;
};

// Addresses as a build configured with them would have; the version file is then asked of the
// update host (the test program's own loopback address is set aside meanwhile).
class ScopedBuildAddresses {
public:
    explicit ScopedBuildAddresses(bm::BuildAddresses a)
        : addresses_(std::move(a)),
          previous_(bm::setBuildAddressesOverride(&addresses_)),
          previousUrl_(bm::setVersionFileUrlOverride(std::nullopt)) {}
    ~ScopedBuildAddresses() {
        bm::setVersionFileUrlOverride(previousUrl_);
        bm::setBuildAddressesOverride(previous_);
    }
    ScopedBuildAddresses(const ScopedBuildAddresses&) = delete;
    ScopedBuildAddresses& operator=(const ScopedBuildAddresses&) = delete;

private:
    bm::BuildAddresses addresses_;
    const bm::BuildAddresses* previous_;
    std::optional<QUrl> previousUrl_;
};

}  // namespace bmtest

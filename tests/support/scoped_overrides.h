#pragma once
// Test doubles for the program's process-wide seams. Each puts back the value it replaced when it
// goes out of scope, so a failing assertion cannot leave its override to the next test.
#include <QDate>
#include <QString>

#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/shell.h"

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

}  // namespace bmtest

#pragma once
// The page "History" of the import window: every import run, newest first, and the one-step undo
// of the chosen run.
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>

#include "store/import_history.h"

namespace bm {
class Database;
class JournalHost;
}  // namespace bm

class TImportHistoryPage : public QWidget {
    Q_OBJECT
public:
    TImportHistoryPage(bm::Database& db, bm::JournalHost& host, QWidget* parent = nullptr);

    // Reads the runs again, keeping the chosen one chosen.
    void Reload();
    // "Undo this import": a question naming the run and its trades, then the run's trades go.
    void btnUndoImportClick();
    // The run of the current row; nullopt when none is chosen.
    std::optional<bm::ImportRunRecord> currentRun() const;
    // While an import runs the undo waits.
    void setLocked(bool locked);

    QTableWidget* gridHistory = nullptr;
    QPushButton* btnUndoImport = nullptr;

private:
    void updateButton();

    bm::Database& db_;
    bm::JournalHost& host_;
    QList<bm::ImportRunRecord> runs_;  // as the grid shows them, newest first
    bool locked_ = false;
};

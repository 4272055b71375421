#pragma once
#include <QString>
#include <QStringList>

namespace bm {

// The statements that create the six journal tables of a new journal.
QStringList journalSchema();
// The tables as journals made before the account columns existed had them.
QStringList legacyJournalSchema();

}  // namespace bm

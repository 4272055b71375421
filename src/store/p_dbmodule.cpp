/*
 * Builds the data module, where one connection serves eight data sets, each bound to the table and
 * key it writes back to. Days is the master: trades and charts follow the current day through
 * their IdNoDays parameter. The connection's path is set by a callback just before it opens, and
 * accounts fill in their active flag before each post. closeAll shuts every data set and then the
 * connection, and it also runs on destruction.
 */
#include "store/p_dbmodule.h"

#include "platform/paths.h"

using bm::DataSet;

TdbModule::TdbModule(QObject* parent)
    : QObject(parent),
      qryDays(conBrindlemark, QStringLiteral("qryDays"), this),
      qryTrades(conBrindlemark, QStringLiteral("qryTrades"), this),
      qryCharts(conBrindlemark, QStringLiteral("qryCharts"), this),
      qryMarket(conBrindlemark, QStringLiteral("qryMarket"), this),
      qrySetups(conBrindlemark, QStringLiteral("qrySetups"), this),
      qryAccounts(conBrindlemark, QStringLiteral("qryAccounts"), this),
      qryTemp(conBrindlemark, QStringLiteral("qryTemp"), this),
      qryChartImage(conBrindlemark, QStringLiteral("qryChartImage"), this) {
    conBrindlemark.setBeforeConnect([this](bm::Database& db) { conBrindlemarkBeforeConnect(db); });

    // Both orders break ties on account and then on tags, so days with the same date keep a fixed
    // order; the view starts newest first.
    const std::vector<DataSet::SortKey> asc = {{"Date", false}, {"IdNoAccount", false}, {"Tags", false}};
    const std::vector<DataSet::SortKey> desc = {{"Date", true}, {"IdNoAccount", true}, {"Tags", true}};
    qryDays.setUpdateTable(QStringLiteral("days"), QStringLiteral("IdNoDays"));
    qryDays.addIndex(QStringLiteral("DateAsc"), asc);
    qryDays.addIndex(QStringLiteral("DateDesc"), desc);
    qryDays.setIndexName(QStringLiteral("DateDesc"));

    qryTrades.setUpdateTable(QStringLiteral("trades"), QStringLiteral("IdNoTrade"));
    qryTrades.setSql(QStringLiteral("SELECT * FROM Trades WHERE IdNoDays = :IdNoDays"));
    qryTrades.addIndex(QStringLiteral("IdNoDays"), {{"IdNoDays", false}});
    qryTrades.setIndexName(QStringLiteral("IdNoDays"));
    // Links trades to qryDays on IdNoDays, the same name as the statement's parameter, so moving
    // to another day brings that day's trades.
    qryTrades.setMaster(&qryDays, QStringLiteral("IdNoDays"));

    qryCharts.setUpdateTable(QStringLiteral("DayCharts"), QStringLiteral("IdNoDayChart"));
    // The list leaves out the DayChart image column, so listing a day's charts reads no images;
    // qryChartImage writes the same table by the same key.
    qryCharts.setSql(QStringLiteral("SELECT IdNoDays, IdNoDayChart, Description FROM DayCharts WHERE IdNoDays = :IdNoDays"));
    qryCharts.addIndex(QStringLiteral("IdNoDays"), {{"IdNoDays", false}});
    qryCharts.setIndexName(QStringLiteral("IdNoDays"));
    qryCharts.setMaster(&qryDays, QStringLiteral("IdNoDays"));

    qryMarket.setUpdateTable(QStringLiteral("markets"), QStringLiteral("IdNoMarket"));
    qryMarket.setSql(QStringLiteral("SELECT * FROM Markets"));
    qryMarket.addIndex(QStringLiteral("MarketName"), {{"MarketName", true}});
    qryMarket.setIndexName(QStringLiteral("MarketName"));

    // Setups has no key column, so only the table is named.
    qrySetups.setUpdateTable(QStringLiteral("Setups"));
    qrySetups.setSql(QStringLiteral("SELECT * FROM Setups Order By SetupName"));

    qryAccounts.setUpdateTable(QStringLiteral("Accounts"), QStringLiteral("IdNoAccount"));
    qryAccounts.setSql(QStringLiteral("SELECT * FROM Accounts"));
    qryAccounts.addIndex(QStringLiteral("Account"), {{"Description", false}, {"IdNoAccount", false}});
    qryAccounts.setIndexName(QStringLiteral("Account"));
    qryAccounts.onBeforePost(this, [this] { qryAccountsBeforePost(); });

    qryChartImage.setUpdateTable(QStringLiteral("DayCharts"), QStringLiteral("IdNoDayChart"));
}

TdbModule::~TdbModule() { closeAll(); }

QString TdbModule::databasePath() {
    return bm::documentsFolder() + QStringLiteral("/Brindlemark/SQBrindlemark.db");
}

void TdbModule::conBrindlemarkBeforeConnect(bm::Database& db) { db.setPath(databasePath()); }

void TdbModule::qryAccountsBeforePost() {
    // Also runs when a move leaves an untouched new row: that row must stay unwritten.
    if (!qryAccounts.modified()) return;
    // An accounts table that has not yet been given isActive is posted as it stands.
    if (qryAccounts.fieldIndex(QStringLiteral("isActive")) < 0) return;
    // An empty flag counts as unset, so a new account is posted with 1.
    if (qryAccounts.asString(QStringLiteral("isActive")).isEmpty())
        qryAccounts.setValue(QStringLiteral("isActive"), 1);
}

void TdbModule::reopenDetails() {
    // Both are detail sets of the current day, and closing and then opening runs their statements
    // again for that day.
    for (DataSet* d : {&qryCharts, &qryTrades}) {
        d->close();
        d->open();
    }
    reopenMarkets();
}

void TdbModule::reopenMarkets() {
    qryMarket.close();
    qryMarket.open();
}

void TdbModule::closeAll() {
    // The details close before their master qryDays, and every set closes before the connection
    // they all use.
    for (DataSet* d : {&qryTrades, &qryCharts, &qryDays, &qryMarket, &qrySetups, &qryAccounts, &qryTemp,
                       &qryChartImage})
        d->close();
    conBrindlemark.close();
}

/*
 * Gives party tests a trading company, a started party state with a fixed clock, and helpers that
 * save a party and read accounts back by SQL. Toasts raised through the report gather in one list
 * over the whole test, so they include those of earlier saves.
 */
#pragma once

#include "support/trading_company.h"

#include "data/company_file/sql.h"
#include "presentation/masters/parties_screen.h"

#include <QStringList>

// A trading company with the party master's state started over it; the toasts it asks for are collected.
class PartyMasterTest : public TradingCompanyTest {
protected:
    void SetUp() override
    {
        // The company comes first, and the report and clock are in place before start(), so
        // anything start() reports or dates already uses them.
        TradingCompanyTest::SetUp();
        state = std::make_unique<PartiesScreenState>();
        state->setUserReport(&report);
        state->setClock([] { return QDateTime(QDate(2026, 5, 4), QTime(10, 30, 15, 250)); });
        state->start();
    }
    void TearDown() override
    {
        // The state goes before the company it works on, and before the report it points to.
        state.reset();
        TradingCompanyTest::TearDown();
    }

    // Fills the form of a new party and saves it.
    bool saveNew(const QString& type, const QString& name, const QString& opening = QString(),
                 const QList<QVariantMap>& bills = {})
    {
        // Clears what an earlier save or edit left, so calls can follow one another.
        state->_clearFormFields();
        state->setPartyType(type);
        state->nameField = name;
        state->setOpeningBalanceText(opening);
        state->setBillAllocations(bills);
        return state->_commitNewPartyToDatabaseLedger();
    }
    static QVariantMap bill(const QString& no, const QString& date, double amount)
    {
        return {{"bill_no", no}, {"bill_date", date}, {"amount", amount}};
    }
    // An unknown code gives an empty map, so balance() then reads 0, the same as a settled
    // account.
    QVariantMap account(int code) { return sql::row(db(), "SELECT * FROM chart_of_accounts WHERE code = ?", {code}).value_or(QVariantMap()); }
    double balance(int code) { return account(code).value("current_balance").toDouble(); }
    int partyCount() { return sql::scalar(db(), "SELECT COUNT(*) FROM chart_of_accounts WHERE account_type IN ('CUSTOMER','SUPPLIER')").toInt(); }

    std::unique_ptr<PartiesScreenState> state;
    QStringList toasts;
    FunctionReport report{[this](ToastType, const QString& message) { toasts << message; }};
};

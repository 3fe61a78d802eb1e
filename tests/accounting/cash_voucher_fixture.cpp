/*
 * Adds one customer and one supplier to the trading company and supplies the open bills and
 * ready-made vouchers that the cash voucher tests start from.
 */
#include "cash_voucher_fixture.h"

#include "data/company_file/sql.h"

void CashVoucherTest::SetUp()
{
    TradingCompanyTest::SetUp();
    addCustomer(kCustomer, "RAVI STORES");
    sql::insert(db(), "chart_of_accounts",
                {{"code", kSupplier}, {"name", "METRO SUPPLY"}, {"parent_header", "LIABILITIES"}, {"account_type", "SUPPLIER"},
                 {"current_balance", 0.0}});
}

void CashVoucherTest::addBill(int party, const QString& billNo, const QString& date, double amount, int sign)
{
    // Only this ledger row is written: no header, no lines and no change to the party's running
    // balance. The bill number doubles as the voucher number.
    sql::insert(db(), "party_outstanding_ledger",
                {{"voucher_number", billNo}, {"party_code", party}, {"bill_no", billNo}, {"bill_date", date},
                 {"amount", amount}, {"account_sign", sign}});
}

double CashVoucherTest::balance(int code)
{
    return sql::scalar(db(), "SELECT current_balance FROM chart_of_accounts WHERE code = ?", {code}).toDouble();
}

CashVouchers::CashVoucher CashVoucherTest::voucher(CashVouchers::Kind kind, double amount,
                                                   QList<CashVouchers::Settlement> settlements)
{
    CashVouchers::CashVoucher v;
    v.kind = kind;
    v.accountCode = kBank;
    v.partyCode = kind == CashVouchers::Kind::Receipt ? kCustomer : kSupplier;
    v.amount = amount;
    v.voucherDate = "2026-05-03";
    // The spaces around this text, the instrument number and the bank are deliberate, so that a
    // test can check that they are stored trimmed.
    v.narration = "  May settlement  ";
    v.instrumentType = "CHEQUE";
    v.instrumentNo = " 77 ";
    v.instrumentDate = "2026-05-02";
    v.instrumentBank = " HDFC ";
    v.settlements = std::move(settlements);
    return v;
}

#pragma once

#include "support/books_checker.h"
#include "support/trading_company.h"

#include "data/postings/cash_vouchers.h"

// A trading company (cash 1001 with 5,000, bank 1002 with 20,000) with customer 100001 "RAVI STORES" and supplier
// 200001 "METRO SUPPLY", and helpers that write open bills and build vouchers.
class CashVoucherTest : public TradingCompanyTest {
protected:
    static constexpr int kCash = 1001;
    static constexpr int kBank = 1002;
    static constexpr int kCustomer = 100001;
    static constexpr int kSupplier = 200001;

    void SetUp() override;
    // A bill row of the party ledger (amount positive, sign +1 the party owes, -1 the company owes).
    void addBill(int party, const QString& billNo, const QString& date, double amount, int sign);
    double balance(int code);
    // A voucher of the kind for the amount through the bank (cheque 77 of 2026-05-02), with these settlements.
    CashVouchers::CashVoucher voucher(CashVouchers::Kind kind, double amount, QList<CashVouchers::Settlement> settlements);
};

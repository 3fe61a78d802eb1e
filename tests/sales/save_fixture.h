#pragma once

#include "support/books_checker.h"
#include "support/trading_company.h"

#include "presentation/sales/sales_invoice_save_workflow.h"

#include <QStringList>

// The screen side of a save, recorded: what the workflow showed and set, with the answer to the credit
// dialog chosen by the test.
class RecordingSaleHost : public SaleSaveHost {
public:
    SaleDraft current;
    bool shown = true;
    bool saved = false;
    bool loading = false;
    bool authorise = false;
    int loadingTurnedOn = 0;
    QStringList shortages;
    QList<CreditLimitCheckResult> creditDialogs;
    QList<PostedSale> completedDialogs;
    QStringList errors;

    SaleDraft draft() const override { return current; }
    bool isShown() const override { return shown; }
    bool isSavedInvoice() const override { return saved; }
    void setLoading(bool on) override
    {
        loading = on;
        loadingTurnedOn += on ? 1 : 0;
    }
    void showInsufficientStock(const QString& message) override { shortages << message; }
    bool authoriseCreditLimit(const CreditLimitCheckResult& check) override
    {
        creditDialogs << check;
        return authorise;
    }
    void enterSavedState(const PostedSale& sale) override
    {
        saved = true;
        current.voucherNumber = sale.invoice.voucherNumber;
    }
    void showCompletedSale(const PostedSale& sale) override { completedDialogs << sale; }
    void showError(const QString& message) override { errors << message; }
};

// A trading company with two customers and three products, and a desk whose draft the tests fill.
class InvoiceSaveTest : public TradingCompanyTest {
protected:
    void SetUp() override;

    // A cart line as the desk adds it.
    static QVariantMap line(qint64 productId, const QString& name, double qty, double price, double taxPercent = 18);
    // Puts the cart into the desk with the party, mode and document discount; the figures as the desk works them out.
    void fill(const QList<QVariantMap>& cart, std::optional<int> party = 1001, const QString& mode = QStringLiteral("CASH"),
              const QString& discountType = QStringLiteral("NONE"), double discountValue = 0);
    SalesInvoiceSaveWorkflow::Outcome save() { return workflow._verifyAndExecuteSaleTransactionSecurityLoop(); }
    int invoiceCount();
    double stock(qint64 productId);

    RecordingSaleHost host;
    SalesInvoiceSaveWorkflow workflow{host};
    qint64 gear = 0, belt = 0, oil = 0;
};

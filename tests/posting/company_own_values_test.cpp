// What a posting stores about the company is the company's own, read from its profile: an opening-stock record under
// the company's tax regime, an account head created later in the company's state; never a column's default or a
// regime nobody chose.
#include "support/trading_company.h"

#include "data/company_file/sql.h"
#include "data/postings/account_heads.h"
#include "services/product_master_service.h"

namespace {

class CompanyOwnValues : public TradingCompanyTest {};

TEST_F(CompanyOwnValues, OpeningStockAndANewHeadCarryTheCompanysRegimeAndState)
{
    const struct {
        const char* regime;
        QVariant state; // as the profile stores it
    } companies[] = {
        {"INDIAN_GST", QStringLiteral("KERALA")},
        {"UAE_VAT", QStringLiteral("DUBAI")},
        {"OMAN_VAT", QVariant()},
    };
    int n = 0;
    for (const auto& company : companies) {
        SCOPED_TRACE(company.regime);
        sql::exec(db(), "UPDATE company_profile SET tax_regime = ?, state_region = ?", {company.regime, company.state});
        ++n;

        ProductDraft draft;
        draft.name = QStringLiteral("OPENING %1").arg(n);
        draft.itemCode = QStringLiteral("OP-%1").arg(n);
        draft.stock = 4;
        draft.cost = 2.5;
        ProductMasterService::createProduct(db(), draft, QDate(2026, 5, 2), 1778000000000 + n);
        EXPECT_EQ(sql::scalar(db(), "SELECT tax_regime FROM inventory_vouchers WHERE id = (SELECT MAX(id) FROM inventory_vouchers)")
                      .toString(),
                  company.regime);

        AccountHeads::NewHead head;
        head.name = QStringLiteral("Shop Rent %1").arg(n);
        head.parentHeader = QStringLiteral("EXPENSES");
        head.accountType = AccountHeads::defaultAccountType(head.parentHeader);
        const int code = AccountHeads::createHead(head);
        const QVariant stored = sql::scalar(db(), "SELECT state_region FROM chart_of_accounts WHERE code = ?", {code});
        EXPECT_EQ(stored.isNull(), company.state.isNull());
        EXPECT_EQ(stored.toString(), company.state.toString());
    }
}

} // namespace

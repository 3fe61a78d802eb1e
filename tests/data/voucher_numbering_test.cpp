/*
 * Checks voucher numbering against a company database, from the year label through preview and
 * take to the configuration row that holds prefix, counter and padding. A preview goes through the
 * singleton helper and leaves the counter alone; a take is a static call that advances the counter
 * inside a Transaction the caller opens and must commit. Both need a saved company profile,
 * because its financial year supplies the middle part of the number. The later tests read the
 * configuration row as a model, write an edited copy back through its map and feed the model badly
 * typed values.
 */
#include "support/app_fixture.h"

#include "core/app_exception.h"
#include "data/company_file/database_helper.h"
#include "data/company_file/sql.h"
#include "data/company_file/transaction.h"
#include "model/voucher_configuration_model.h"

namespace {

DatabaseHelper& helper() { return DatabaseHelper::instance(); }

// Turns a thrown AppException into its message so that a test can compare the exact wording. An
// action that wrongly succeeds yields "<no failure>", which shows up as a readable mismatch; other
// exception types pass straight through.
QString failureOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const AppException& e) {
        return e.message();
    }
    return QStringLiteral("<no failure>");
}

} // namespace

TEST(VoucherYearLabel, CalendarYearInFullOtherwiseTwoDigitStartAndEnd)
{
    // A year from 1 January to 31 December is written in full. Ending one day early, on 30
    // December, already gives the short form "26-26", and the century turn gives "99-00" because
    // each year keeps just its last two digits.
    const struct { const char* start; const char* end; const char* label; } cases[] = {
        {"2026-01-01", "2026-12-31", "2026"},
        {"2026-04-01", "2027-03-31", "26-27"},
        {"2026-01-01", "2026-12-30", "26-26"},
        {"2025-07-01", "2026-06-30", "25-26"},
        {"2099-04-01", "2100-03-31", "99-00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DatabaseHelper::voucherYearLabel(QDate::fromString(c.start, Qt::ISODate), QDate::fromString(c.end, Qt::ISODate)),
                  c.label) << c.start;
}

using VoucherNumbering = CompanyTest;

TEST_F(VoucherNumbering, PreviewAndTakeAgreeAndTakeAdvancesTheCounter)
{
    // The expected number is prefix, year label and last counter plus one, zero-filled to the
    // padding. Padding is a minimum width, not a limit: 99 with padding 2 becomes 100, 12344 with
    // padding 4 becomes 12345, and padding 0 leaves 42 bare.
    const struct { const char* type; const char* prefix; int lastCounter; int padding; const char* fyStart; const char* fyEnd; const char* number; } cases[] = {
        {"SALES_INVOICE", "INV", 0, 4, "2026-04-01", "2027-03-31", "INV/26-27/0001"},
        {"JOURNAL_ENTRY", "JV", 6, 4, "2026-01-01", "2026-12-31", "JV/2026/0007"},
        {"SALES_INVOICE", "INV", 12344, 4, "2026-04-01", "2027-03-31", "INV/26-27/12345"},
        {"EXPENSES", "EXP", 41, 0, "2026-04-01", "2027-03-31", "EXP/26-27/42"},
        {"PURCHASE_BILL", "PUR", 99, 2, "2026-01-01", "2026-12-30", "PUR/26-26/100"},
        {"QUOTATION", "QUO", 4, 6, "2026-01-01", "2026-12-31", "QUO/2026/000005"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        saveProfile(c.fyStart, c.fyEnd);
        sql::exec(db(), "UPDATE voucher_sequences SET prefix = ?, last_counter = ?, padding_length = ? WHERE voucher_type = ?",
                  {c.prefix, c.lastCounter, c.padding, c.type});
        EXPECT_EQ(helper().getNextVoucherNumberPlaceholder(c.type), c.number);
        EXPECT_EQ(helper().getNextVoucherNumberPlaceholder(c.type), c.number) << "the preview reserves nothing";
        {
            // The inner block ends the transaction before the counter is read back below, so the
            // value checked is the committed one.
            Transaction txn(db());
            EXPECT_EQ(DatabaseHelper::getAndIncrementNextVoucherSerialNumber(txn, c.type), c.number);
            txn.commit();
        }
        EXPECT_EQ(sql::scalar(db(), "SELECT last_counter FROM voucher_sequences WHERE voucher_type = ?", {c.type}).toInt(),
                  c.lastCounter + 1);
        EXPECT_NE(helper().getNextVoucherNumberPlaceholder(c.type), c.number);
    }
}

TEST_F(VoucherNumbering, NewCompanyNumbersFromOneAndEachTakeIsTheNextNumber)
{
    saveProfile();
    // All three takes share one open transaction, so the second must see the first one's
    // uncommitted increment. SALES_INVOICE still starts at 0001 because each voucher type has its
    // own counter row.
    Transaction txn(db());
    EXPECT_EQ(DatabaseHelper::getAndIncrementNextVoucherSerialNumber(txn, "CASH_RECEIPT"), "REC/26-27/0001");
    EXPECT_EQ(DatabaseHelper::getAndIncrementNextVoucherSerialNumber(txn, "CASH_RECEIPT"), "REC/26-27/0002");
    EXPECT_EQ(DatabaseHelper::getAndIncrementNextVoucherSerialNumber(txn, "SALES_INVOICE"), "INV/26-27/0001");
    txn.commit();
    EXPECT_EQ(helper().getNextVoucherNumberPlaceholder("CASH_RECEIPT"), "REC/26-27/0003");
}

TEST_F(VoucherNumbering, RolledBackPostingLeavesTheCounterWhereItWas)
{
    saveProfile();
    try {
        // The throw leaves this block before a commit, so unwinding destroys txn and undoes the
        // increment. The number 0001 is therefore offered again instead of leaving a gap.
        Transaction txn(db());
        EXPECT_EQ(DatabaseHelper::getAndIncrementNextVoucherSerialNumber(txn, "SALES_INVOICE"), "INV/26-27/0001");
        throw AppException("posting failed after taking its number");
    } catch (const AppException&) {
    }
    EXPECT_EQ(sql::scalar(db(), "SELECT last_counter FROM voucher_sequences WHERE voucher_type = 'SALES_INVOICE'").toInt(), 0);
    EXPECT_EQ(helper().getNextVoucherNumberPlaceholder("SALES_INVOICE"), "INV/26-27/0001");
}

TEST_F(VoucherNumbering, MissingSequenceProfileOrFinancialYearFails)
{
    auto take = [&](const char* type) {
        Transaction txn(db());
        DatabaseHelper::getAndIncrementNextVoucherSerialNumber(txn, type);
    };
    // Both calls must run before saveProfile(), while the company still has no profile.
    EXPECT_EQ(failureOf([&] { helper().getNextVoucherNumberPlaceholder("SALES_INVOICE"); }), "Company profile not found.");
    EXPECT_EQ(failureOf([&] { take("SALES_INVOICE"); }), "Company profile not found.");
    saveProfile();
    EXPECT_EQ(failureOf([&] { helper().getNextVoucherNumberPlaceholder("NO_SUCH_TYPE"); }), "Voucher sequence not configured for NO_SUCH_TYPE");
    EXPECT_EQ(failureOf([&] { take("NO_SUCH_TYPE"); }), "Voucher sequence not configured for NO_SUCH_TYPE");
    // A null end date and one that cannot be parsed must both stop numbering, since no year label
    // can be formed from them.
    sql::exec(db(), "UPDATE company_profile SET fy_end_date = NULL");
    EXPECT_THROW(helper().getNextVoucherNumberPlaceholder("SALES_INVOICE"), AppException);
    sql::exec(db(), "UPDATE company_profile SET fy_end_date = 'next March'");
    EXPECT_THROW(take("SALES_INVOICE"), AppException);
    EXPECT_EQ(sql::scalar(db(), "SELECT last_counter FROM voucher_sequences WHERE voucher_type = 'SALES_INVOICE'").toInt(), 0);
}

using VoucherConfiguration = CompanyTest;

TEST_F(VoucherConfiguration, ReadsTheRowAndWritesAnEditBack)
{
    // An unknown type gives an empty result here, whereas the numbering calls throw for it.
    EXPECT_FALSE(helper().getVoucherConfiguration("NO_SUCH_TYPE"));
    const auto config = helper().getVoucherConfiguration("SALES_INVOICE");
    ASSERT_TRUE(config);
    const QVariantMap map = config->toMap();
    EXPECT_EQ(map.size(), 14);
    EXPECT_EQ(map.value("print_header"), 1);
    EXPECT_EQ(map.value("print_logo"), 0);
    EXPECT_EQ(map.value("configurable"), 1);
    EXPECT_TRUE(map.value("print_title").isNull());
    EXPECT_EQ(map.value("prefix").toString(), "INV");
    EXPECT_TRUE(config->footerNote->startsWith("    1. Goods once sold"));

    // Naming footerNote with nullopt clears the note, which differs from leaving a field out:
    // voucherType and configurable are not named and keep their values.
    const VoucherConfigurationModel edited = config->copyWith(
        {.footerNote = std::nullopt, .lastCounter = 7, .paddingLength = 5, .prefix = "SI", .printHeader = false,
         .printLogo = true, .printTitle = QStringLiteral("TAX INVOICE")});
    EXPECT_EQ(edited.voucherType, "SALES_INVOICE");
    EXPECT_TRUE(edited.configurable);
    EXPECT_FALSE(edited.footerNote);
    EXPECT_FALSE(edited.partyLabel);

    // The UPDATE is built from the map's own keys, so each key must be a column of
    // voucher_sequences. Keys and values are gathered in the same pass to keep placeholders and
    // binds aligned, and the voucher type for the WHERE clause comes last.
    const QVariantMap row = edited.toMap();
    QStringList assignments;
    QVariantList binds;
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        assignments << it.key() + " = ?";
        binds << it.value();
    }
    binds << edited.voucherType;
    sql::exec(db(), "UPDATE voucher_sequences SET " + assignments.join(", ") + " WHERE voucher_type = ?", binds);
    saveProfile();
    EXPECT_EQ(helper().getNextVoucherNumberPlaceholder("SALES_INVOICE"), "SI/26-27/00008");
    const auto reread = helper().getVoucherConfiguration("SALES_INVOICE");
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->toMap(), row);
}

TEST(VoucherConfigurationModelTest, FromMapChecksTypesAndReadsFlagsStrictly)
{
    QVariantMap row = {{"voucher_type", "JOB_CARD"}, {"prefix", "JOB"}, {"last_counter", 3}, {"padding_length", 4},
                       {"print_header", 2}, {"footer_note", "  kept  "}};
    const auto model = VoucherConfigurationModel::fromMap(row);
    EXPECT_FALSE(model.printHeader) << "only a stored 1 is on";
    EXPECT_FALSE(model.printLogo) << "absent counts as off";
    EXPECT_FALSE(model.configurable);
    EXPECT_EQ(*model.footerNote, "  kept  ");
    EXPECT_EQ(model.lastCounter, 3);
    // Each entry spoils one column of an otherwise good row. The text "3" is refused for
    // last_counter, so a value of the wrong type is not quietly converted.
    const struct { const char* column; QVariant value; } bad[] = {
        {"voucher_type", QVariant()}, {"prefix", 5}, {"last_counter", "3"}, {"padding_length", QVariant()},
    };
    for (const auto& b : bad) {
        QVariantMap broken = row;
        broken.insert(b.column, b.value);
        EXPECT_THROW(VoucherConfigurationModel::fromMap(broken), AppException) << b.column;
    }
}

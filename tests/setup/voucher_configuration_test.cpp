/*
 * Covers the editor of voucher numbering and print settings at two levels:
 * VoucherConfigurationState alone, and the VoucherConfiguration window around it. The state loads
 * the rows of voucher_sequences, holds the edited texts of the selected one and writes them back
 * on save. The table keeps the last number issued while the editor shows the next one, so values
 * differ by one between the two. Several tests change the database behind the loaded state to
 * bring about failures, or compare the preview with the number that a posting takes. The window
 * tests add the questions before edits are dropped, the keyboard and the reopening of the company.
 */
#include "data/company_file/database_helper.h"
#include "presentation/framework/desktop_toast.h"
#include "core/app_exception.h"
#include "data/company_file/sql.h"
#include "presentation/framework/leave_guard.h"
#include "presentation/framework/app_style.h"
#include "presentation/framework/desktop/overlay_dialog.h"
#include "data/company_file/transaction.h"
#include "presentation/setup/voucher_configuration.h"
#include "support/app_fixture.h"
#include "support/widget_helpers.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

using Text = VoucherConfigurationState::Text;

class VoucherConfigurationTest : public CompanyTest {
protected:
    // Selects the row of a voucher type in the editor.
    static void select(VoucherConfigurationState& state, const QString& type)
    {
        // Loads the row straight into the editor, without the question the window asks first, so
        // unsaved edits of the previous type are dropped silently.
        for (const auto& row : state.allVouchers)
            if (row.voucherType == type)
                state._loadVoucherToEditor(row);
        // ASSERT leaves only this helper when it fails; the calling test goes on.
        ASSERT_EQ(state.selected->voucherType, type);
    }
};

TEST(VoucherConfigurationTexts, DisplayNamesAndPreviews)
{
    // Each underscore becomes one space, so two in a row give two spaces. Every word gets one
    // capital, and short forms are no exception: JV becomes "Jv".
    EXPECT_EQ(VoucherConfigurationState::_beautifyVoucherType("SALES_INVOICE"), "Sales Invoice");
    EXPECT_EQ(VoucherConfigurationState::_beautifyVoucherType("CLOSING_JV"), "Closing Jv");
    EXPECT_EQ(VoucherConfigurationState::_beautifyVoucherType("A__B"), "A  B");
    // The number the next document gets: the stored counter is the last one issued.
    const struct { qint64 counter; qint64 padding; const char* label; const char* preview; } cases[] = {
        {7, 4, "26-27", "Preview: INV/26-27/0008"}, {12344, 4, "26-27", "Preview: INV/26-27/12345"},
        {3, 0, "2026", "Preview: INV/2026/4"}, {3, -1, "2026", "Preview: INV/2026/4"}, {99, 5, "", "Preview: INV/----/00100"}};
    // Counter 7 with padding 4 previews 8 as "0008". Padding is a least width and never cuts:
    // 12345 stays whole at padding 4. Zero or negative padding adds no zeros, and an empty year
    // label shows as "----".
    for (const auto& c : cases) {
        auto row = VoucherConfigurationModel::fromMap({{"voucher_type", "SALES_INVOICE"}, {"prefix", "INV"},
                                                       {"last_counter", c.counter}, {"padding_length", c.padding}});
        EXPECT_EQ(VoucherConfigurationState::previewLine(row, c.label), c.preview);
        EXPECT_EQ(VoucherConfigurationState::listTitle(row), "Sales Invoice");
    }
}

TEST_F(VoucherConfigurationTest, LoadsConfigurableTypesAndFiltersThem)
{
    // Switches one type off, so the 21 rows expected below also prove that types not configurable
    // are left out.
    sql::exec(db(), "UPDATE voucher_sequences SET configurable = 0 WHERE voucher_type = 'LABOUR'");
    VoucherConfigurationState state;
    state._loadVouchers();
    EXPECT_FALSE(state.isLoading);
    ASSERT_EQ(state.allVouchers.size(), 21);
    EXPECT_EQ(state.allVouchers.first().voucherType, "CASH_PAYMENT");
    EXPECT_EQ(state.selected->voucherType, "CASH_PAYMENT");
    EXPECT_EQ(state.text(Text::Prefix), "PAY");
    EXPECT_EQ(state.text(Text::Counter), "1"); // the next number's counter
    EXPECT_EQ(state.text(Text::Padding), "4");
    EXPECT_TRUE(state.printHeader);
    EXPECT_FALSE(state.hasUnsavedChanges);

    // The search ignores surrounding spaces and letter case, and matches inside the name.
    state.setSearchText(" Invoice ");
    QStringList types;
    for (const auto& row : state.visibleVouchers)
        types << row.voucherType;
    EXPECT_EQ(types, QStringList({"SALES_INVOICE", "SERVICE_INVOICE"}));
    EXPECT_EQ(state.selected->voucherType, "SALES_INVOICE") << "the editor follows the list";
    state.setSearchText("sales invoice"); // the name the list shows is found too
    ASSERT_EQ(state.visibleVouchers.size(), 1);
    EXPECT_EQ(state.visibleVouchers.first().voucherType, "SALES_INVOICE");
    state.setSearchText("");
    EXPECT_EQ(state.visibleVouchers.size(), 21);
}

TEST_F(VoucherConfigurationTest, CompanyWithoutConfigurableTypesListsNothing)
{
    // With no type left nothing is selected, and saving has to return false without reading a
    // selected row.
    sql::exec(db(), "UPDATE voucher_sequences SET configurable = 0");
    VoucherConfigurationState state;
    state._loadVouchers();
    EXPECT_TRUE(state.allVouchers.isEmpty());
    EXPECT_FALSE(state.selected);
    EXPECT_FALSE(state._saveVoucher());
}

TEST_F(VoucherConfigurationTest, AFailedLoadOrSaveSaysWhy)
{
    saveProfile();
    QStringList errors;
    // Collects error messages only, so the counts below are not raised by messages of another
    // type.
    FunctionReport report([&](ToastType type, const QString& message) {
        if (type == ToastType::error)
            errors << message;
    });
    VoucherConfigurationState state;
    state.setUserReport(&report);
    state._loadVouchers();
    select(state, "QUOTATION");
    state.setText(Text::Prefix, "QT");

    // The numbering row went away after the load: nothing is written, and the save says so.
    sql::exec(db(), "DELETE FROM voucher_sequences WHERE voucher_type = 'QUOTATION'");
    // The state still holds the row it loaded, so only the write itself can find out that it is
    // gone. The edits stay marked as unsaved, because nothing was stored.
    EXPECT_FALSE(state._saveVoucher());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0], "The voucher configuration could not be saved: the numbering of QUOTATION is no longer stored");
    EXPECT_TRUE(state.hasUnsavedChanges);

    // The stored numbers cannot be read for the check: refused with the reason.
    sql::exec(db(), "DROP TABLE voucher_headers");
    // Choosing another type drops the refused QUOTATION edit, so the next error belongs to
    // SALES_INVOICE alone.
    select(state, "SALES_INVOICE");
    state.setText(Text::Prefix, "SI");
    EXPECT_FALSE(state._saveVoucher());
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors[1].startsWith("The voucher configuration could not be saved: ")) << errors[1].toStdString();
    // The reason given by the database is passed on in the message.
    EXPECT_TRUE(errors[1].contains("no such table: voucher_headers")) << errors[1].toStdString();

    // A numbering that cannot be read leaves nothing to edit.
    sql::exec(db(), "DROP TABLE voucher_sequences");
    // A failed load also clears the rows of the earlier successful one, so no outdated row can be
    // edited or saved.
    state._loadVouchers();
    EXPECT_FALSE(state.isLoading);
    EXPECT_FALSE(state.selected);
    EXPECT_TRUE(state.allVouchers.isEmpty());
    EXPECT_FALSE(state._saveVoucher());
    // The third error comes from the load. The save after it had nothing selected and returned
    // false without adding a message.
    ASSERT_EQ(errors.size(), 3);
    EXPECT_TRUE(errors[2].startsWith("Unable to load the voucher numbering.\n")) << errors[2].toStdString();
}

TEST_F(VoucherConfigurationTest, ValidationRefusesAndWritesNothing)
{
    VoucherConfigurationState state;
    state._loadVouchers();
    select(state, "SALES_INVOICE");
    QStringList errors;
    FunctionReport report([&](ToastType, const QString& message) { errors << message; });
    state.setUserReport(&report);
    // The first three rows also carry a Next Counter of "0", which would be refused by itself.
    // Their expected messages therefore show that the prefix and the padding are each checked
    // before the counter.
    const struct { const char* prefix; const char* padding; const char* counter; const char* message; } cases[] = {
        {"  ", "4", "0", "Prefix cannot be empty"},
        {"INV", "4a", "0", "Padding should be numeric"},
        {"INV", "", "0", "Padding should be numeric"},
        {"INV", "4", "1.5", "Counter should be numeric"},
        {"INV", "4", "x", "Counter should be numeric"},
        {"INV", "4", "0", "Next Counter should be 1 or more"},
        {"INV", "4", "-3", "Next Counter should be 1 or more"},
    };
    for (const auto& c : cases) {
        // All three texts are set for each row, because the editor keeps the refused values of the
        // row before.
        state.setText(Text::Prefix, c.prefix);
        state.setText(Text::Padding, c.padding);
        state.setText(Text::Counter, c.counter);
        EXPECT_FALSE(state._saveVoucher()) << c.message;
        ASSERT_FALSE(errors.isEmpty());
        // Taking the message out empties the list, so the next row cannot pass on an old one.
        EXPECT_EQ(errors.takeLast(), c.message);
        EXPECT_TRUE(state.hasUnsavedChanges);
    }
    EXPECT_EQ(sql::scalar(db(), "SELECT padding_length FROM voucher_sequences WHERE voucher_type = 'SALES_INVOICE'").toInt(), 4);
    // Surrounding spaces are dropped and a sign is kept. Text that is not wholly a number gives 0,
    // even when it starts with a digit.
    EXPECT_EQ(VoucherConfigurationState::_safeInt(" 5 "), 5);
    EXPECT_EQ(VoucherConfigurationState::_safeInt("-1"), -1);
    EXPECT_EQ(VoucherConfigurationState::_safeInt("5a"), 0);
}

TEST_F(VoucherConfigurationTest, SavedCounterGivesTheNextNumber)
{
    // The start and end of the financial year are needed here because the number carries a label
    // made from them: April 2026 to March 2027 gives "26-27".
    sql::insert(db(), "company_profile", {{"company_name", "T"}, {"phone", "1"}, {"fy_start_date", "2026-04-01"},
                                          {"fy_end_date", "2027-03-31"}});
    VoucherConfigurationState state;
    state._loadVouchers();
    select(state, "SALES_INVOICE");
    QStringList done;
    FunctionReport report([&](ToastType, const QString& message) { done << message; });
    state.setUserReport(&report);
    // The spaces around these texts are there on purpose: the save has to trim them before it
    // reads the numbers and before it stores the title.
    state.setText(Text::Counter, " 41 ");
    state.setText(Text::Padding, " 5 ");
    state.setText(Text::PrintTitle, "Tax Invoice ");
    state.setText(Text::LeftSign, "");
    state.setPrintLogo(true);
    ASSERT_TRUE(state._saveVoucher());
    EXPECT_EQ(done.count(), 1);
    EXPECT_EQ(done.first(), "Voucher updated Successfully!");
    EXPECT_FALSE(state.hasUnsavedChanges);
    // The counter set is the next number's: the next invoice gets 41.
    EXPECT_EQ(DatabaseHelper::instance().getNextVoucherNumberPlaceholder("SALES_INVOICE"), "INV/26-27/00041");

    const auto row = sql::row(db(), "SELECT * FROM voucher_sequences WHERE voucher_type = 'SALES_INVOICE'");
    // The editor's 41 is the next number, so the last one issued is stored as 40. The next number
    // taken is then 40 + 1 = 41.
    EXPECT_EQ(row->value("last_counter").toInt(), 40);
    EXPECT_EQ(row->value("print_title"), "Tax Invoice");
    EXPECT_EQ(row->value("print_logo").toInt(), 1);
    EXPECT_FALSE(row->value("left_signatory").isNull()); // saved as empty text, never null
    EXPECT_EQ(row->value("prefix"), "INV");
    // The list is looked at again after the save: its title comes from the voucher type and must
    // not follow the new print title.
    for (const auto& listed : state.allVouchers) {
        if (listed.voucherType == "SALES_INVOICE") {
            EXPECT_EQ(VoucherConfigurationState::listTitle(listed), "Sales Invoice");
        }
    }

    // Reset after edits brings the saved values back without a question.
    state.setText(Text::Counter, "99");
    // The state's own reset asks nothing; the question belongs to the window's button. The counter
    // returns as 41, the value saved above, and not as the 1 first loaded.
    state.reset();
    EXPECT_EQ(state.text(Text::Counter), "41");
    EXPECT_FALSE(state.hasUnsavedChanges);
}

// What the list previews, what the entry screens preview and what a posting stores are one number, over prefixes,
// paddings, counters and year labels.
TEST_F(VoucherConfigurationTest, PreviewIsTheNumberThePostingStores)
{
    // A year that crosses into the next is labelled with both, as in "26-27", and one inside a
    // calendar year with its four digits, "2026". The last row has a number wider than its
    // padding: 12345 at padding 3 is written in full.
    const struct { const char* type; const char* padding; const char* next; const char* fyStart; const char* fyEnd;
                   const char* number; } cases[] = {
        {"SALES_INVOICE", "5", "100", "2026-04-01", "2027-03-31", "INV/26-27/00100"},
        {"CASH_PAYMENT", "4", "1", "2026-04-01", "2027-03-31", "PAY/26-27/0001"},
        {"JOURNAL_ENTRY", "0", "7", "2026-01-01", "2026-12-31", "JRN/2026/7"},
        {"STOCK_ADJUSTMENT", "3", "12345", "2025-07-01", "2026-06-30", "ADJ/25-26/12345"},
    };
    for (const auto& c : cases) {
        // Adds the expected number to any failure inside the loop, to tell which row it came from.
        SCOPED_TRACE(c.number);
        // Each row needs its own financial year, so the profile of the row before is removed
        // first. Each row also uses another voucher type, so the counters do not affect each
        // other.
        sql::exec(db(), "DELETE FROM company_profile");
        sql::insert(db(), "company_profile", {{"company_name", "T"}, {"phone", "1"}, {"fy_start_date", c.fyStart},
                                              {"fy_end_date", c.fyEnd}});
        VoucherConfigurationState state;
        state._loadVouchers();
        select(state, c.type);
        state.setText(Text::Padding, c.padding);
        state.setText(Text::Counter, c.next);
        ASSERT_TRUE(state._saveVoucher());
        // No label is passed here, so the year in the expected text has to come from what the
        // state knows of the company.
        EXPECT_EQ(state.previewLine(*state.selected), QStringLiteral("Preview: ") + c.number);
        // Has to be read before the posting below, which raises the counter: afterwards the
        // placeholder would show the number after this one.
        EXPECT_EQ(DatabaseHelper::instance().getNextVoucherNumberPlaceholder(c.type), c.number);
        {
            // The inner block ends the transaction before the next row changes the same database.
            Transaction txn(db());
            EXPECT_EQ(DatabaseHelper::getAndIncrementNextVoucherSerialNumber(txn, c.type), c.number);
            txn.commit();
        }
    }
}

TEST_F(VoucherConfigurationTest, NumbersAlreadyStoredAreRefusedByTheConfigurationAndThePosting)
{
    sql::insert(db(), "company_profile", {{"company_name", "T"}, {"phone", "1"}, {"fy_start_date", "2026-04-01"},
                                          {"fy_end_date", "2027-03-31"}});
    // The counter and the stored document agree at 12. The document has the type RECEIPT and not
    // CASH_RECEIPT, so the refusals below show that the number itself is compared.
    sql::exec(db(), "UPDATE voucher_sequences SET last_counter = 12 WHERE voucher_type = 'CASH_RECEIPT'");
    sql::insert(db(), "voucher_headers", {{"voucher_number", "REC/26-27/0012"}, {"voucher_date", "2026-05-01"},
                                          {"voucher_type", "RECEIPT"}});
    QStringList errors;
    FunctionReport report([&](ToastType, const QString& message) { errors << message; });
    VoucherConfigurationState state;
    state.setUserReport(&report);
    state._loadVouchers();
    select(state, "CASH_RECEIPT");
    EXPECT_EQ(state.text(Text::Counter), "13");

    // Set back below the last number used: refused, nothing written.
    state.setText(Text::Counter, "12");
    // Next Counter 12 at padding 4 gives REC/26-27/0012 again, exactly the stored number.
    EXPECT_FALSE(state._saveVoucher());
    ASSERT_FALSE(errors.isEmpty());
    EXPECT_EQ(errors.last(), "REC/26-27/0012 is already used by a stored document: set a Next Counter above the last number used");
    EXPECT_EQ(sql::scalar(db(), "SELECT last_counter FROM voucher_sequences WHERE voucher_type = 'CASH_RECEIPT'").toInt(), 12);
    // Another padding makes another number: counter 12 padded to 5 is free.
    state.setText(Text::Padding, "5");
    // The counter text is still the refused 12; only the padding has changed, and with it the
    // whole number to REC/26-27/00012.
    EXPECT_TRUE(state._saveVoucher());
    EXPECT_EQ(DatabaseHelper::instance().getNextVoucherNumberPlaceholder("CASH_RECEIPT"), "REC/26-27/00012");

    // A counter set back outside the window is refused by the posting itself, which then leaves the counter as it was.
    sql::exec(db(), "UPDATE voucher_sequences SET last_counter = 11, padding_length = 4 WHERE voucher_type = 'CASH_RECEIPT'");
    try {
        Transaction txn(db());
        DatabaseHelper::getAndIncrementNextVoucherSerialNumber(txn, "CASH_RECEIPT");
        txn.commit();
        // Reached only if the call above did not throw, which would mean that one number was given
        // to two documents.
        ADD_FAILURE() << "a stored number was taken again";
    } catch (const AppException& e) {
        EXPECT_TRUE(e.message().startsWith("The number REC/26-27/0012 is already used by a stored document.")) << e.message().toStdString();
    }
    // The exception left the block before the commit, so the counter has to read as it did before
    // the attempt.
    EXPECT_EQ(sql::scalar(db(), "SELECT last_counter FROM voucher_sequences WHERE voucher_type = 'CASH_RECEIPT'").toInt(), 11);

    // A new financial year has a new year label: the counter may start again at 1.
    sql::exec(db(), "UPDATE company_profile SET fy_start_date = '2027-04-01', fy_end_date = '2028-03-31'");
    // Loads again so that the state works with the new year. Counter 1 is below the last one used,
    // but REC/27-28/0001 matches no stored number.
    state._loadVouchers();
    select(state, "CASH_RECEIPT");
    state.setText(Text::Counter, "1");
    EXPECT_TRUE(state._saveVoucher());
    EXPECT_EQ(DatabaseHelper::instance().getNextVoucherNumberPlaceholder("CASH_RECEIPT"), "REC/27-28/0001");
}

TEST_F(VoucherConfigurationTest, WindowMarksChangesAndAsksBeforeDroppingThem)
{
    VoucherConfiguration window;
    window.show();
    // The buttons and boxes are found by their visible captions, so a changed caption makes these
    // searches come back empty.
    QPushButton* saveButton = nullptr;
    for (auto* button : window.findChildren<QPushButton*>())
        if (button->text() == "Save Config")
            saveButton = button;
    ASSERT_NE(saveButton, nullptr);
    EXPECT_FALSE(saveButton->isEnabled());

    QCheckBox* logo = nullptr;
    for (auto* box : window.findChildren<QCheckBox*>())
        if (box->text() == "Include Company Logo")
            logo = box;
    ASSERT_NE(logo, nullptr);
    QTest::mouseClick(logo, Qt::LeftButton);
    QTest::mouseClick(logo, Qt::LeftButton);
    EXPECT_TRUE(window.state().hasUnsavedChanges); // ticked twice: still marked
    EXPECT_TRUE(saveButton->isEnabled());

    // The shared question of every screen, whose default answer keeps the edits: Enter on it drops nothing.
    const QString before = window.state().selected->voucherType;
    QString defaultAnswer, question;
    // Queued before the row is chosen, because the question is modal and holds up that call until
    // it is answered. The timer fires inside the question's own event loop, reads it and presses
    // Return. If no question opens, the texts stay empty and the checks below fail.
    QTimer::singleShot(0, [&defaultAnswer, &question] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            defaultAnswer = box->defaultButton() ? box->defaultButton()->text() : QString();
            question = readText(box->text());
            QTest::keyClick(box, Qt::Key_Return);
        }
    });
    window.selectVisibleRow(3);
    EXPECT_EQ(question, "The typed details not saved will be lost.");
    EXPECT_EQ(defaultAnswer, "KEEP EDITING");
    EXPECT_EQ(window.state().selected->voucherType, before);
    EXPECT_TRUE(window.state().hasUnsavedChanges);

    int asked = 0;
    // Replaces the message box with a counted answer. On false the editor has to stay on
    // CASH_PAYMENT with its edits; on true the chosen row is loaded and the edits are gone.
    window.confirmDiscard = [&asked] { ++asked; return false; };
    window.selectVisibleRow(3);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(window.state().selected->voucherType, "CASH_PAYMENT");
    window.confirmDiscard = [&asked] { ++asked; return true; };
    window.selectVisibleRow(3);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(window.state().selected->voucherType, window.state().visibleVouchers.at(3).voucherType);
    EXPECT_FALSE(saveButton->isEnabled());
    window.selectVisibleRow(0); // no edits: no question
    EXPECT_EQ(asked, 2);

    // A refused save shows its message as an error toast.
    QLineEdit* padding = nullptr;
    for (auto* edit : window.findChildren<QLineEdit*>())
        if (edit->placeholderText() == "Padding Length")
            padding = edit;
    ASSERT_NE(padding, nullptr);
    // Typed into the widget and not into the state, so that the edit is noticed and Save Config is
    // enabled again. A click on a disabled button would do nothing.
    padding->setText("4a");
    QTest::mouseClick(saveButton, Qt::LeftButton);
    ASSERT_NE(DesktopToast::current(), nullptr);
    EXPECT_EQ(DesktopToast::current()->message(), "Padding should be numeric");
    EXPECT_EQ(DesktopToast::current()->type(), ToastType::error);
}

// Every editable field of a document type: set in the window, saved, read back after the company is opened again.
TEST_F(VoucherConfigurationTest, EveryFieldIsSavedAndShownAfterReopening)
{
    // The placeholder text serves as the name of a field and has to match exactly, including the
    // space at the end of "Center Sign ".
    const auto editNamed = [](QWidget& window, const QString& label) -> QLineEdit* {
        for (auto* edit : window.findChildren<QLineEdit*>())
            if (edit->placeholderText() == label)
                return edit;
        ADD_FAILURE() << "no field " << label.toStdString();
        return nullptr;
    };
    const auto boxNamed = [](QWidget& window, const QString& label) -> QCheckBox* {
        for (auto* box : window.findChildren<QCheckBox*>())
            if (box->text() == label)
                return box;
        return nullptr;
    };
    // Looks for the row by its type, because selectVisibleRow takes a position in the filtered
    // list and not a type.
    const auto openSalesInvoice = [](VoucherConfiguration& window) {
        const auto& rows = window.state().visibleVouchers;
        for (int i = 0; i < rows.size(); ++i)
            if (rows.at(i).voucherType == "SALES_INVOICE")
                window.selectVisibleRow(i);
        ASSERT_EQ(window.state().selected->voucherType, "SALES_INVOICE");
    };
    // "typed" goes in key by key and "shown" is expected after reopening. They differ where spaces
    // have to be trimmed: " 6 " comes back as "6".
    const struct { const char* label; const char* typed; const char* shown; } texts[] = {
        {"Padding Length", " 6 ", "6"},
        {"Next Counter", "41", "41"},
        {"Print Title", " TAX INVOICE ", "TAX INVOICE"},
        {"Tax Variation Title", "GST Invoice", "GST Invoice"},
        {"Party Label", "Bill To", "Bill To"},
        {"Left Sign", "Prepared By", "Prepared By"},
        {"Center Sign ", "Checked By", "Checked By"},
        {"Right Sign", "For Sri Balaji Stores", "For Sri Balaji Stores"},
    };
    {
        // This window lives in a block of its own, so it is gone before the database is closed
        // below.
        VoucherConfiguration window;
        window.show();
        openSalesInvoice(window);
        // The key and the prefix cannot change here: they look read-only and say why.
        for (const char* locked : {"Voucher Type", "Prefix Code"}) {
            EXPECT_TRUE(editNamed(window, locked)->isReadOnly()) << locked;
            EXPECT_FALSE(editNamed(window, locked)->toolTip().isEmpty()) << locked;
        }
        for (const auto& t : texts) {
            // Typed keys are added to what a field holds, so the loaded value is cleared first.
            editNamed(window, t.label)->clear();
            QTest::keyClicks(editNamed(window, t.label), t.typed);
        }
        window.findChild<QPlainTextEdit*>()->setPlainText("1. Goods once sold are not taken back.\n2. Subject to Chennai courts.");
        // A click turns a box to its opposite, so both end up different from what was loaded.
        // After reopening, the header is expected off and the logo on.
        boxNamed(window, "Include Company Header")->click();
        boxNamed(window, "Include Company Logo")->click();
        for (auto* b : window.findChildren<QPushButton*>())
            if (b->text() == "Save Config")
                b->click();
        EXPECT_FALSE(window.state().hasUnsavedChanges);
        // The list keeps the type's own name whatever its print title.
        const QModelIndexList titles = window.findChild<QListView*>()->model()->match(
            window.findChild<QListView*>()->model()->index(0, 0), Qt::DisplayRole, "Sales Invoice", -1, Qt::MatchExactly);
        // The search asks for every exact match, so 1 rules out a missing title as well as a
        // doubled one.
        EXPECT_EQ(titles.size(), 1);
    }
    // Closing and opening the company makes the second window read from the file, so values that
    // lived only in memory would be found missing.
    DatabaseHelper::instance().closeCurrentDatabase();
    DatabaseHelper::instance().openCompanyDatabase(1, "test.db");
    VoucherConfiguration window;
    window.show();
    openSalesInvoice(window);
    for (const auto& t : texts)
        EXPECT_EQ(editNamed(window, t.label)->text(), t.shown) << t.label;
    EXPECT_EQ(window.findChild<QPlainTextEdit*>()->toPlainText(), "1. Goods once sold are not taken back.\n2. Subject to Chennai courts.");
    EXPECT_FALSE(boxNamed(window, "Include Company Header")->isChecked());
    EXPECT_TRUE(boxNamed(window, "Include Company Logo")->isChecked());
    EXPECT_EQ(editNamed(window, "Prefix Code")->text(), "INV");
}

TEST_F(VoucherConfigurationTest, TheEditorFollowsTheFilterAndClosingWithEditsAsks)
{
    VoucherConfiguration window;
    window.show();
    int closed = 0;
    QObject::connect(&window, &VoucherConfiguration::closeRequested, [&] { ++closed; });
    // Without unsaved edits the selection moves to the first row that the filter leaves, and the
    // texts of the editor move with it.
    window.state().setSearchText("purchase");
    ASSERT_FALSE(window.state().visibleVouchers.isEmpty());
    EXPECT_EQ(window.state().selected->voucherType, window.state().visibleVouchers.first().voucherType);
    EXPECT_EQ(window.state().text(Text::Prefix), window.state().visibleVouchers.first().prefix);
    window.state().setSearchText("no such document");
    EXPECT_FALSE(window.state().selected) << "nothing listed: nothing in the editor";
    // Clearing the search has to select a row again, or the editor would stay empty beside a full
    // list.
    window.state().setSearchText("");
    ASSERT_TRUE(window.state().selected);

    // Unsaved edits stay in the editor whatever the filter, and closing asks first.
    const QString edited = window.state().selected->voucherType;
    window.state().setText(Text::PartyLabel, "Consignee");
    window.state().setSearchText("no such document");
    EXPECT_EQ(window.state().selected->voucherType, edited);
    int asked = 0;
    bool answer = false;
    // The answer is read through a reference at each call, so the test can change it between two
    // questions.
    window.confirmDiscard = [&] { ++asked; return answer; };
    // A refused question stops the leaving and keeps the edits. An agreed one drops them, and for
    // that reason the third call has nothing left to ask about.
    EXPECT_FALSE(LeaveGuard::mayLeave(&window));
    answer = true;
    EXPECT_TRUE(LeaveGuard::mayLeave(&window));
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(window.state().hasUnsavedChanges);
    EXPECT_TRUE(LeaveGuard::mayLeave(&window));
    EXPECT_EQ(asked, 2) << "nothing to lose: no question";

    // "Reset" drops unsaved edits only once the user agrees.
    QPushButton* reset = nullptr;
    for (QPushButton* button : window.findChildren<QPushButton*>())
        if (button->text() == "Reset")
            reset = button;
    ASSERT_NE(reset, nullptr);
    // Edited again, because agreeing to leave has just dropped the first change.
    window.state().setText(Text::PartyLabel, "Consignee");
    answer = false;
    // The button asks before it resets: with false both the mark and the typed text have to
    // survive, and with true the edits go.
    reset->click();
    EXPECT_EQ(asked, 3);
    EXPECT_TRUE(window.state().hasUnsavedChanges);
    EXPECT_EQ(window.state().text(Text::PartyLabel), "Consignee");
    answer = true;
    reset->click();
    EXPECT_EQ(asked, 4);
    EXPECT_FALSE(window.state().hasUnsavedChanges);
}

// In its popup, as the dashboard opens it: the keyboard starts in the search field, and Return in a field of the
// editor (a text field or a check box) moves on to the next field: it keeps what was typed and saves nothing, resets
// nothing, closes nothing. Saving is "Save Config" itself.
TEST_F(VoucherConfigurationTest, ThePopupOpensOnItsSearchAndReturnInAFieldMovesOn)
{
    AppStyle::installButtonKeys();
    ShownWindow shown;
    auto* window = new VoucherConfiguration;
    OverlayDialog popup(&shown.window, window, QSize(800, 700));
    int closed = 0;
    QObject::connect(window, &VoucherConfiguration::closeRequested, [&] { ++closed; });
    // Finds a field by the caption that the user sees, first among the text fields and then among
    // the check boxes.
    const auto field = [window](const QString& caption) -> QWidget* {
        for (auto* edit : window->findChildren<QLineEdit*>())
            if (edit->placeholderText() == caption)
                return edit;
        for (auto* box : window->findChildren<QCheckBox*>())
            if (box->text() == caption)
                return box;
        return nullptr;
    };
    // The reverse of the search above: it turns the focused widget into its caption. Other widgets
    // give their class name and no focus gives "nothing", so a failed comparison stays readable.
    const auto name = [](QWidget* w) -> QString {
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            return edit->placeholderText();
        if (auto* box = qobject_cast<QCheckBox*>(w))
            return box->text();
        return w ? QString::fromLatin1(w->metaObject()->className()) : QStringLiteral("nothing");
    };
    // Remembers the stored title before anything is typed. COALESCE turns a missing title into
    // empty text here and in the later query, so the two can be compared.
    const QString stored =
        sql::scalar(db(), "SELECT COALESCE(print_title, '') FROM voucher_sequences WHERE voucher_type = 'CASH_PAYMENT'").toString();
    QString opensOn, typed;
    QStringList onReturn, onTab;
    bool unsaved = false;
    // The call to exec blocks until the popup ends, so every step with the keyboard is queued to
    // run inside it. The results go into the variables above and are checked once exec has
    // returned.
    QTimer::singleShot(0, &popup, [&] {
        // Lets the popup finish taking the focus before the focused field is read.
        QCoreApplication::processEvents();
        opensOn = name(QApplication::focusWidget());
        // Row 0 is CASH_PAYMENT, the type whose title is read from the table before and after.
        window->selectVisibleRow(0);
        auto* title = qobject_cast<QLineEdit*>(field("Print Title"));
        title->setFocus();
        // Selects the old title so that the typed one replaces it.
        title->selectAll();
        QTest::keyClicks(title, "Cash Voucher Slip");
        // Return in text fields and a check box, and Enter of the keypad, go where Tab goes.
        for (const char* from : {"Print Title", "Tax Variation Title", "Include Company Header", "Padding Length"}) {
            QWidget* at = field(from);
            const bool keypad = QString(from) == "Padding Length";
            // The focus is put back on the starting field before each of the two keys, so both
            // moves begin at the same place.
            at->setFocus();
            QTest::keyClick(at, keypad ? Qt::Key_Enter : Qt::Key_Return, keypad ? Qt::KeypadModifier : Qt::NoModifier);
            onReturn << name(QApplication::focusWidget());
            at->setFocus();
            QTest::keyClick(at, Qt::Key_Tab);
            onTab << name(QApplication::focusWidget());
        }
        typed = title->text();
        unsaved = window->state().hasUnsavedChanges;
        // Ends exec from within; without it the test would wait for ever.
        popup.done(QDialog::Rejected);
    });
    popup.exec();
    EXPECT_EQ(opensOn, "Search Voucher...");
    EXPECT_EQ(typed, "Cash Voucher Slip");
    // Return is compared with Tab and not with fixed names, so the order of the fields may change
    // without breaking this test. The check after it covers the case where neither key moves the
    // focus, in which both lists would agree on the starting fields.
    EXPECT_EQ(onReturn, onTab);
    EXPECT_FALSE(onReturn.contains("Print Title") || onReturn.contains("Padding Length")) << onReturn.join(", ").toStdString();
    EXPECT_TRUE(unsaved) << "Return saved the edit";
    EXPECT_EQ(window->state().text(Text::PrintTitle), "Cash Voucher Slip");
    EXPECT_EQ(sql::scalar(db(), "SELECT COALESCE(print_title, '') FROM voucher_sequences WHERE voucher_type = 'CASH_PAYMENT'").toString(),
              stored) << "nothing stored";
    // The test ended the popup itself, so a count above 0 would mean that one of the keys had
    // asked the window to close.
    EXPECT_EQ(closed, 0);
}

} // namespace

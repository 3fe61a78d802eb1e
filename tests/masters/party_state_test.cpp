/*
 * Drives the party form's state without a window: how typed texts are stored, what an edit may
 * change, how the company profile chooses the list of states, and how the register is searched.
 * Most tests use the fixture's form state, but those that change the company profile make their
 * own, because the profile is read in start() and kept from then on. One commit method serves new
 * and edited parties, and the form's editing flag tells them apart.
 */
#include "party_fixture.h"

namespace {

using PartyForm = PartyMasterTest;

TEST_F(PartyForm, NamesTaxNumbersAndStatesAreStoredTrimmedInCapitals)
{
    state->_clearFormFields();
    // Two blanks inside the name on purpose: only the outer ones are removed, so the stored name
    // keeps both.
    state->nameField = "  acme  traders ";
    state->phoneField = " 98400 12345 ";
    state->taxNumberField = " 33abcde1234f1z5 ";
    state->addressField = "  12, Main Rd, Chennai ";
    // The email address and the postal address are trimmed but keep their letter case, unlike the
    // name, the tax number and the state.
    state->emailField = " Sales@Acme.in ";
    state->creditLimitField = " 2500.5 ";
    // The state is matched without regard to case or outer blanks and stored as the list spells
    // it.
    state->selectState(" kerala ");
    ASSERT_TRUE(state->_commitNewPartyToDatabaseLedger());
    const QVariantMap saved = account(100001);
    EXPECT_EQ(saved.value("name").toString(), "ACME  TRADERS");
    EXPECT_EQ(saved.value("phone").toString(), "98400 12345");
    EXPECT_EQ(saved.value("gstin").toString(), "33ABCDE1234F1Z5");
    EXPECT_EQ(saved.value("address").toString(), "12, Main Rd, Chennai");
    EXPECT_EQ(saved.value("email").toString(), "Sales@Acme.in");
    EXPECT_DOUBLE_EQ(saved.value("credit_limit").toDouble(), 2500.5);
    EXPECT_EQ(saved.value("state_region").toString(), "KERALA");

    // Blank optional texts become NULL, a blank credit limit 0, and a form without a state takes the list's first
    // entry.
    state->_clearFormFields();
    state->nameField = "b";
    state->phoneField = state->taxNumberField = state->addressField = state->emailField = "   ";
    state->creditLimitField = "  ";
    // Emptied by hand after the form was cleared, so that the save itself has to fall back on a
    // state.
    state->selectedState.reset();
    ASSERT_TRUE(state->_commitNewPartyToDatabaseLedger());
    const QVariantMap bare = account(100002);
    // isNull tells a NULL column from an empty text, which would pass a plain comparison of
    // strings.
    for (const char* column : {"phone", "gstin", "address", "email"})
        EXPECT_TRUE(bare.value(column).isNull()) << column;
    EXPECT_DOUBLE_EQ(bare.value("credit_limit").toDouble(), 0.0);
    EXPECT_EQ(bare.value("state_region").toString(), "ANDAMAN & NICOBAR ISLANDS");
}

TEST_F(PartyForm, AnEditChangesContactDataOnlyAndKeepsAStateTheListNoLongerOffers)
{
    ASSERT_TRUE(saveNew("CUSTOMER", "acme", "5000", {bill("A", "2026-01-01", 5000)}));
    // Kept for the columns that an edit must leave alone; the credit limit changed on the next
    // line is not among them.
    const QVariantMap before = account(100001);
    sql::exec(db(), "UPDATE chart_of_accounts SET credit_limit = 2000 WHERE code = 100001");
    setCompanyTax("UAE_VAT", "DUBAI"); // the company changed regime: TAMIL NADU is no longer offered
    // A form of its own, started after the change of regime, since the fixture's form has already
    // read the old one. It gets its own report too, so its messages do not mix with the fixture's
    // toasts.
    PartiesScreenState edit;
    QStringList editToasts;
    FunctionReport editReport([&](ToastType, const QString& message) { editToasts << message; });
    edit.setUserReport(&editReport);
    edit.start();
    // Takes the row as it is in the table now, including the credit limit of 2000 set above.
    edit.editParty(account(100001));

    EXPECT_TRUE(edit.isEditing);
    EXPECT_EQ(edit.editedCode, 100001);
    EXPECT_EQ(edit.nameField, "ACME");
    EXPECT_EQ(edit.openingBalanceField, "5000.00");
    EXPECT_EQ(edit.creditLimitField, "2000.00");
    // The opening balance reads 5000.00, but its bills were settled when the party was created, so
    // an edit does not ask for them.
    EXPECT_FALSE(edit.showsBillsBanner());
    EXPECT_EQ(edit.selectedState, QString("TAMIL NADU"));
    // The seven entries of the UAE list plus the party's own state, added at the end. Without it,
    // saving the edit could not keep TAMIL NADU.
    EXPECT_EQ(edit.stateChoices().size(), 8);
    EXPECT_EQ(edit.stateChoices().last(), "TAMIL NADU");
    edit.setPartyType("SUPPLIER"); // a party's type never changes
    EXPECT_EQ(edit.partyType, "CUSTOMER");

    edit.nameField = " acme and sons ";
    edit.phoneField = "   ";
    edit.emailField = "a@b.c";
    // Written straight into the field, past the setter. The comparison with the earlier row below
    // proves that 99 never reaches the table.
    edit.openingBalanceField = "99"; // not editable, and never written by an edit
    // The same call that creates a party; in an edit it updates account 100001 and gives another
    // message.
    ASSERT_TRUE(edit._commitNewPartyToDatabaseLedger());
    EXPECT_EQ(editToasts, QStringList{"Party Saved Successfully!"});
    const QVariantMap after = account(100001);
    EXPECT_EQ(after.value("name").toString(), "ACME AND SONS");
    EXPECT_TRUE(after.value("phone").isNull());
    EXPECT_EQ(after.value("email").toString(), "a@b.c");
    EXPECT_EQ(after.value("state_region").toString(), "TAMIL NADU");
    for (const char* column : {"account_type", "parent_header", "opening_balance", "current_balance"})
        EXPECT_EQ(after.value(column), before.value(column)) << column;
    // Still the one bill from the creation: the edit neither adds nor removes any.
    EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM party_outstanding_ledger").toInt(), 1);
    EXPECT_FALSE(edit.isEditing);
}

TEST_F(PartyForm, TheCompanysRegimeAndStateChooseTheListAndThePreselection)
{
    struct Case {
        const char* regime;
        // A QVariant so that a case can hold NULL as well as an empty text; both must leave the
        // form without a state.
        QVariant state;
        int listSize;
        // nullptr means that nothing may be preselected.
        const char* preselected;
    };
    // "dubai " finds DUBAI despite case and blank. KERALA is not in the Omani list, so that list's
    // first entry is taken. The regime itself is compared exactly: "uae_vat" gets the list of 36,
    // where DUBAI is missing, and again the first entry is taken.
    const QList<Case> cases = {
        {"UAE_VAT", "dubai ", 7, "DUBAI"},
        {"OMAN_VAT", "KERALA", 11, "AD DAKHILIYAH"},
        {"INDIAN_GST", QVariant(QMetaType(QMetaType::QString)), 36, nullptr}, // no state of its own: none is taken for it
        {"INDIAN_GST", "", 36, nullptr},
        {"uae_vat", "DUBAI", 36, "ANDAMAN & NICOBAR ISLANDS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.regime);
        sql::exec(db(), "UPDATE company_profile SET tax_regime = ?, state_region = ?", {c.regime, c.state});
        // A new form for each case, because the test also checks that the context counts as
        // loading until start() has run.
        PartiesScreenState fresh;
        EXPECT_TRUE(fresh.isContextLoading);
        fresh.start();
        EXPECT_FALSE(fresh.isContextLoading);
        EXPECT_EQ(fresh._getCurrentRegionList().size(), c.listSize);
        // The optional is spelled out so that both branches have one type, and an empty one is
        // compared as "no state" rather than as an empty text.
        EXPECT_EQ(fresh.selectedState, c.preselected ? std::optional<QString>(c.preselected) : std::nullopt);
    }

    // Without a profile, or one without a regime: told, no regime, state or currency taken for them, and nothing saved.
    const struct {
        const char* name;
        const char* statement;
        QString reason;
        const char* amount; // 12.5 as the screen writes it: in the profile's currency, none without a profile
    } unread[] = {
        {"no regime", "UPDATE company_profile SET tax_regime = NULL", "The company profile names no tax regime.", "₹ 12.50"},
        {"no profile", "DELETE FROM company_profile", "The company profile is missing.", "12.50"},
        {"profile unreadable", "ALTER TABLE company_profile RENAME TO away", "no such table: company_profile", "12.50"},
    };
    for (const auto& c : unread) {
        SCOPED_TRACE(c.name);
        // Each statement damages or removes the profile, so it runs inside a transaction that is
        // rolled back. The next case then finds the profile whole again, even after the table was
        // renamed.
        ASSERT_TRUE(db().transaction());
        sql::exec(db(), c.statement);
        QStringList told;
        FunctionReport tell([&](ToastType, const QString& message) { told << message; });
        PartiesScreenState bare;
        bare.setUserReport(&tell);
        bare.start();
        // Clearing the form usually brings a preselected state back; without a readable profile it
        // must not.
        bare._clearFormFields();
        bare.nameField = "ACME";
        EXPECT_FALSE(bare._commitNewPartyToDatabaseLedger());
        // The checks below look only at what the form holds in memory, so the profile may be
        // restored first.
        db().rollback();
        EXPECT_FALSE(bare.isContextLoading);
        EXPECT_FALSE(bare.selectedState);
        EXPECT_EQ(bare.taxRegime, "");
        EXPECT_EQ(bare.amountText(12.5), QString::fromUtf8(c.amount));
        // One message for start() and the failed save together: the reason is told once and not
        // repeated.
        ASSERT_EQ(told.size(), 1);
        EXPECT_EQ(told[0], "Unable to read the company's tax regime and state: parties cannot be saved.\n" + c.reason);
    }
    EXPECT_EQ(partyCount(), 0);
}

TEST_F(PartyForm, TheRegisterSearchesNamesCodesPhonesAndTaxNumbers)
{
    // "42" occurs in this name, and in the code and phone of ALPHA; MID has it nowhere and serves
    // as the row that must drop out.
    addCustomer(100001, "ZETA 42 STORES");
    addCustomer(100042, "ALPHA");
    sql::exec(db(), "UPDATE chart_of_accounts SET phone = '9142000', gstin = '33AAA' WHERE code = 100042");
    addCustomer(100002, "MID");
    sql::exec(db(), "UPDATE chart_of_accounts SET current_balance = -1500 WHERE code = 100002");
    // The rows were written past the form, so its list has to be loaded again before it can be
    // searched.
    state->_loadPartiesLedgerData();
    const auto names = [&] {
        QStringList shown;
        for (const QVariantMap& row : std::as_const(state->shownParties))
            shown << row.value("name").toString();
        return shown;
    };
    // Sorted by name. By code the order would be ZETA, MID, ALPHA.
    EXPECT_EQ(names(), (QStringList{"ALPHA", "MID", "ZETA 42 STORES"}));
    state->_applySearchQueryFilterFiltering("42");
    EXPECT_EQ(names(), (QStringList{"ALPHA", "ZETA 42 STORES"})); // code 100042 and phone; the name
    state->_applySearchQueryFilterFiltering(" 33aaa ");
    EXPECT_EQ(names(), QStringList{"ALPHA"});
    // A search of blanks only counts as no search and brings the full register back.
    state->_applySearchQueryFilterFiltering("  ");
    EXPECT_EQ(names().size(), 3);
    // A negative balance is shown in brackets without a minus sign, and zero counts as not
    // negative.
    EXPECT_EQ(state->registerBalanceText(-1500), "₹ (1500.00)");
    EXPECT_EQ(state->registerBalanceText(0), "₹ 0.00");
}

TEST_F(PartyForm, ClearingNewPartyAndTheOpeningFieldFollowTheirRules)
{
    addCustomer(100001, "SUPP CO");
    // The code stays in the customer block, which does not matter here: the form takes the type
    // from the account row, not from the code.
    sql::exec(db(), "UPDATE chart_of_accounts SET account_type = 'SUPPLIER' WHERE code = 100001");
    state->editParty(account(100001));
    state->showTab(PartiesScreenState::DetailsTab);
    state->newParty(); // "+ NEW PARTY": the type of the party last edited stays, and so do the selection and the tab
    EXPECT_FALSE(state->isEditing);
    EXPECT_EQ(state->partyType, "SUPPLIER");
    EXPECT_TRUE(state->selectedParty);
    EXPECT_EQ(state->currentTab, PartiesScreenState::DetailsTab);
    EXPECT_EQ(state->selectedState, QString("TAMIL NADU"));

    state->setOpeningBalanceText("1000");
    EXPECT_TRUE(state->showsBillsBanner());
    state->setBillAllocations({bill("A", "2026-01-01", 1000)});
    // One more digit makes 1000 into 10000, so bills mapped for the old amount no longer fit and
    // must be entered again.
    state->setOpeningBalanceText("10000"); // typing after mapping empties the allocations
    EXPECT_TRUE(state->billAllocations.isEmpty());
    // A text that is no amount has nothing to split, so the banner goes.
    state->setOpeningBalanceText("abc");
    EXPECT_FALSE(state->showsBillsBanner());
    // Unlike newParty, clearing the form also goes back to the tab for creating a party.
    state->_clearFormFields();
    EXPECT_EQ(state->currentTab, PartiesScreenState::CreateTab);
    EXPECT_TRUE(state->openingBalanceField.isEmpty());
}

} // namespace

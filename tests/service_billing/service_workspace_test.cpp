/*
 * Drives the widgets of the service desks over a document state and checks that what they show
 * follows it. Panels, the entry desk and the lines table are built on a state; changing the state
 * must bring captions, buttons and totals up to date, and clicks and keys go the other way, into
 * the state. The edit dialog is handed a line and returns the corrected one. A state may be
 * destroyed before the table model that reads it, and one test covers that order.
 */
#include "presentation/service_billing/service_document_state.h"
#include "presentation/service_billing/service_entry_desk_panel.h"
#include "presentation/service_billing/service_line_edit_dialog.h"
#include "presentation/service_billing/service_workspace_panel.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

ServiceLine line(double quantity, double rate)
{
    ServiceLine l;
    l.description = "Work";
    l.quantity = quantity;
    l.rate = rate;
    l.amount = quantity * rate;
    return l;
}

// Flattens the totals rows to one text each, caption then amount, so a whole set, its order
// included, is compared in one go.
QStringList captions(const ServiceDocumentState& state)
{
    QStringList texts;
    for (const ServiceTotalsRow& row : serviceTotalsRows(state))
        texts << row.caption + " " + row.amount;
    return texts;
}

// The rows are a fixed set for the regime and the tax flag, a dash or a zero where a figure is absent, so that the
// first line or the first digit of a discount does not move the fields above the totals.
TEST(ServiceWorkspace, TotalsRowsFollowDiscountTaxFlagAndRegime)
{
    ServiceDocumentState order(ServiceDocumentKind::DeliveryOrder);
    order.applyCompanyProfile(QVariantMap{{"tax_enabled", 1}, {"tax_rate", 18.0}, {"tax_regime", "INDIAN_GST"}, {"currency_symbol", "₹"}});
    EXPECT_EQ(captions(order), QStringList({"Sub-Total Service Value: ₹ 0.00", "Discount: —", "Taxable Service Value: ₹ 0.00",
                                            "CGST: ₹ 0.00", "SGST: ₹ 0.00", "IGST: ₹ 0.00"}));
    order.setLines({line(1, 1000)});
    // More than 100 % is held at 100: the discount equals the 1000 subtotal and leaves nothing to
    // tax.
    order.setDiscountPercentText("150");
    EXPECT_EQ(captions(order), QStringList({"Sub-Total Service Value: ₹ 1000.00", "Discount (100.00%): - ₹ 1000.00",
                                            "Taxable Service Value: ₹ 0.00", "CGST: ₹ 0.00", "SGST: ₹ 0.00", "IGST: ₹ 0.00"}));
    order.setDiscountPercentText("10");
    EXPECT_EQ(captions(order), QStringList({"Sub-Total Service Value: ₹ 1000.00", "Discount (10.00%): - ₹ 100.00",
                                            "Taxable Service Value: ₹ 900.00", "CGST: ₹ 81.00", "SGST: ₹ 81.00", "IGST: ₹ 0.00"}));
    order.setDiscountType("AMOUNT");
    order.setDiscountAmountText("50");
    EXPECT_EQ(captions(order).at(1), "Discount: - ₹ 50.00");
    order.setDiscountType("PERCENT"); // both typed values are kept
    EXPECT_EQ(order.discountAmountText(), "50");
    EXPECT_EQ(captions(order).at(1), "Discount (10.00%): - ₹ 100.00");

    ServiceDocumentState quotation(ServiceDocumentKind::Quotation);
    ServiceDocumentState invoice(ServiceDocumentKind::Invoice);
    for (ServiceDocumentState* state : {&quotation, &invoice}) {
        state->applyCompanyProfile(QVariantMap{{"tax_enabled", 1}, {"tax_rate", 5.0}, {"tax_regime", "UAE_VAT"}, {"currency_symbol", "AED"}});
        state->setLines({line(2, 100)});
        state->setDiscountType("NONE");
    }
    // 5 % of 200 is 10 on both; the quotation speaks of an estimate, and of the two the invoice
    // alone adds the rate to the VAT caption.
    EXPECT_EQ(captions(quotation), QStringList({"Sub-Total Estimate Value: AED 200.00", "Discount: —",
                                                "Taxable Estimate Value: AED 200.00", "VAT: AED 10.00"}));
    EXPECT_EQ(captions(invoice), QStringList({"Sub-Total Service Value: AED 200.00", "Discount: —",
                                              "Taxable Service Value: AED 200.00", "VAT (5.0%): AED 10.00"}));
    // With the flag off the VAT row disappears altogether; a dash would mean a tax that is not
    // known.
    invoice.setDocumentTaxFlag(false);
    EXPECT_EQ(captions(invoice), QStringList({"Sub-Total Service Value: AED 200.00", "Discount: —",
                                              "Taxable Service Value: AED 200.00"}));
    EXPECT_TRUE(captions(ServiceDocumentState(ServiceDocumentKind::Labour)).isEmpty());
}

// A taxed company whose profile holds no tax rate: no tax figure and no grand total that leaves the tax out, on any
// of the service desks, while lines are typed; an untaxed document needs no rate.
TEST(ServiceWorkspace, WithoutTheCompanysRateNoTaxOrTotalIsShown)
{
    const struct {
        ServiceDocumentKind kind;
        const char* regime;
        QStringList taxRows;
    } cases[] = {
        {ServiceDocumentKind::Quotation, "OMAN_VAT", {"VAT: —"}},
        {ServiceDocumentKind::DeliveryOrder, "UAE_VAT", {"VAT: —"}},
        {ServiceDocumentKind::Invoice, "OMAN_VAT", {"VAT: —"}},
        {ServiceDocumentKind::Invoice, "INDIAN_GST", {"CGST: —", "SGST: —", "IGST: —"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.regime);
        ServiceDocumentState state(c.kind);
        // An empty QVariant for the rate: tax is due but cannot be worked out, so taxUnknown()
        // turns true.
        state.applyCompanyProfile(QVariantMap{{"tax_enabled", 1}, {"tax_rate", QVariant()}, {"tax_regime", c.regime},
                                              {"state_region", "KERALA"}, {"currency_symbol", "RO"}, {"decimal_places", 3}});
        // Built before the lines are set, so the label must follow the state's later changes.
        ServiceWorkspacePanel panel(state);
        state.setLines({line(2, 100)});
        EXPECT_TRUE(state.taxUnknown());
        // Skips the subtotal, discount and taxable rows, which need no rate.
        EXPECT_EQ(captions(state).mid(3), c.taxRows);
        EXPECT_EQ(panel.grandTotalLabel()->text(), "—");
        // Without tax the net is known again: 2 × 100, shown with the 3 decimals of the profile.
        state.setDocumentTaxFlag(false);
        EXPECT_FALSE(state.taxUnknown());
        EXPECT_EQ(panel.grandTotalLabel()->text(), "RO 200.000");
    }
}

TEST(ServiceWorkspace, ButtonsFollowTheDocumentsState)
{
    ServiceDocumentState order(ServiceDocumentKind::DeliveryOrder);
    ServiceWorkspacePanel orderPanel(order);
    EXPECT_EQ(orderPanel.emptyText()->text(), "Service cart sheet empty. Map operations from the left entry desk.");
    EXPECT_FALSE(orderPanel.printButton()->isEnabled());
    EXPECT_EQ(orderPanel.saveButton()->text(), "SAVE DELIVERY ORDER");
    order.setSaved(4, "SDO/26-27/0004");
    EXPECT_TRUE(orderPanel.printButton()->isEnabled());
    EXPECT_EQ(orderPanel.saveButton()->text(), "UPDATE DELIVERY ORDER");
    order.setPrinting(true);
    EXPECT_EQ(orderPanel.printButton()->text(), "LOADING...");
    order.setPosted(true);
    // isHidden is asked because the panel has not been shown yet: isVisible would be false
    // whatever the state.
    EXPECT_TRUE(orderPanel.saveButton()->isHidden());
    EXPECT_FALSE(orderPanel.postedBadge()->isHidden());

    ServiceDocumentState invoice(ServiceDocumentKind::Invoice);
    ServiceWorkspacePanel invoicePanel(invoice);
    QSignalSpy edits(&invoicePanel, &ServiceWorkspacePanel::editLineRequested);
    invoice.setLines({line(1, 10), line(2, 20)});
    // The table needs a size and to be shown before visualRect gives cells that can be clicked.
    invoicePanel.resize(900, 600);
    invoicePanel.show();
    QTableView* table = invoicePanel.linesView();
    // Item views take mouse events on their viewport, and visualRect is in its coordinates, hence
    // the viewport as target.
    const auto click = [table](int row, int column) {
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(row, column)).center());
    };
    // The edit cell emits editLineRequested with the row number, counted from 0.
    click(1, ServiceLinesModel::EditAction);
    EXPECT_EQ(edits.size(), 1);
    EXPECT_EQ(edits.at(0).at(0).toInt(), 1);
    // An invoice can carry a number without an id, and printing is enabled all the same.
    invoice.setSaved(std::nullopt, "SI/26-27/0001");
    invoice.setReadOnly(true);
    // On a read-only invoice both actions are dead: the spy stays at one signal and the two lines
    // remain.
    click(1, ServiceLinesModel::EditAction);
    click(0, ServiceLinesModel::DeleteAction);
    EXPECT_EQ(edits.size(), 1);
    EXPECT_EQ(invoice.lines().size(), 2);
    EXPECT_FALSE(invoicePanel.saveButton()->isEnabled());
    EXPECT_TRUE(invoicePanel.printButton()->isEnabled());
    EXPECT_FALSE(invoicePanel.discountTypeField()->isEnabled());

    // Quotation and delivery order: a press anywhere on the row takes it into the desk.
    order.setLines({line(1, 10), line(3, 5)});
    orderPanel.resize(900, 600);
    orderPanel.show();
    QTest::mouseClick(orderPanel.linesView()->viewport(), Qt::LeftButton, {},
                      orderPanel.linesView()->visualRect(orderPanel.linesView()->model()->index(1, ServiceLinesModel::Description)).center());
    // The click was on the description, yet the row becomes the one being edited, and its colour
    // is then read from column 0.
    EXPECT_EQ(order.editingIndex(), 1);
    EXPECT_EQ(orderPanel.linesView()->model()->index(1, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(0xfe, 0xf3, 0xc7));

    ServiceDocumentState labour(ServiceDocumentKind::Labour);
    labour.applyCompanyProfile(QVariantMap{{"currency_symbol", "₹"}});
    ServiceWorkspacePanel labourPanel(labour);
    labour.setLines(ServiceLine::fromRows({{{"cost_head", "LABOUR"}, {"description", "a"}, {"quantity", 1.5}, {"rate", 100}, {"amount", 150}},
                                           {{"cost_head", "LABOUR"}, {"description", "b"}, {"quantity", 2.5}, {"rate", 100}, {"amount", 250}}},
                                          "Labour Charges"));
    EXPECT_EQ(labourPanel.grandTotalLabel()->text(), "₹ 400.00");
    QStringList texts;
    for (const QLabel* label : labourPanel.findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains("4 Hrs")) << texts.join(" | ").toStdString(); // 1.5 + 2.5, fractions kept
    EXPECT_EQ(labourPanel.saveButton()->text(), "POST CHARGES");
}

TEST(ServiceEntryDesk, RateFieldsKeepTheCompanysDecimalsAndSelectAllOnFocus)
{
    ServiceDocumentState order(ServiceDocumentKind::DeliveryOrder);
    // No decimal_places is given here, and the rate field then allows two.
    order.applyCompanyProfile(QVariantMap{{"currency_symbol", "₹"}});
    ServiceEntryDeskPanel orderDesk(order);
    ServiceDocumentState quotation(ServiceDocumentKind::Quotation);
    ServiceEntryDeskPanel quotationDesk(quotation);
    for (ServiceEntryDeskPanel* desk : {&orderDesk, &quotationDesk}) {
        desk->rateField()->clear();
        // Keys go through the field's validation one at a time: the last 5 of 12.505 is a third
        // decimal and is refused on the order's desk, leaving 12.50. The quotation's state was
        // given no profile, and its field takes the digit.
        QTest::keyClicks(desk->rateField(), "12.505");
    }
    EXPECT_EQ(orderDesk.rateField()->text(), "12.50");
    EXPECT_EQ(order.rateText(), "12.50");
    EXPECT_EQ(quotationDesk.rateField()->text(), "12.505");
    EXPECT_EQ(orderDesk.lineTotalLabel()->text(), "₹ 12.50"); // quantity "1"

    // The rule follows the company's decimals once the profile is read; text set by the program is not vetted.
    order.applyCompanyProfile(QVariantMap{{"decimal_places", 3}});
    // The fourth decimal is refused as it is typed, so 1.2345 stops at 1.234 and is not rounded.
    orderDesk.rateField()->clear();
    QTest::keyClicks(orderDesk.rateField(), "1.2345");
    EXPECT_EQ(orderDesk.rateField()->text(), "1.234");
    order.applyImportedPart({{"item_code", "X"}, {"name", "Y"}, {"selling_price", 5}});
    EXPECT_EQ(orderDesk.rateField()->text(), "5.000");

    order.setCostHead("MATERIAL");
    EXPECT_TRUE(orderDesk.importPartsButton()->isEnabled());
    // Parts can be imported under MATERIAL; under LABOUR the button goes off.
    order.setCostHead("LABOUR");
    EXPECT_FALSE(orderDesk.importPartsButton()->isEnabled());

    order.setQuantityText("1.0");
    // The desk is not shown, so it cannot get real keyboard focus; the event is sent by hand.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(orderDesk.quantityField(), &focusIn);
    // Lets a selection that was put off to the event loop take place before it is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(orderDesk.quantityField()->selectedText(), "1.0");
    // A key replaces the selection, so the field ends at 3 and not at 1.03.
    QTest::keyClicks(orderDesk.quantityField(), "3");
    EXPECT_EQ(order.quantityText(), "3");
}

// A screen's state goes before its widgets: a table laid out after that must not read the lines of a state that
// no longer exists.
TEST(ServiceWorkspace, LinesListEmptiesWhenItsStateIsGone)
{
    // Held by pointer so that the state can be destroyed while the model lives on.
    auto order = std::make_unique<ServiceDocumentState>(ServiceDocumentKind::DeliveryOrder);
    order->setLines({line(1, 100), line(2, 50)});
    ServiceLinesModel model(*order);
    ASSERT_EQ(model.rowCount(), 2);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // Destroys the state. The model must announce it by one reset and then answer with no rows and
    // no headers from its own knowledge.
    order.reset();
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.headerData(ServiceLinesModel::Description, Qt::Horizontal, Qt::DisplayRole).isValid());
}

} // namespace

namespace {

TEST(ServiceLineEditDialog, CorrectsAnInvoiceLineAndRefusesABlankDescription)
{
    QStringList reports;
    FunctionReport report([&](ToastType, const QString& message) { reports << message; });
    ServiceLine original = line(2, 12.5);
    // An empty cost head comes back as GENERAL once the line is confirmed.
    original.costHead = "";
    ServiceLineEditDialog dialog(nullptr, original, CompanyCurrency{"₹", 2, true}, &report);
    EXPECT_EQ(dialog.quantityField()->text() + " " + dialog.rateField()->text(), "2 12.50");
    EXPECT_EQ(dialog.totalLabel()->text(), "Line Total: ₹ 25.00");
    dialog.quantityField()->setText("abc");
    EXPECT_EQ(dialog.totalLabel()->text(), "Line Total: —"); // nothing UPDATE LINE would write
    dialog.quantityField()->setText("2");
    // Blanks and a newline count as no description: confirm reports it and does not accept the
    // dialog.
    dialog.descriptionField()->setPlainText(" \n ");
    dialog.confirm();
    EXPECT_EQ(reports, QStringList({"Description is required."}));
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    dialog.descriptionField()->setPlainText("  Overhaul ");
    dialog.quantityField()->setText("3");
    dialog.confirm();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Read after acceptance: the description is trimmed and the amount is 3 × 12.5 = 37.5.
    const ServiceLine corrected = dialog.line();
    EXPECT_EQ(corrected.costHead, "GENERAL");
    EXPECT_EQ(corrected.description, "Overhaul");
    EXPECT_DOUBLE_EQ(corrected.quantity, 3);
    EXPECT_DOUBLE_EQ(corrected.amount, 37.5);

    // The desk's currency as it stands: three decimals for the rial, and no figure where no profile was read.
    ServiceLineEditDialog oman(nullptr, original, CompanyCurrency{"OMR", 3, true}, &report);
    EXPECT_EQ(oman.totalLabel()->text(), "Line Total: OMR 25.000");
    // A CompanyCurrency built with no values gives an empty label, not even a dash.
    ServiceLineEditDialog unread(nullptr, original, CompanyCurrency(), &report);
    EXPECT_EQ(unread.totalLabel()->text(), "");
}

} // namespace

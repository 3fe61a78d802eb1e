/*
 * Checks that text on screens and in toasts can be drawn by the font it is set in, without Qt
 * borrowing a glyph from elsewhere. A text is laid out in a document, split into runs of one font,
 * and each character is looked up in that run's font. A walk over a widget tree feeds labels,
 * buttons, placeholders and item cells into that lookup. The fixture shows pages through the
 * navigator on one shared stack, which has to be attached before a page is set and detached before
 * the stack goes. Toasts are also measured for height.
 */
#include "support/trading_company.h"
#include "support/widget_helpers.h"

#include "data/company_file/sql.h"
#include "presentation/framework/app_utils.h"
#include "presentation/framework/desktop_toast.h"
#include "presentation/framework/app_navigator.h"
#include "presentation/printing/pdf_preview_screen.h"
#include "presentation/setup/setup_screen.h"
#include "presentation/shell/company_manager_screen.h"
#include "presentation/shell/dashboard_screen.h"
#include "presentation/shell/screen_registry.h"
#include "presentation/widgets/icons.h"

#include <QRawFont>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// The characters of a text (plain or rich) that the font each is drawn with does not hold; Qt would draw
// them from another font, or as an empty box.
QString missingGlyphs(const QString& text, const QFont& font, bool rich)
{
    QTextDocument document;
    document.setDefaultFont(font);
    if (rich)
        document.setHtml(text);
    else
        document.setPlainText(text);
    QString missing;
    // A fragment is a run of text with one format, so "Total <b>due</b>" gives two, and the bold
    // part is looked up in the bold font.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // A raw font is one physical font without Qt's fallback, so its answer does not count
            // glyphs borrowed from another family.
            const QRawFont raw = QRawFont::fromFont(fragment.charFormat().font());
            // UCS-4 joins surrogate pairs: an emoji such as U+1F389 is tested as one character,
            // not as two halves that no font holds.
            for (const char32_t c : fragment.text().toUcs4())
                if (!QChar::isSpace(c) && c != QChar::LineSeparator && !raw.supportsCharacter(c))
                    missing += QString::fromUcs4(&c, 1);
        }
    }
    return missing;
}

// Every text that the widgets under `root` draw, and every button caption shown as written: labels, buttons, field hints, list and table cells.
void expectEveryGlyph(QWidget* root)
{
    root->ensurePolished();
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    // findChildren returns descendants only, so the root is added by hand; a toast or label passed
    // as root is checked too.
    widgets.prepend(root);
    for (QWidget* w : widgets) {
        // Polishing applies the style sheet, which may change the font; a widget not yet shown
        // could otherwise report a font it is not drawn with.
        w->ensurePolished();
        const auto check = [w](const QString& text, const QFont& font, bool rich) {
            const QString missing = missingGlyphs(text, font, rich);
            EXPECT_TRUE(missing.isEmpty()) << w->metaObject()->className() << " " << w->objectName().toStdString() << ": "
                                           << text.left(80).toStdString() << " lacks " << missing.toStdString() << " in "
                                           << font.family().toStdString();
        };
        if (auto* label = qobject_cast<QLabel*>(w)) {
            // The same choice QLabel makes: under AutoText the content decides, and markup read as
            // plain text would have its tags checked as characters.
            const bool rich = label->textFormat() == Qt::RichText
                || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
            check(label->text(), label->font(), rich);
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            check(button->text(), button->font(), false);
            // A lone "&" would be drawn as the underline of a shortcut instead of itself.
            EXPECT_FALSE(QString(button->text()).remove(QStringLiteral("&&")).contains(QLatin1Char('&'))) << button->text().toStdString();
        } else if (auto* field = qobject_cast<QLineEdit*>(w)) {
            check(field->placeholderText(), field->font(), false);
        } else if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->model()) {
            const QAbstractItemModel* model = view->model();
            // Only the first 20 top-level rows are read, which bounds the work on long lists.
            for (int row = 0; row < std::min(model->rowCount(), 20); ++row) {
                for (int column = 0; column < model->columnCount(); ++column) {
                    const QModelIndex index = model->index(row, column);
                    // A cell's own font wins over the view's, as it does when the cell is painted.
                    const QVariant font = index.data(Qt::FontRole);
                    check(index.data().toString(), font.isValid() ? font.value<QFont>() : view->font(), false);
                }
            }
        }
    }
}

class GlyphTest : public TradingCompanyTest {
protected:
    void SetUp() override
    {
        TradingCompanyTest::SetUp();
        addCustomer(100001, "Anand Stores");
        addProduct("Clutch Plate", 4, 900, 1250);
        addProduct("Brake Pad", 0, 150, 240); // low stock on the dashboard
        sql::exec(db(), "UPDATE products SET bin_location = 'RACK 3', item_code = 'BP-1' WHERE name = 'Brake Pad'");
        stack.resize(1280, 720);
        AppNavigator::attach(&stack);
    }
    void TearDown() override
    {
        // The stack is a member and outlives this call, so the navigator lets go of it while it
        // still exists.
        AppNavigator::attach(nullptr);
        TradingCompanyTest::TearDown();
    }
    // Shows the screen as a page and checks it once its loads have run.
    void expectScreen(QWidget* screen)
    {
        SCOPED_TRACE(screen->metaObject()->className());
        AppNavigator::setRoot(screen);
        stack.show();
        QCoreApplication::processEvents();
        expectEveryGlyph(screen);
    }
    QStackedWidget stack;
};

TEST_F(GlyphTest, IconFontHoldsEveryIconOfTheProgram)
{
    const QRawFont raw = QRawFont::fromFont(Icons::font(20));
    // A missing family is silently replaced by another font, so the test stops here before the
    // lookups below would question the wrong one.
    ASSERT_EQ(raw.familyName(), Icons::family()) << "the icon font is not in the asset folder";
    // The list is kept by hand: an icon is looked up only if it is named here.
    for (const char16_t icon : {Icons::person, Icons::factory, Icons::save, Icons::print, Icons::celebration, Icons::close,
                                Icons::pointOfSale, Icons::tableChart, Icons::searchOff, Icons::zoomIn, Icons::zoomOut})
        EXPECT_TRUE(raw.supportsCharacter(icon)) << std::hex << int(icon);
}

TEST_F(GlyphTest, EveryCharacterOfTheScreensIsInItsFont)
{
    expectScreen(new CompanyManagerScreen);
    auto* dashboard = new DashboardScreen;
    expectScreen(dashboard);
    // The dashboard is still the root page here, so each category is checked on the same widget;
    // the next expectScreen replaces it.
    for (const char* category : {"INVENTORY", "FINANCE", "SERVICES", "REPORTS"}) {
        dashboard->state().selectCategory(category);
        expectEveryGlyph(dashboard);
    }
    for (const char* id : {"InventoryScreen", "PartiesScreen", "BillingScreen", "StockAdjustmentScreen", "UnitsMasterScreen", "SalesReturnScreen",
                           "VoucherConfiguration", "CashReceiptScreen", "CashPaymentScreen"})
        expectScreen(ScreenRegistry::create(id));
    expectScreen(new SetupScreen("NEW CO", "new.db"));
    expectScreen(new PdfPreviewScreen(QByteArray(), "x.pdf"));
}

TEST_F(GlyphTest, ToastsShowEveryCharacterAndTheirWholeText)
{
    ShownWindow shown;
    const QString messages[] = {
        "🎉 Bulk import completed: 2 products integrated safely.",
        "Please enter a valid quantity greater than zero for this line before adding it to the cart",
        "Insufficient stock for BRAKE PAD (available 2, needed 5); CLUTCH PLATE (available 0, needed 1); "
        "AIR FILTER (available 1, needed 3). Reduce the quantities or receive the stock first.",
    };
    for (const QString& message : messages) {
        SCOPED_TRACE(message.toStdString());
        AppUtils::toastInfo(&shown.window, message);
        ToastView* toast = DesktopToast::current();
        ASSERT_NE(toast, nullptr);
        auto* text = toast->findChild<QLabel*>("toastMessage");
        expectEveryGlyph(toast);
        // The height the message takes when wrapped at the label's actual width; 2000 is just
        // ample room. A text wrapping to three lines needs three lines of height, and a shorter
        // label would cut off the last.
        const QRect needed = QFontMetrics(text->font()).boundingRect(QRect(0, 0, text->width(), 2000), Qt::TextWordWrap,
                                                                    message);
        EXPECT_GE(text->height(), needed.height());
        // Fires the toast's lifetime timer instead of waiting for it, before the next message is
        // shown.
        fireTimer(toast->lifetime());
    }
}

} // namespace

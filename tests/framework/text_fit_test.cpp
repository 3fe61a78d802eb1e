#include "support/widget_helpers.h"

#include "presentation/widgets/clamped_text_delegate.h"
#include "presentation/widgets/elided_label.h"
#include "presentation/widgets/text_limit.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

const QString kLongName = QString("HEAVY DUTY HYDRAULIC ").repeated(15).trimmed(); // about 300 characters

} // namespace

// A cart line's name takes at most two lines, broken between words, the second cut with an ellipsis; the further
// line (a reference, an item code) keeps its own line; a name that fits is shown whole and uncut.
TEST(ClampedText, ANameTakesAtMostItsLinesAndTheCodeKeepsItsOwn)
{
    QFont font;
    const QFontMetrics metrics(font);
    const struct {
        int lines;
        QString text;
        QStringList shown; // empty: checked by shape below
        bool cut;
    } cases[] = {
        {2, "BOLT\nSKU-1", {"BOLT", "SKU-1"}, false},
        {2, kLongName + "\nREF-9", {}, true},
        {1, kLongName + "\nCMT-OPC-50", {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.left(20).toStdString());
        ClampedTextDelegate delegate(c.lines);
        bool cut = false;
        const QStringList shown = delegate.shownLines(c.text, font, 220, &cut);
        EXPECT_EQ(cut, c.cut);
        if (!c.shown.isEmpty()) {
            EXPECT_EQ(shown, c.shown);
            continue;
        }
        ASSERT_EQ(shown.size(), c.lines + 1);
        EXPECT_EQ(shown.last(), c.text.section('\n', 1)) << "the second line of text is the code, not more name";
        EXPECT_TRUE(shown.at(c.lines - 1).endsWith(QChar(0x2026)));
        for (const QString& line : shown)
            EXPECT_LE(metrics.horizontalAdvance(line), 220) << line.toStdString();
        if (c.lines > 1) {
            EXPECT_TRUE(kLongName.startsWith(shown.first() + ' ')) << "the first line breaks between words";
        }
    }

    // A cart's name of 100 characters is read whole, over the lines it takes.
    const QString name100 = kLongName.left(100);
    bool cut = true;
    const QStringList whole = ClampedTextDelegate(ClampedTextDelegate::allLines).shownLines(name100 + "\nREF-9", font, 220, &cut);
    EXPECT_FALSE(cut);
    EXPECT_GT(whole.size(), 3);
    EXPECT_EQ(whole.mid(0, whole.size() - 1).join(' '), name100.trimmed());
    EXPECT_EQ(whole.last(), "REF-9");
}

// A label over two lines keeps its height whatever its text, and a cut text is whole in its tooltip.
TEST(ClampedText, AnElidedLabelKeepsItsHeightAndTellsTheWholeText)
{
    ShownWindow shown;
    auto* label = new ElidedLabel("Short", &shown.window, 2);
    label->setGeometry(0, 0, 200, label->sizeHint().height());
    label->show();
    const int height = label->sizeHint().height();
    EXPECT_FALSE(label->isCut());
    label->setFullText(kLongName);
    EXPECT_EQ(label->sizeHint().height(), height);
    EXPECT_TRUE(label->isCut());
    EXPECT_EQ(label->toolTip(), kLongName);
    EXPECT_EQ(label->text().count('\n'), 1);

    // Lines of a message beyond the label's own run on in its last line: none is drawn half out of sight.
    label->setFullText("SHORT STOCK!\n• Live stock: 100\n• On the date: 0");
    EXPECT_EQ(label->text(), "SHORT STOCK!\n• Live stock: 100 • On the date: 0");
    EXPECT_FALSE(label->isCut());
}

// A name field stops at its limit and says so.
TEST(ClampedText, ANameFieldStopsAtItsLimitAndSaysSo)
{
    ShownWindow shown;
    auto* field = new QLineEdit(&shown.window);
    TextLimit::apply(field, TextLimit::name);
    field->show();
    field->setFocus();
    QTest::keyClicks(field, QString("A").repeated(TextLimit::name + 5));
    EXPECT_EQ(field->text().size(), TextLimit::name);
    EXPECT_EQ(QToolTip::text(), TextLimit::message(TextLimit::name));
}

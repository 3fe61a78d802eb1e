/*
 * Presents loaded help and release documents as scrolling lists of widgets. The HelpDocumentView
 * constructor builds a header over three stacked pages and starts HelpDocuments::load; _loaded
 * then either shows a message or lets the subclass's fill add widgets to the shared _list before
 * switching to the content page. ReleaseHistoryView adds a section per release, HelpCentreView a
 * clickable card per topic. A card passes its topic map to _showHelpTopic, which lays it out in an
 * overlay dialog, and a tutorial button there leads to _openTutorial.
 */
#include "presentation/shell/help_centre_view.h"

#include "services/web_request.h"
#include "presentation/framework/desktop/overlay_dialog.h"
#include "presentation/shell/screen_registry.h"
#include "presentation/widgets/icons.h"
#include "presentation/framework/screen_parts.h"

#include <QDebug>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

// The sidebar asks for these two screens by the same names written as strings, so a renamed class
// needs those strings changed as well.
QUARVO_REGISTER_SCREEN(ReleaseHistoryView);
QUARVO_REGISTER_SCREEN(HelpCentreView);

namespace {

// Document values pass through here before they are shown or tested for emptiness, which keeps the
// conversion rule in one place.
QString textOf(const QVariant& value)
{
    return WebRequest::jsonText(value);
}

// The label is created without a parent; the layout it is added to gives it one and with that an
// owner.
QLabel* label(const QString& text, const QString& style)
{
    auto* l = new QLabel(text);
    l->setStyleSheet(style);
    return l;
}

// The icon is a text character, so its size comes from a style sheet fragment and not from a
// pixmap.
QLabel* iconLabel(char16_t icon, int size, const QString& color)
{
    auto* l = label(Icons::text(icon), QStringLiteral("color: %1; background: transparent; %2").arg(color, Icons::style(size)));
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// A dark band with an icon, a heading and a line under it, and a close button.
QFrame* headerBand(char16_t icon, const QString& iconColor, const QString& heading, const QString& subline, QToolButton** close)
{
    // The close button is handed back through the out parameter without a click handler, because
    // one caller emits a signal and the other rejects a dialog. The caller must connect it.
    auto* band = new QFrame;
    band->setObjectName(QStringLiteral("helpHeaderBand"));
    band->setStyleSheet(QStringLiteral("#helpHeaderBand { background: #0f172a; border-top-left-radius: 8px; border-top-right-radius: 8px; }"));
    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(16, 12, 8, 12);
    row->addWidget(iconLabel(icon, 24, iconColor));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* title = label(heading, QStringLiteral("color: white; font-weight: bold; font-size: 15px;"));
    texts->addWidget(title);
    // An empty subline adds no label, so the heading does not sit above a blank line.
    if (!subline.isEmpty())
        texts->addWidget(label(subline, QStringLiteral("color: #94a3b8; font-size: 11px;")));
    // The stretch gives the texts all spare width and pushes the close button to the right edge.
    row->addLayout(texts, 1);
    *close = new QToolButton;
    (*close)->setText(Icons::text(Icons::close));
    (*close)->setToolTip(QStringLiteral("Close"));
    (*close)->setStyleSheet(QStringLiteral("QToolButton { color: white; border: none; padding: 4px; %1 } "
                                           "QToolButton:focus { background: #334155; border-radius: 4px; }").arg(Icons::style(20)));
    row->addWidget(*close);
    return band;
}

QLabel* chip(const QString& text)
{
    auto* c = label(text.toUpper(), QStringLiteral("color: #1d4ed8; background: #dbeafe; border-radius: 8px; padding: 1px 8px; "
                                                   "font-size: 10px; font-weight: bold;"));
    c->setObjectName(QStringLiteral("categoryChip"));
    // Maximum keeps the chip as wide as its text; otherwise the column would stretch its coloured
    // background across the whole card.
    c->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return c;
}

QLabel* bullet(const QString& text, const QString& color)
{
    // The text is escaped because the label renders rich text: "a < b" would otherwise be read as
    // markup. Both values go into one arg call, so a "%1" inside the document's text is left as it
    // is; chained calls could replace it.
    auto* line = new QLabel(QStringLiteral("<span style=\"color:%1\">&#8226;</span>&nbsp;&nbsp;%2").arg(color, text.toHtmlEscaped()));
    line->setTextFormat(Qt::RichText);
    line->setWordWrap(true);
    line->setObjectName(QStringLiteral("bulletLine"));
    return line;
}

bool isList(const QVariant& value)
{
    // Tests the exact type, so a plain string is not a list, and neither is a QStringList,
    // although it could be converted to one.
    return value.typeId() == QMetaType::QVariantList;
}

// One line per element of a list; nothing for a value that is not a list.
QStringList linesOf(const QVariant& value)
{
    QStringList lines;
    if (!isList(value))
        return lines;
    for (const QVariant& element : value.toList())
        lines << textOf(element);
    return lines;
}


// Text of at most two lines, the second cut with an ellipsis when the text is longer.
class TwoLineLabel : public QWidget {
public:
    explicit TwoLineLabel(const QString& text) : _text(text)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Room for two lines is reserved even when the text needs one, so described cards keep an
        // even height. With a line spacing of 15 px that makes 32 px; an empty text takes no
        // height at all. The height is set once, from the font in force at construction.
        setFixedHeight(text.isEmpty() ? 0 : fontMetrics().lineSpacing() * 2 + 2);
        setObjectName(QStringLiteral("topicDescription"));
    }
    QString text() const { return _text; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(QColor(QStringLiteral("#475569")));
        // The layout serves only to find where the first line breaks. It is rebuilt on each paint,
        // so the break follows the current width after a resize.
        QTextLayout layout(_text, font());
        layout.beginLayout();
        QTextLine first = layout.createLine();
        if (!first.isValid())
            return;
        // The width must be set before textLength is read, since it decides how many characters
        // the line takes.
        first.setLineWidth(width());
        const QString firstText = _text.mid(first.textStart(), first.textLength());
        layout.endLayout();
        const QFontMetrics metrics = fontMetrics();
        painter.drawText(QPoint(0, metrics.ascent()), firstText.trimmed());
        // Everything after the break becomes the second line. If "Create an invoice and print it"
        // breaks after 18 characters, the first line is "Create an invoice" once trimmed and the
        // rest is "and print it", elided only if that is still too wide.
        const QString rest = _text.mid(first.textStart() + first.textLength()).trimmed();
        if (!rest.isEmpty())
            painter.drawText(QPoint(0, metrics.lineSpacing() + metrics.ascent()), metrics.elidedText(rest, Qt::ElideRight, width()));
    }

private:
    QString _text;
};

// A card that acts on a click, Enter or Space.
class ClickableCard : public QFrame {
public:
    // May stay unset; the card then ignores clicks and passes keys to the base class.
    std::function<void()> onClick;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        QFrame::mouseReleaseEvent(event);
        // The release must fall inside the card, so a user can cancel a press by dragging off it
        // before letting go.
        if (onClick && rect().contains(event->position().toPoint()))
            onClick();
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        // Qt reports the main Return key and the keypad Enter key as different codes, so both are
        // listed. Other keys go to the base class, which lets a parent handle them.
        if (onClick && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space))
            onClick();
        else
            QFrame::keyPressEvent(event);
    }
};

} // namespace

// Sets up everything _loaded touches before the load starts. The pages must be added in the order
// of the Page enum, because page() and _loaded convert between enum values and stack indexes:
// Loading is 0, Message 1, Content 2.
HelpDocumentView::HelpDocumentView(HelpDocuments::Kind kind, Texts texts, QWidget* parent)
    : QWidget(parent), _texts(std::move(texts)), _pages(new QStackedWidget), _message(new QLabel),
      _detail(new QLabel), _list(new QVBoxLayout)
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // The title and the close button stay on top whatever the body shows.
    QToolButton* close = nullptr;
    root->addWidget(headerBand(_texts.icon, kind == HelpDocuments::Kind::Help ? QStringLiteral("#7dd3fc") : QStringLiteral("#fbbf24"),
                               _texts.heading, _texts.subline, &close));
    close->setObjectName(QStringLiteral("helpCloseButton"));
    // The view does not close itself; it only emits the signal, and whoever hosts it decides what
    // happens.
    connect(close, &QToolButton::clicked, this, &HelpDocumentView::closeRequested);
    root->addWidget(_pages, 1);

    QWidget* loading = busyPage(this);
    loading->setObjectName(QStringLiteral("helpLoading"));
    // Needed for a QWidget subclass, which would otherwise not paint the background from its style
    // sheet.
    loading->setAttribute(Qt::WA_StyledBackground);
    loading->setStyleSheet(QStringLiteral("#helpLoading { background: #f1f5f9; }"));
    // The first page added to a stack becomes the current one, so the spinner shows without a call
    // to setCurrentIndex.
    _pages->addWidget(loading);

    auto* message = new QWidget;
    auto* messageColumn = new QVBoxLayout(message);
    messageColumn->setContentsMargins(32, 16, 32, 16);
    // This stretch and its twin after the detail line centre the icon and texts vertically.
    messageColumn->addStretch();
    messageColumn->addWidget(iconLabel(Icons::cloudOff, 48, QStringLiteral("#94a3b8")));
    _message->setAlignment(Qt::AlignCenter);
    _message->setWordWrap(true);
    _message->setStyleSheet(QStringLiteral("color: #334155; font-weight: bold;"));
    messageColumn->addWidget(_message);
    _detail->setAlignment(Qt::AlignCenter);
    _detail->setWordWrap(true);
    _detail->setStyleSheet(QStringLiteral("color: #64748b;"));
    messageColumn->addWidget(_detail);
    messageColumn->addStretch();
    _pages->addWidget(message);

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* listWidget = new QWidget;
    listWidget->setObjectName(QStringLiteral("helpList"));
    listWidget->setStyleSheet(QStringLiteral("#helpList { background: #f8fafc; }"));
    // From here on the list widget owns _list, which was created without a parent; the member
    // stays only as a way to reach it.
    listWidget->setLayout(_list);
    _list->setContentsMargins(16, 16, 16, 16);
    _list->setSpacing(10);
    scroll->setWidget(listWidget);
    _pages->addWidget(scroll);

    // The callback has to arrive after construction: fill is pure virtual at this level, and the
    // subclass that implements it does not exist yet while this constructor runs.
    HelpDocuments::load(kind, this, [this](const HelpDocuments::Loaded& loaded) { _loaded(loaded); });
}

HelpDocumentView::Page HelpDocumentView::page() const
{
    // The plain cast holds only while the stack has exactly the enum's pages in the enum's order.
    return Page(_pages->currentIndex());
}

QString HelpDocumentView::message() const
{
    return _message->text();
}

QString HelpDocumentView::detail() const
{
    return _detail->text();
}

// Ends the loading state in one of four ways: no service, failed, empty, or content. It is written
// for a single call, since fill appends to _list without clearing it first.
void HelpDocumentView::_loaded(const HelpDocuments::Loaded& loaded)
{
    // Checked first because a missing service has its own wording and must not be reported as a
    // failed load that is worth retrying.
    if (loaded.noService) {
        _message->setText(_texts.noService);
        _detail->setText(_texts.noServiceDetail);
        _pages->setCurrentIndex(int(Page::Message));
        return;
    }
    // Absent items mean the load failed; present but empty items mean it worked and there is
    // nothing to show. Only a failure gets the advice to retry, and the detail line is cleared for
    // an empty document.
    if (!loaded.items || loaded.items->isEmpty()) {
        _message->setText(loaded.items ? _texts.empty : _texts.failed);
        _detail->setText(loaded.items ? QString() : QStringLiteral("Please try again later."));
        _pages->setCurrentIndex(int(Page::Message));
        return;
    }
    fill(_list, *loaded.items);
    // Must follow fill: the stretch takes up the spare height below the last entry and so keeps a
    // short list at the top.
    _list->addStretch();
    _pages->setCurrentIndex(int(Page::Content));
}

// The texts are matched to the Texts struct by position: icon, heading, subline, failed, empty,
// noService, noServiceDetail. All but the first are strings, so swapping two of them still
// compiles and shows the wrong message.
ReleaseHistoryView::ReleaseHistoryView(QWidget* parent)
    : HelpDocumentView(HelpDocuments::Kind::ReleaseHistory,
                       {Icons::autoAwesome, QStringLiteral("WHAT'S NEW"), QStringLiteral("Latest improvements in Quarvo"),
                        QStringLiteral("Unable to load release history."), QStringLiteral("No release history is currently available."),
                        QStringLiteral("This build has no release history service."),
                        QStringLiteral("Release notes come from the vendor's update server, and this build was made without its "
                                       "address.")},
                       parent)
{
}

// Runs only with at least one item. The first one is marked as the latest purely by position;
// neither versions nor dates are compared, so the document has to list the newest release first.
void ReleaseHistoryView::fill(QVBoxLayout* list, const QList<QVariantMap>& items)
{
    for (int i = 0; i < items.size(); ++i)
        list->addWidget(_buildReleaseSection(items[i], i == 0));
    auto* end = label(QStringLiteral("Quarvo Release History"), QStringLiteral("color: #94a3b8; font-size: 10px;"));
    end->setAlignment(Qt::AlignCenter);
    list->addWidget(end);
}

QWidget* ReleaseHistoryView::_buildReleaseSection(const QVariantMap& release, bool latest)
{
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("releaseSection"));
    box->setStyleSheet(QStringLiteral("#releaseSection { background: white; border: 1px solid %1; border-radius: 8px; }")
                           .arg(latest ? QStringLiteral("#93c5fd") : QStringLiteral("#e2e8f0")));
    auto* column = new QVBoxLayout(box);
    // The 1 px margins keep the header's own background from painting over the section's border.
    column->setContentsMargins(1, 1, 1, 10);
    auto* header = new QFrame;
    header->setObjectName(QStringLiteral("releaseHeader"));
    header->setStyleSheet(QStringLiteral("#releaseHeader { background: %1; border-top-left-radius: 8px; border-top-right-radius: 8px; }")
                              .arg(latest ? QStringLiteral("#eff6ff") : QStringLiteral("#f8fafc")));
    auto* row = new QHBoxLayout(header);
    // The prefix is added here, so a version of "2.4" reads "v2.4" and the document should carry
    // the bare number.
    auto* badge = label(QStringLiteral("v") + textOf(release.value(QStringLiteral("version"))),
                        QStringLiteral("color: white; background: %1; border-radius: 6px; padding: 3px 8px; font-weight: bold;")
                            .arg(latest ? QStringLiteral("#2563eb") : QStringLiteral("#334155")));
    badge->setObjectName(QStringLiteral("versionBadge"));
    row->addWidget(badge, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* title = label(textOf(release.value(QStringLiteral("title"))), QStringLiteral("font-weight: bold; color: #0f172a;"));
    title->setWordWrap(true);
    texts->addWidget(title);
    texts->addWidget(label(textOf(release.value(QStringLiteral("release_date"))), QStringLiteral("color: #64748b; font-size: 10px;")));
    row->addLayout(texts, 1);
    if (latest) {
        auto* latestBadge = label(QStringLiteral("LATEST"), QStringLiteral("color: white; background: #16a34a; border-radius: 6px; "
                                                                          "padding: 2px 8px; font-size: 10px; font-weight: bold;"));
        latestBadge->setObjectName(QStringLiteral("latestBadge"));
        row->addWidget(latestBadge, 0, Qt::AlignTop);
    }
    column->addWidget(header);
    const QString bulletColor = latest ? QStringLiteral("#2563eb") : QStringLiteral("#64748b");
    // If "changes" is missing or not a list, linesOf returns nothing and the section consists of
    // its header alone.
    for (const QString& change : linesOf(release.value(QStringLiteral("changes")))) {
        QLabel* line = bullet(change, bulletColor);
        line->setContentsMargins(12, 0, 12, 0);
        column->addWidget(line);
    }
    return box;
}

HelpCentreView::HelpCentreView(QWidget* parent)
    : HelpDocumentView(HelpDocuments::Kind::Help,
                       {Icons::helpOutline, QStringLiteral("HELP"), QStringLiteral("Learn how to use Quarvo"),
                        QStringLiteral("Unable to load help content."), QStringLiteral("No help content is currently available."),
                        QStringLiteral("This build has no help service."),
                        QStringLiteral("Help topics come from the vendor's update server, and this build was made without its "
                                       "address.")},
                       parent)
{
}

// Returns a reference to a function-local static, so assigning to the result swaps the opener for
// the whole process until it is assigned again. A test that replaces it has to put the old one
// back.
std::function<bool(const QUrl&)>& HelpCentreView::urlOpener()
{
    static std::function<bool(const QUrl&)> opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return opener;
}

void HelpCentreView::_openTutorial(const QString& address)
{
    // Strict mode makes a malformed address invalid, where the default mode would try to repair
    // it.
    const QUrl url(address, QUrl::StrictMode);
    // All three conditions are needed: a file or plain http address fails on its scheme, and an
    // https address with nothing between the slashes fails on its empty host. Such an address is
    // logged and never reaches the opener.
    if (!url.isValid() || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 || url.host().isEmpty()) {
        qDebug().noquote() << QStringLiteral("Tutorial Launch Error: not an https address: %1").arg(address);
        return;
    }
    if (!urlOpener()(url))
        qDebug().noquote() << QStringLiteral("Could not open tutorial: %1").arg(address);
}

void HelpCentreView::fill(QVBoxLayout* list, const QList<QVariantMap>& items)
{
    for (const QVariantMap& topic : items)
        list->addWidget(_buildHelpTopicCard(topic));
}

QWidget* HelpCentreView::_buildHelpTopicCard(const QVariantMap& topic)
{
    auto* card = new ClickableCard;
    card->setObjectName(QStringLiteral("helpTopicCard"));
    // Makes the card reachable with Tab as well as by a click, which the Enter and Space handling
    // depends on.
    card->setFocusPolicy(Qt::StrongFocus);
    card->setCursor(Qt::PointingHandCursor);
    card->setStyleSheet(QStringLiteral("#helpTopicCard { background: white; border: 1px solid #e2e8f0; border-radius: 8px; } "
                                       "#helpTopicCard:focus { border: 2px solid #2563eb; }"));
    auto* row = new QHBoxLayout(card);
    row->addWidget(iconLabel(Icons::book, 22, QStringLiteral("#2563eb")), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    const QString category = textOf(topic.value(QStringLiteral("category")));
    texts->addWidget(chip(category.isEmpty() ? QStringLiteral("GENERAL") : category));
    const QString title = textOf(topic.value(QStringLiteral("title")));
    auto* heading = label(title.isEmpty() ? QStringLiteral("Help Topic") : title, QStringLiteral("font-weight: bold; color: #0f172a;"));
    heading->setObjectName(QStringLiteral("topicTitle"));
    texts->addWidget(heading);
    // Only a two-line extract appears on the card; the full description is in the popup.
    texts->addWidget(new TwoLineLabel(textOf(topic.value(QStringLiteral("description")))));
    row->addLayout(texts, 1);
    row->addWidget(iconLabel(Icons::chevronRight, 22, QStringLiteral("#94a3b8")));
    // The topic is captured by value because the card outlives the list that fill receives by
    // reference. QVariantMap shares its data, so the copy costs little.
    card->onClick = [this, topic] { _showHelpTopic(topic); };
    return card;
}

QWidget* HelpCentreView::_showHelpTopic(const QVariantMap& topic)
{
    auto* panel = new QFrame;
    panel->setObjectName(QStringLiteral("helpTopicPanel"));
    panel->setStyleSheet(QStringLiteral("#helpTopicPanel { background: white; border-radius: 8px; }"));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const QString title = textOf(topic.value(QStringLiteral("title")));
    QToolButton* close = nullptr;
    // Fallbacks differ by place: a topic without a title is headed "Help" here but "Help Topic" on
    // its card. The empty subline leaves the band with a single line.
    QFrame* band = headerBand(Icons::book, QStringLiteral("#7dd3fc"), title.isEmpty() ? QStringLiteral("Help") : title, QString(), &close);
    column->addWidget(band);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget;
    auto* lines = new QVBoxLayout(body);
    lines->setContentsMargins(20, 16, 20, 16);
    lines->setSpacing(10);
    const QString category = textOf(topic.value(QStringLiteral("category")));
    lines->addWidget(chip(category.isEmpty() ? QStringLiteral("GENERAL") : category));
    auto* description = label(textOf(topic.value(QStringLiteral("description"))), QStringLiteral("color: #334155;"));
    description->setWordWrap(true);
    lines->addWidget(description);
    const QVariant tips = topic.value(QStringLiteral("tips"));
    // The test is for a list, not for content: an empty list still gets the TIPS heading and an
    // empty box, while a missing value gets neither.
    if (isList(tips)) {
        lines->addWidget(new QLabel(Icons::html(Icons::lightbulb, 16, QColor(QStringLiteral("#f59e0b"))) + QStringLiteral("&nbsp;<b>TIPS</b>")));
        auto* box = new QFrame;
        box->setObjectName(QStringLiteral("tipsBox"));
        box->setStyleSheet(QStringLiteral("#tipsBox { background: #fff7ed; border: 1px solid #fed7aa; border-radius: 6px; }"));
        auto* tipLines = new QVBoxLayout(box);
        for (const QString& tip : linesOf(tips))
            tipLines->addWidget(bullet(tip, QStringLiteral("#ea580c")));
        lines->addWidget(box);
    }
    const QString tutorial = textOf(topic.value(QStringLiteral("tutorial_url")));
    if (!tutorial.isEmpty()) {
        auto* watch = new QPushButton(Icons::icon(Icons::playCircle, QColor(Qt::white)), QStringLiteral("WATCH TUTORIAL"));
        watch->setObjectName(QStringLiteral("watchTutorial"));
        watch->setStyleSheet(QStringLiteral("QPushButton { background: #dc2626; color: white; font-weight: bold; padding: 8px 16px; "
                                            "border-radius: 4px; } QPushButton:focus { outline: 2px solid #f59e0b; }"));
        // The address is captured by value since the topic reference may be gone by the time of
        // the click. With the panel as context, the connection ends when the panel is destroyed.
        connect(watch, &QPushButton::clicked, panel, [tutorial] { _openTutorial(tutorial); });
        lines->addWidget(watch, 0, Qt::AlignLeft);
    }
    lines->addStretch();
    // The body is handed over once its layout is set and filled; a scroll area does not show a
    // widget properly if its layout is added afterwards.
    scroll->setWidget(body);
    column->addWidget(scroll, 1);
    auto* popup = new OverlayDialog(this, panel, QSize(580, 520));
    popup->setAttribute(Qt::WA_DeleteOnClose);
    // Connected only now because the button was made with the header, before the popup existed.
    connect(close, &QToolButton::clicked, popup, &QDialog::reject);
    // The callback is empty because a topic is only read; closing it yields no result to act on.
    popup->openWith([](int) {});
    return panel;
}

/*
 * Builds the scrolling console of launcher tiles and refills it when the selected category's
 * launchers change. The console is built once and leaves its holder and grid layout in members,
 * which rebuildTiles needs, so it must be built first. rebuildTiles asks the state for the
 * launchers, makes a card for each and places them three to a row. Tile heights come from the
 * holder's width, and are set both when it is resized and after a rebuild.
 */
#include "presentation/shell/dashboard_screen.h"

#include "presentation/shell/dashboard_parts.h"
#include "presentation/shell/screen_registry.h"
#include "presentation/widgets/icons.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

// The dashboard's module console: the grid of launcher tiles of the selected category.

using namespace DashboardParts;

namespace {

// Used as the grid's spacing and again in fitTiles, where the two gaps between three columns are
// taken off the width; both must use the same value.
constexpr int kTileGap = 12;
constexpr int kTileMinHeight = 56;

// A launcher tile: a button drawn as a card; its height follows the grid's width (LauncherGrid).
class LauncherCard : public QPushButton {
public:
    explicit LauncherCard(QWidget* parent = nullptr) : QPushButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(kTileMinHeight);
    }
    QSize sizeHint() const override { return {230, height()}; }
    // The button has no text of its own, its content being in a child layout, so the minimum width
    // is taken from that layout; before one is set it is 0.
    QSize minimumSizeHint() const override { return {layout() ? layout()->minimumSize().width() : 0, kTileMinHeight}; }
};

// The grid of tiles, three per row: each tile is 2.8 times wider than high (at least kTileMinHeight).
// A scroll area does not honour height-for-width, so the heights are set here from the width.
class LauncherGrid : public QWidget {
public:
    using QWidget::QWidget;
    // At a width of 900 a tile gets (900 - 24) / 3 = 292 pixels, so its height is int(292 / 2.8) =
    // 104. At a width of 400 a tile is 125 wide, which would give 44, so the minimum of 56
    // applies. Cards already at the right height are left alone, which avoids needless layout
    // passes.
    void fitTiles()
    {
        const int tileWidth = (width() - 2 * kTileGap) / 3;
        const int height = std::max(kTileMinHeight, int(tileWidth / 2.8));
        for (LauncherCard* card : findChildren<LauncherCard*>(Qt::FindDirectChildrenOnly))
            if (card->height() != height)
                card->setFixedHeight(height);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        fitTiles();
    }
};

} // namespace

QVBoxLayout* DashboardScreen::_buildModuleConsole()
{
    auto* console = new QVBoxLayout;
    _consoleHeading = label(QString(), QStringLiteral("color: #334155; font-weight: bold; font-size: 13px;"));
    console->addWidget(_consoleHeading);
    auto* scroll = new QScrollArea;
    // Makes the holder follow the viewport's width; that resize is what reaches
    // LauncherGrid::resizeEvent and refits the tiles.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto* gridHolder = new LauncherGrid;
    _tileHolder = gridHolder;
    gridHolder->setObjectName(QStringLiteral("tileGrid"));
    gridHolder->setStyleSheet(QStringLiteral("#tileGrid { background: #f1f5f9; }"));
    auto* gridColumn = new QVBoxLayout(gridHolder);
    gridColumn->setContentsMargins(0, 0, 0, 0);
    _tileGrid = new QGridLayout;
    _tileGrid->setSpacing(kTileGap);
    gridColumn->addLayout(_tileGrid);
    // Takes up the spare height below the grid, so a few tiles stay at the top instead of
    // spreading out.
    gridColumn->addStretch();
    scroll->setWidget(gridHolder);
    console->addWidget(scroll, 1);
    return console;
}

QWidget* DashboardScreen::_buildModuleLauncherCard(const LauncherTile& tile)
{
    auto* card = new LauncherCard;
    // The lambda holds its own copy of the tile, because the list it came from is local to
    // rebuildTiles and gone by the time of a click.
    connect(card, &QPushButton::clicked, this, [this, tile] { openTile(tile); });
    card->setObjectName(QStringLiteral("launcherCard"));
    const bool available = ScreenRegistry::available(tile.screenId);
    // A disabled button emits no clicked signal for the mouse or keyboard, so an unavailable
    // screen cannot be opened from its tile.
    card->setEnabled(available);
    card->setProperty("title", tile.title);
    card->setProperty("screenId", tile.screenId);
    if (!available)
        card->setToolTip(QStringLiteral("Not available yet"));
    const QString background = tile.highlighted ? QStringLiteral("#dcfce7") : QStringLiteral("white");
    const QString border = tile.highlighted ? QStringLiteral("2px solid #166534") : QStringLiteral("1px solid #e2e8f0");
    // The rules name the card's object name, so its border and background do not spread to the
    // labels inside it. While focused, the blue border replaces the normal or highlighted one.
    card->setStyleSheet(QStringLiteral("#launcherCard { background: %1; border: %2; border-radius: 8px; } "
                                       "#launcherCard:disabled { background: #f8fafc; } "
                                       "#launcherCard:focus { border: 2px solid #2563eb; }")
                            .arg(background, border));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 8, 12, 8);
    // An unavailable tile swaps its own colour for grey, and the icon's backing follows: #94a3b8
    // becomes rgba(148,163,184,30), the same colour at a low opacity.
    QColor color = available ? tile.color : QColor(QStringLiteral("#94a3b8"));
    auto* icon = label(tile.icon, QStringLiteral("color: %1; background: rgba(%2,%3,%4,30); border-radius: 6px; %5")
                                      .arg(color.name())
                                      .arg(color.red())
                                      .arg(color.green())
                                      .arg(color.blue())
                                      .arg(Icons::style(22)));
    icon->setFixedSize(40, 40);
    icon->setAlignment(Qt::AlignCenter);
    row->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    const QString titleColor = !available ? QStringLiteral("#94a3b8")
                                          : (tile.highlighted ? QStringLiteral("#14532d") : QStringLiteral("#0f172a"));
    // The title is read whole: it takes a second line rather than an ellipsis when the tile is narrow.
    auto* title = new QLabel(tile.title);
    title->setObjectName(QStringLiteral("launcherTitle"));
    title->setWordWrap(true);
    title->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(titleColor));
    // This stretch and the one after the subtitle centre the two texts vertically, however tall
    // fitTiles makes the card.
    texts->addStretch();
    texts->addWidget(title);
    // The subtitle takes a second line before it is cut.
    texts->addWidget(elided(tile.subtitle,
                            QStringLiteral("color: %1; font-size: 11px;")
                                .arg(tile.highlighted ? QStringLiteral("#166534") : QStringLiteral("#94a3b8")),
                            2));
    texts->addStretch();
    row->addLayout(texts, 1);
    row->addWidget(label(Icons::text(Icons::chevronRight), QStringLiteral("color: #94a3b8; ") + Icons::style(22)));
    return card;
}

// Does nothing when the category, the screen ids and their order match the last build, so existing
// cards survive repeated calls. The key has the form "category|id1,id2"; titles, colours and
// availability are not part of it.
void DashboardScreen::rebuildTiles()
{
    const QList<LauncherTile> tiles = _state->_getLaunchersForCategory();
    QStringList keyParts;
    for (const LauncherTile& t : tiles)
        keyParts << t.screenId;
    const QString key = _state->selectedCategory + QLatin1Char('|') + keyParts.join(QLatin1Char(','));
    if (key == _tilesKey)
        return;
    _tilesKey = key;
    // deleteLater keeps the old cards alive until control is back in the event loop, so a rebuild
    // reached from a card's own click does not destroy the button while it is still emitting.
    for (QWidget* old : std::as_const(_tiles))
        old->deleteLater();
    _tiles.clear();
    for (int i = 0; i < tiles.size(); ++i) {
        QWidget* card = _buildModuleLauncherCard(tiles.at(i));
        // Fills row by row: tile 4 goes to row 1, column 1, counting from 0.
        _tileGrid->addWidget(card, i / 3, i % 3);
        _tiles.append(card);
    }
    // New cards start at the minimum height and the holder may not be resized after a rebuild, so
    // they are fitted here. The cast relies on _buildModuleConsole having stored a LauncherGrid in
    // _tileHolder.
    static_cast<LauncherGrid*>(_tileHolder)->fitTiles();
}

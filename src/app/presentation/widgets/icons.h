#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>

// The program's icons: characters of the bundled icon font, never symbols that the text fonts may lack.
// A label that shows an icon alone takes Icons::style(); an icon beside text in a label is Icons::html();
// a button or a list row takes Icons::icon().
namespace Icons {

inline constexpr char16_t accountBalance = 0xe84f, add = 0xe145, accountBalanceWallet = 0xe850, accountTree = 0xe97a,
                          arrowBack = 0xe5c4, arrowDropDown = 0xe5c5, assessment = 0xe85c, assignment = 0xe85d, assignmentReturn = 0xe860,
                          assignmentTurnedIn = 0xe862, barChart = 0xe26b, category = 0xe574, celebration = 0xea65,
                          check = 0xe5ca, checkCircle = 0xe86c, chevronRight = 0xe5cc, close = 0xe5cd,
                          contentCopy = 0xe14d, dateRange = 0xe916, del = 0xe872, description = 0xe873,
                          edit = 0xe3c9, event = 0xe878, fileDownload = 0xe2c4, folderOpen = 0xe2c8, editNote = 0xe745, engineering = 0xea3d, eventAvailable = 0xe614,
                          factory = 0xebbc, gavel = 0xe90e, factCheck = 0xf0c5, findInPage = 0xe880, group = 0xe7ef,
                          helpOutline = 0xe8fd, history = 0xe889, hourglass = 0xe88b, lock = 0xe897, input = 0xe890,
                          inventory = 0xe179, inventory2 = 0xe1a1, searchOff = 0xea76, localShipping = 0xe558, manageSearch = 0xf02f,
                          menu = 0xe5d2, menuOpen = 0xe9bd, menuBook = 0xea19, newReleases = 0xe031, north = 0xf1e0,
                          output = 0xebbe, payments = 0xef63, people = 0xe7fb, person = 0xe7fd, personPin = 0xe55a, place = 0xe55f,
                          pointOfSale = 0xf17e, powerSettings = 0xe8ac, print = 0xe8ad, readerMode = 0xe86d,
                          receipt = 0xe8b0, receiptLong = 0xef6e, refresh = 0xe5d5, remove = 0xe15b, removeCircle = 0xe15c,
                          requestQuote = 0xf1b6, save = 0xe161, search = 0xe8b6, settings = 0xe8b8,
                          shoppingBag = 0xf1cc, south = 0xf1e3, star = 0xe838, storefront = 0xea12, straighten = 0xe41c, tableChart = 0xe265,
                          swapHoriz = 0xe8d4, syncAlt = 0xea18, terminal = 0xeb8e, trendingDown = 0xe8e3, trendingUp = 0xe8e5, timer = 0xe425, tune = 0xe429,
                          verified = 0xef76, verifiedUser = 0xe8e8, warning = 0xe002, workHistory = 0xec09, zoomIn = 0xe8ff, zoomOut = 0xe900;
inline constexpr char16_t systemUpdate = 0xe62a, cloudOff = 0xe2c1, autoAwesome = 0xe65f, book = 0xe865,
                          lightbulb = 0xe0f0, playCircle = 0xe1c4, privacyTip = 0xf0dc, visibility = 0xe8f4,
                          visibilityOff = 0xe8f5, info = 0xe88e, errorIcon = 0xe000;

// The icon font's family as registered from the asset folder.
QString family();
// Registers every font of the asset folder (the text fonts and the icon font); safe to call again.
void loadBundledFonts();
// The icon as text, to be drawn in font().
QString text(char16_t icon);
QFont font(int pixelSize);
// Style-sheet declarations that draw a label's text in the icon font.
QString style(int pixelSize);
// Rich text of the icon for a label that mixes it with text.
QString html(char16_t icon, int pixelSize, const QColor& color = {});
// A message as rich text, its pictographs (which the text fonts lack) drawn as icons of the icon font.
QString messageHtml(const QString& message, int pixelSize);
// The same message as one line of plain text, its blanks single, kept together and joined as messageHtml keeps them.
QString messageLine(const QString& message);
// The same message as plain text with its blanks and line breaks as they are, kept together and joined as
// messageHtml keeps them: for a question's text or a cell that wraps.
QString messageText(const QString& message);
// The icon drawn in `color` for buttons and list rows; a checkable button shows it in `checkedColor` when checked.
QIcon icon(char16_t icon, const QColor& color, int pixelSize = 20, const QColor& checkedColor = {});

} // namespace Icons

// TfrmMain: the ten bookmarks of the editor, their menus and their tool bar.
// Bookmark n is editor marker n on its line, with the column kept beside it.

#include "ui/main/frmmain.h"

#include "prompts/prompts.h"
#include "settings/messages.h"
#include "ui/main/editortheme.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QToolBar>

namespace {

using Sci = QsciScintillaBase;

// The margin picture of bookmark n: its digit in white on a blue tile that fills the margin's width.
QPixmap BookmarkPicture(int n, int size) {
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The tile reads on either palette's margin, so the picture is made once.
    painter.setBrush(EditorTheme(false).BookmarkTile);
    painter.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), 3, 3);
    QFont font = painter.font();
    font.setPixelSize(size - 3);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(EditorTheme(false).BookmarkDigit);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QString::number(n));
    return picture;
}

} // namespace

void TfrmMain::BookmarkCommand(int n, bool toggle) {
    const TQVXOpenedFile *d = ActiveDocument();
    if (d && d->SimpleMode) m_prompts.Information(Msg(TQVXMsg::StrProfModeOnly));
    if (d && !d->SimpleMode) {
        if (toggle)
            ToggleBookmark(n);
        else
            GotoBookmark(n);
    }
    // A checkable item or button checks itself when clicked; it shows the bookmark again.
    ShowBookmarkChecks();
}

void TfrmMain::SetUpBookmarks() {
    // A character marker draws only the digit's own narrow cell; a picture shows the whole tile.
    for (int n = 0; n < 10; ++n)
        edtCode->markerDefine(BookmarkPicture(n, 14), n);
    edtCode->setMarginWidth(1, 18);
    // The bar: ten go buttons, then ten toggle buttons pressed while their bookmark is set.
    tbBookmarks->clear();
    for (int toggle = 0; toggle < 2; ++toggle) {
        if (toggle) tbBookmarks->addSeparator();
        for (int n = 0; n < 10; ++n)
            m_actions.AddToToolBar(tbBookmarks, QStringLiteral("%1Bookmark%2").arg(toggle ? "Toggle" : "Goto").arg(n));
    }
}

int TfrmMain::BookmarkLine(int n) const {
    if (n < 0 || n > 9) return -1;
    return static_cast<int>(edtCode->SendScintilla(Sci::SCI_MARKERNEXT, 0UL, static_cast<long>(1 << n)));
}

bool TfrmMain::BookmarkChecked(int n) const {
    return n >= 0 && n <= 9 && m_toggleItems[n] && m_toggleItems[n]->isChecked();
}

void TfrmMain::ToggleBookmark(int n) {
    if (BookmarkLine(n) >= 0) {
        edtCode->markerDeleteAll(n);
    } else {
        int line = 0, index = 0;
        edtCode->getCursorPosition(&line, &index);
        edtCode->markerAdd(line, n);
        m_bookmarkColumns[n] = index;
    }
    ShowBookmarkChecks();
}

void TfrmMain::GotoBookmark(int n) {
    const TQVXOpenedFile *d = ActiveDocument();
    const int line = BookmarkLine(n);
    if (!d || d->SimpleMode || line < 0) return;
    edtCode->SendScintilla(Sci::SCI_ENSUREVISIBLEENFORCEPOLICY, static_cast<unsigned long>(line));
    edtCode->setCursorPosition(line, std::min(m_bookmarkColumns[n], edtCode->lineLength(line)));
    edtCode->setFocus();
}

void TfrmMain::ClearBookmarks() {
    for (int n = 0; n < 10; ++n)
        edtCode->markerDeleteAll(n);
    if (const TQVXOpenedFile *d = ActiveDocument()) m_storedBookmarks.remove(d);
    ShowBookmarkChecks();
}

void TfrmMain::ShowBookmarkChecks() {
    // Check marks and buttons show the bookmarks of the document in the editor, whatever set them.
    const TQVXOpenedFile *d = ActiveDocument();
    for (int n = 0; n < 10; ++n) {
        bool set = false;
        if (d && !d->SimpleMode)
            set = BookmarkLine(n) >= 0;
        else if (const auto found = m_storedBookmarks.constFind(d); found != m_storedBookmarks.constEnd())
            set = (*found)[static_cast<std::size_t>(n)].first >= 0;
        if (m_toggleItems[n]) m_toggleItems[n]->setChecked(set);
    }
}

void TfrmMain::StoreBookmarks(const TQVXOpenedFile *d) {
    std::array<std::pair<int, int>, 10> marks;
    for (int n = 0; n < 10; ++n)
        marks[static_cast<std::size_t>(n)] = {BookmarkLine(n), m_bookmarkColumns[n]};
    m_storedBookmarks.insert(d, marks);
}

void TfrmMain::RestoreBookmarks(const TQVXOpenedFile *d) {
    for (int n = 0; n < 10; ++n)
        edtCode->markerDeleteAll(n);
    const auto found = m_storedBookmarks.constFind(d);
    if (found != m_storedBookmarks.constEnd()) {
        const int lines = edtCode->lines();
        for (int n = 0; n < 10; ++n) {
            const auto [line, column] = (*found)[static_cast<std::size_t>(n)];
            if (line < 0) continue;
            // The text may have changed in Simple Mode; a bookmark past its end goes to the last line.
            edtCode->markerAdd(std::min(line, lines - 1), n);
            m_bookmarkColumns[n] = column;
        }
    }
    ShowBookmarkChecks();
}

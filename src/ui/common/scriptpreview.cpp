/*
 * Reads the start of a batch script as text and shows it in a read-only pane that AddScriptPreview
 * places inside a Qt file dialog. The dialog's currentChanged signal passes each highlighted path
 * to ShowFile, which fills the pane through ScriptPreviewText; a folder or any other file leaves
 * the pane empty.
 */
#include "ui/common/scriptpreview.h"

#include "platform/ansitext.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>

namespace {

// Enough for a screenful of lines without reading a huge script whole.
constexpr qint64 PreviewBytes = 64 * 1024;

} // namespace

QString ScriptPreviewText(const QString &path, int maxLines) {
    const QFileInfo info(path);
    const QString suffix = info.suffix().toLower();
    if (!info.isFile() || (suffix != QLatin1String("bat") && suffix != QLatin1String("cmd"))) return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.read(PreviewBytes);
    std::string text;
    int lines = 0;
    // Copying stops once maxLines line ends have been seen. CRLF, a lone CR and a lone LF each
    // count as one and become LF, so with maxLines 2 the bytes a\r\nb\rc\nd give a\nb\n.
    for (qsizetype i = 0; i < bytes.size() && lines < maxLines; ++i) {
        const char c = bytes[i];
        if (c == '\r') {
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            text += '\n';
            ++lines;
        } else if (c == '\n') {
            text += '\n';
            ++lines;
        } else {
            text += c;
        }
    }
    return QString::fromStdString(AnsiToUtf8(text));
}

TQVXScriptPreview::TQVXScriptPreview(QWidget *parent) : QPlainTextEdit(parent) {
    setObjectName(QStringLiteral("pnlPreview"));
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // Fixed-width and unwrapped, so the script's columns line up as they are in the file.
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setMinimumWidth(260);
}

void TQVXScriptPreview::ShowFile(const QString &path) { setPlainText(ScriptPreviewText(path)); }

TQVXScriptPreview *AddScriptPreview(QFileDialog &dialog) {
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    auto *preview = new TQVXScriptPreview(&dialog);
    if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout()))
        grid->addWidget(preview, 0, grid->columnCount(), grid->rowCount() - 1, 1);
    QObject::connect(&dialog, &QFileDialog::currentChanged, preview, &TQVXScriptPreview::ShowFile);
    return preview;
}
